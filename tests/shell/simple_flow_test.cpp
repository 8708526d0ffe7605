// The simple game-over flow: level select, level scene, the 0.5 s game-time panels, the
// game-over panel's Next() by range and its "Next" object at levels 6 and 12, and the loader
// that gives up on a scene that does not exist.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/scene_loader.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/prefs_store.h"
#include "shell/game_manager1.h"
#include "shell/game_over_script.h"
#include "shell/level.h"
#include "shell/level_load.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// The tests name scenes by the indexes AddScene returns here. LevelScene is added second, after
// Start, because a level button loads build index 1.
class SimpleFlowTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    tw.AddScene("Start", nullptr);
    levelScene = tw.AddScene("LevelScene", nullptr);
    tw.AddScene("Menu", nullptr);
    dayScene = tw.AddScene("DayLevelSelection", nullptr);
    nightScene = tw.AddScene("NightLevelSelection", nullptr);
  }
  // -1 until SetUp fills them, and also the index reported while the unnamed test scene is active,
  // so a scene that was never added cannot pass for a loaded one.
  int levelScene = -1, dayScene = -1, nightScene = -1;
};

// The objects are named by prefix and index ("lock0", "lock1") and share one active state. A test
// starts them in the state opposite to the one it expects the component to set.
std::vector<Ref<GameObject>> Objects(const char* prefix, int count, bool active) {
  std::vector<Ref<GameObject>> list;
  for (int i = 0; i < count; ++i) {
    GameObject& go = CreateGameObject(std::string(prefix) + std::to_string(i));
    go.SetActive(active);
    list.emplace_back(&go);
  }
  return list;
}

// One digit for each object in list order: "0111" means the first is hidden and the other three
// are shown. Each Ref is dereferenced, so the objects must still exist.
std::string Shown(const std::vector<Ref<GameObject>>& list) {
  std::string s;
  for (const auto& go : list) s += go->activeSelf() ? '1' : '0';
  return s;
}

// A lock stays visible when its index is above OL. With OL 2, locks 0, 1 and 2 go and only lock 3
// is left, giving "0001". A missing key acts as 0, and values outside the list open every level or
// none.
TEST_F(SimpleFlowTest, TheLevelSelectOpensLevelsUpToOL) {
  struct Case {
    const char* what;
    int opened;  // -100: no key
    const char* locks;
  };
  const Case cases[] = {
      {"first start", -100, "0111"},
      {"OL 2", 2, "0001"},
      {"OL past the list", 9, "0000"},
      {"OL negative", -1, "1111"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The component writes LS and OL itself, so without this a case would see the keys of the one
    // before it.
    PrefsStore::DeleteAll();
    // -1 is a real case here, so the mark for a missing key has to be another number.
    if (c.opened != -100) PrefsStore::SetInt("OL", c.opened);
    GameObject& select = CreateGameObject("LevelLoad");
    auto* load = select.AddComponent<LevelLoad>();
    // The list must be filled before the next frame, which is when the component applies OL to it.
    load->locks = Objects("lock", 4, true);
    tw.Frames(1);
    EXPECT_EQ(Shown(load->locks), c.locks);
    // The test never sets LS, and the first case sets no OL either, so the keys found here were
    // created by the component.
    EXPECT_TRUE(PrefsStore::HasKey("LS"));
    EXPECT_TRUE(PrefsStore::HasKey("OL"));
    Destroy(&select);
    tw.Frames(1);
  }
}

// The index is stored during the call itself, while the scene changes only in the next frame. The
// level scene can therefore rely on LS when it starts.
TEST_F(SimpleFlowTest, ALevelButtonStoresItsIndexAndLoadsBuildIndexOne) {
  auto* load = CreateGameObject("LevelLoad").AddComponent<LevelLoad>();
  load->LevelSelection(3);
  EXPECT_EQ(PrefsStore::GetInt("LS"), 3);
  EXPECT_TRUE(tw.log().Contains("clicked ...3"));
  EXPECT_TRUE(tw.log().Contains("level selected .... 3"));
  tw.Frames(1);
  EXPECT_EQ(SceneManager::GetActiveSceneIndex(), levelScene);
}

// The object at index LS is switched on and the others stay off. -1 and 7 lie outside the four
// objects, so nothing is shown and nothing is indexed.
TEST_F(SimpleFlowTest, TheLevelSceneShowsTheLevelThatLSNames) {
  for (int chosen : {0, 2, 3, -1, 7}) {
    SCOPED_TRACE(chosen);
    PrefsStore::SetInt("LS", chosen);
    GameObject& go = CreateGameObject("Level");
    auto* level = go.AddComponent<Level>();
    level->levels = Objects("level", 4, false);
    tw.Frames(1);
    std::string expected = "0000";
    // The range check comes before the cast, since -1 as a size_t would index far past the string.
    if (chosen >= 0 && chosen < 4) expected[size_t(chosen)] = '1';
    EXPECT_EQ(Shown(level->levels), expected);
    Destroy(&go);
    tw.Frames(1);
  }
}

class GameManager1Test : public SimpleFlowTest {
 protected:
  // The base SetUp must run first, because NextLevelButton, Retry and HomeButton need the scenes
  // it adds. Both panels are hidden and assigned before the first frame, so a visible panel later
  // on is the manager's doing.
  void SetUp() override {
    SimpleFlowTest::SetUp();
    manager = CreateGameObject("GameManager1").AddComponent<GameManager1>();
    over = &CreateGameObject("gameOverPanel");
    success = &CreateGameObject("successPanel");
    over->SetActive(false);
    success->SetActive(false);
    manager->gameOverPanel = over;
    manager->successPanel = success;
    tw.Frames(1);
  }
  // Plain pointers to objects of the current scene; they must not be used once a test has loaded
  // another scene.
  GameManager1* manager = nullptr;
  GameObject* over = nullptr;
  GameObject* success = nullptr;
};

// The two steps land on either side of the delay: 0.45 s is too early, and 0.45 + 0.1 = 0.55 s is
// past it.
TEST_F(GameManager1Test, ThePanelsFollowHalfASecondOfGameTime) {
  EXPECT_EQ(GameManager1::gm.Get(), manager);
  manager->OnGameOver();
  tw.Advance(0.45f);
  EXPECT_FALSE(over->activeSelf());
  tw.Advance(0.1f);
  EXPECT_TRUE(over->activeSelf());

  // A stopped game clock holds the panel back.
  Time::timeScale = 0.0f;
  // Two seconds of frames add no game time at scale 0, so the whole half second is still to run
  // when the scale returns to 1. The 0.55 s that follow are just enough.
  manager->OnGameSuccess();
  tw.Advance(2.0f);
  EXPECT_FALSE(success->activeSelf());
  Time::timeScale = 1.0f;
  tw.Advance(0.55f);
  EXPECT_TRUE(success->activeSelf());
}

TEST_F(GameManager1Test, WinningTheHighestOpenLevelOpensTheNext) {
  PrefsStore::SetInt("LS", 2);
  PrefsStore::SetInt("OL", 2);
  manager->OnGameSuccess();
  tw.Advance(0.6f);
  EXPECT_EQ(PrefsStore::GetInt("OL"), 3);
  PrefsStore::SetInt("LS", 1);
  manager->OnGameSuccess();
  tw.Advance(0.6f);
  EXPECT_EQ(PrefsStore::GetInt("OL"), 3);
}

TEST_F(GameManager1Test, NextLevelAddsOneAndLoadsTheLevelScene) {
  PrefsStore::SetInt("LS", 11);
  manager->NextLevelButton();
  EXPECT_EQ(PrefsStore::GetInt("LS"), 12);
  tw.Frames(1);
  EXPECT_EQ(SceneManager::GetActiveSceneIndex(), levelScene);
}

// The index comes from the caller, so two scenes other than the level scene show that neither
// method has a fixed target.
TEST_F(GameManager1Test, RetryAndHomeLoadTheIndexTheyAreGiven) {
  manager->Retry(dayScene);
  EXPECT_TRUE(tw.log().Contains("Opened Now"));
  tw.Frames(1);
  EXPECT_EQ(SceneManager::GetActiveSceneIndex(), dayScene);
  tw.Frames(1);
  // The manager went with its scene; a fresh one in the new scene goes on.
  auto* next = CreateGameObject("GameManager1").AddComponent<GameManager1>();
  next->HomeButton(nightScene);
  tw.Frames(1);
  EXPECT_EQ(SceneManager::GetActiveSceneIndex(), nightScene);
}

// NextSceneFor is static and needs no world, hence the plain TEST. The cases sit on both ends of
// the ranges 1 to 6 and 7 to 12 and just outside them, where an off-by-one error would show.
TEST(GameOverScriptRange, NextLoadsTheGroupOfTheLevel) {
  const std::pair<int, const char*> cases[] = {
      {0, ""},
      {1, "DayLevelSelection"},
      {6, "DayLevelSelection"},
      {7, "NightLevelSelection"},
      {12, "NightLevelSelection"},
      {13, ""},
      {-6, ""},
  };
  for (const auto& [level, scene] : cases)
    EXPECT_EQ(GameOverScript::NextSceneFor(level), scene) << "level " << level;
}

// The script is handed no pointer to the Next object. It is given its tag and its place under the
// panel before the first frame runs.
class GameOverScriptTest : public SimpleFlowTest {
 protected:
  void SetUp() override {
    SimpleFlowTest::SetUp();
    GameObject& panel = CreateGameObject("gameOverPanel");
    script = panel.AddComponent<GameOverScript>();
    next = &CreateGameObject("Next", &panel.transform());
    next->tag = "Next";
  }
  GameOverScript* script = nullptr;
  GameObject* next = nullptr;
};

// One script serves all the levels, so the test passes only if the key is read again each frame
// and not just at the start.
TEST_F(GameOverScriptTest, TheNextObjectHidesAtLevelsSixAndTwelve) {
  for (int level : {0, 1, 5, 6, 7, 11, 12, 13}) {
    SCOPED_TRACE(level);
    // Shown again for each case, so that the hiding at level 6 does not carry over into level 7.
    next->SetActive(true);
    PrefsStore::SetInt("Level", level);
    tw.Frames(1);
    EXPECT_EQ(next->activeSelf(), level != 6 && level != 12);
  }
}

// With no Level key stored the level counts as 0, and Next() returns without even starting the
// indicator. At level 6 the button object is hidden, but a direct call still works and opens the
// day group, since 6 is the last level of that range.
TEST_F(GameOverScriptTest, NextStillLoadsAtLevelSixAndDoesNothingAtZero) {
  tw.Frames(1);
  script->Next();
  EXPECT_FALSE(Device::BusyIndicatorRunning());
  tw.Frames(2);
  EXPECT_EQ(SceneManager::GetActiveSceneIndex(), -1);  // still the unnamed test scene
  PrefsStore::SetInt("Level", 6);
  script->Next();
  EXPECT_TRUE(Device::BusyIndicatorRunning());
  tw.Frames(2);
  EXPECT_EQ(SceneManager::GetActiveSceneIndex(), dayScene);
}

// No Restart key is set. The indicator is already running when the call returns, before the loader
// can find that there is nothing to load. The loader must then stop it itself, because no new
// scene will arrive to hide it.
TEST_F(GameOverScriptTest, RestartWithNoSceneStopsTheIndicatorAndLogs) {
  tw.Frames(1);
  script->Restart();
  EXPECT_TRUE(Device::BusyIndicatorRunning());
  tw.Frames(2);
  EXPECT_FALSE(Device::BusyIndicatorRunning());
  EXPECT_TRUE(tw.log().Contains("a scene with no name is not in the build list"));
  EXPECT_EQ(SceneManager::GetActiveSceneIndex(), -1);  // still the unnamed test scene
}

TEST_F(GameOverScriptTest, RestartLoadsTheSceneTheKeyNames) {
  PrefsStore::SetString("Restart", "LevelScene");
  tw.Frames(1);
  script->Restart();
  tw.Frames(2);
  EXPECT_EQ(SceneManager::GetActiveSceneIndex(), levelScene);
  EXPECT_FALSE(Device::BusyIndicatorRunning());  // the device hides it with the new scene
}

// The two indexes miss the list on either side. The indicator runs as soon as the coroutine is
// started and is off two frames later, so the second pass begins from a stopped indicator.
TEST_F(SimpleFlowTest, TheLoaderGivesUpOnAnIndexOutsideTheList) {
  GameObject& go = CreateGameObject("Caller");
  auto* script = go.AddComponent<GameOverScript>();
  for (int index : {-1, 99}) {
    SCOPED_TRACE(index);
    script->StartCoroutine(script->Load1(index));
    EXPECT_TRUE(Device::BusyIndicatorRunning());
    tw.Frames(2);
    EXPECT_FALSE(Device::BusyIndicatorRunning());
    EXPECT_EQ(SceneManager::GetActiveSceneIndex(), -1);  // still the unnamed test scene
  }
  EXPECT_TRUE(tw.log().Contains("build index 99 is not in the build list"));
}

}  // namespace
