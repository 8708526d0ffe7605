// Start-up, the main-menu marker, the busy-indicator loader and the level-event broadcaster.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>

#include "menu/game_manager.h"
#include "menu/loading_disabler.h"
#include "menu/menu_manager.h"
#include "menu/scene_loader.h"
#include "menu/singleton.h"
#include "platform/device.h"
#include "platform/render.h"
#include "platform/save_store.h"
#include "platform/ui.h"
#include "progress/data_centre.h"
#include "scenes/scene_table.h"
#include "shell/splash_script.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Uses the game's own scene table in place of made-up scenes, so scene names and indexes here must
// agree with it.
class StartupTest : public WorldTest {
 protected:
  void SetUp() override { scenes::RegisterScenes(); }
};

// Scene 0 is active as soon as the first load returns, and the main menu replaces it within three
// frames. Everything checked after that must have been set up on the way.
TEST_F(StartupTest, FirstRunReachesTheMainMenuWithTheBuiltInValues) {
  tw.world().LoadFirstScene();
  EXPECT_EQ(SceneManager::GetActiveSceneIndex(), 0);
  tw.Frames(3);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "MainMenu");
  EXPECT_TRUE(tw.log().Contains("Application Patg= " + tw.dataDir()));
  EXPECT_TRUE(Device::KeepAwake());
  EXPECT_EQ(DataCentre::Coins, 0);
  // The number changes whenever a saved field is added or removed, and must then be updated here.
  EXPECT_EQ(SaveStore::Entries().size(), 547u);  // Load put every field in the table
  ASSERT_NE(MenuManager::Instance(), nullptr);
  EXPECT_EQ(ClassNameOf(*MenuManager::Instance()->TopStack.Type()), "MainMenuController");
  EXPECT_NE(GameManager::Instance(), nullptr);
  ASSERT_NE(GameObject::Find("AudioManager"), nullptr);
  EXPECT_TRUE(GameObject::Find("AudioManager")->SurvivesLoads());
}

// The record is text: name, value and type separated by colons, with a semicolon between fields.
// The numbered name UnlockEnvironment1 fills slot 1 of the UnlockEnvironment array.
TEST_F(StartupTest, StartUpLoadsTheSavedRecord) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // start-up reads the file.
  std::ofstream(tw.dataDir() + "/a.bin")
      << "Coins : 600 : System.Int32 ; UnlockEnvironment1 : True : System.Boolean\n";
  tw.world().LoadFirstScene();
  tw.Frames(1);
  EXPECT_EQ(DataCentre::Coins, 600);
  EXPECT_TRUE(DataCentre::UnlockEnvironment[1]);
}

// Counts root objects of the active scene only. A result of 2 would mean that a repeated load had
// built the menu on top of the old one.
int CountMainMenuBuilds() {
  int builds = 0;
  for (const auto& root : World::Get().ActiveScene().RootObjects())
    if (root->name == "MainMenuController") ++builds;
  return builds;
}

// With loads of 3 s, the first request is still running at 2.5 s, after the two-second limit has
// passed. It ends at 3 s, and the second one ends 3 s later, at about 6 s, within the 6.2 s the
// test advances in all.
TEST_F(StartupTest, ASlowDeviceGetsASecondMainMenuRequestAfterTwoSeconds) {
  SceneManager::SetAsyncLoadDuration(3.0f);
  tw.world().LoadFirstScene();
  tw.Advance(2.5f);
  EXPECT_EQ(SceneManager::GetActiveSceneIndex(), 0);
  tw.Advance(0.6f);
  ASSERT_EQ(SceneManager::GetActiveSceneName(), "MainMenu");
  // A Ref turns empty when its object is destroyed, so it can tell a rebuilt menu from the first
  // one although both have the same name.
  Ref<GameObject> firstMenu(GameObject::Find("MainMenuController"));
  ASSERT_TRUE(firstMenu);
  // The second request counts from the end of the first one and loads the scene again.
  tw.Advance(3.1f);
  EXPECT_FALSE(firstMenu);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "MainMenu");
  EXPECT_EQ(CountMainMenuBuilds(), 1);
  // Its copy of the menu coordinator removed itself; the first one stays.
  EXPECT_EQ(FindObjectsOfType<MenuManager>().size(), 1u);
}

// Three seconds go past the two-second fallback. A second load would have destroyed this menu and
// emptied the Ref.
TEST_F(StartupTest, AFastDeviceLoadsTheMainMenuOnce) {
  tw.world().LoadFirstScene();
  tw.Frames(2);
  Ref<GameObject> menu(GameObject::Find("MainMenuController"));
  ASSERT_TRUE(menu);
  tw.Advance(3.0f);
  EXPECT_TRUE(menu);  // the start-up scene, and its fallback, are gone
}

// The same component is used after two more scene loads, so it has to outlive them. Two frames are
// given for each load to finish and for the marker to follow.
TEST_F(StartupTest, TheMainMenuMarkerShowsOnlyInTheMainMenu) {
  tw.world().LoadFirstScene();
  tw.Frames(3);
  LoadingDisabler* disabler = FindObjectOfType<LoadingDisabler>();
  ASSERT_NE(disabler, nullptr);
  ASSERT_TRUE(disabler->Loading);
  EXPECT_TRUE(disabler->Loading->activeSelf());
  SceneManager::LoadScene("GamePlay01");
  tw.Frames(2);
  EXPECT_FALSE(disabler->Loading->activeSelf());
  SceneManager::LoadScene("MainMenu");
  tw.Frames(2);
  EXPECT_TRUE(disabler->Loading->activeSelf());
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: one spanning x
// 0 to 10 and one spanning 10 to 20 count as apart.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// The loading screen covers every other canvas with the name and a turning spinner while a
// scene loads; in the main menu it adds the marker's caption and tip. Its parts stay on
// screen and apart in a wide and a squarer window.
TEST_F(StartupTest, TheLoadingScreenCoversTheScreenWithTheNameAndATurningSpinner) {
  tw.world().AddSystem<UISystem>();
  tw.world().LoadFirstScene();
  tw.Frames(3);
  ASSERT_EQ(SceneManager::GetActiveSceneName(), "MainMenu");
  MenuManager* menus = MenuManager::Instance();
  ASSERT_NE(menus, nullptr);
  ASSERT_TRUE(menus->LoadingScreen);
  GameObject& screen = menus->LoadingScreen->gameObject();
  EXPECT_FALSE(screen.activeSelf());

  // A load of two seconds keeps the screen up while its parts are measured. The scale of 0 further
  // down does not stop the load.
  SceneManager::SetAsyncLoadDuration(2.0f);
  menus->LoadScene(std::string("GamePlay01"));
  tw.Frames(2);
  ASSERT_TRUE(screen.activeInHierarchy());
  auto* canvas = screen.GetComponentInChildren<Canvas>();
  ASSERT_NE(canvas, nullptr);
  for (Canvas* other : FindObjectsOfType<Canvas>()) {
    if (other == canvas) continue;
    // Strictly greater, because an equal order would not guarantee that the loading screen is
    // drawn on top.
    EXPECT_GT(canvas->sortingOrder, other->sortingOrder) << other->gameObject().name;
  }
  GameObject* loading = FindObjectOfType<LoadingDisabler>()->Loading.Get();
  ASSERT_NE(loading, nullptr);
  EXPECT_TRUE(loading->transform().IsChildOf(screen.transform())) << "the marker is part of it";
  EXPECT_TRUE(loading->activeInHierarchy());

  // Passing true includes inactive objects, so a part is found even while it is hidden. The result
  // is null when no part has that name.
  auto find = [&](const char* name) -> GameObject* {
    for (Transform* t : screen.GetComponentsInChildren<Transform>(true))
      if (t->gameObject().name == name) return &t->gameObject();
    return nullptr;
  };
  GameObject* title = find("Title");
  ASSERT_NE(title, nullptr);
  ASSERT_NE(title->GetComponent<Text>(), nullptr);
  EXPECT_EQ(title->GetComponent<Text>()->text, "GEARLINE");
  const char* parts[] = {"Title", "Underline", "Spinner", "Caption", "Tip"};
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{800, 600}}) {
    Screen::SetSize(w, h);
    Rect full(0, 0, static_cast<float>(w), static_cast<float>(h));
    ScreenPlacement back = PlacementOf(*find("Backdrop"));
    EXPECT_EQ(back.rect, full) << w << "x" << h;
    EXPECT_EQ(EventSystem::RaycastTop({5, 5}), find("Backdrop")) << "it takes the clicks";
    std::vector<Rect> rects;
    for (const char* part : parts) {
      ScreenPlacement p = PlacementOf(*find(part));
      ASSERT_TRUE(p.valid) << part;
      EXPECT_GE(p.rect.x, 0) << part << " " << w;
      EXPECT_LE(p.rect.xMax(), full.width) << part << " " << w;
      EXPECT_GE(p.rect.y, 0) << part << " " << w;
      EXPECT_LE(p.rect.yMax(), full.height) << part << " " << w;
      // One pixel of tolerance allows for rounding in the layout.
      EXPECT_NEAR(p.rect.center().x, full.width / 2, 1.0f) << part << " is centred";
      rects.push_back(p.rect);
    }
    // Starting j after i checks each pair once and never a part against itself: five parts give
    // ten pairs.
    for (size_t i = 0; i < rects.size(); ++i)
      for (size_t j = i + 1; j < rects.size(); ++j)
        EXPECT_FALSE(Overlap(rects[i], rects[j])) << parts[i] << " / " << parts[j] << " " << w;
  }
  // The size is global state, so it is put back for the rest of this test and for later ones.
  Screen::SetSize(1280, 720);

  GameObject* arc = find("SpinnerArc");
  ASSERT_NE(arc, nullptr);
  Time::timeScale = 0.0f;  // turns in real time
  float before = PlacementOf(*arc).rotation;
  tw.Frames(10);
  // The absolute difference accepts a turn in either direction. More than 20 degrees in ten frames
  // rules out a spinner that barely moves.
  EXPECT_GT(std::fabs(PlacementOf(*arc).rotation - before), 20.0f);
  Time::timeScale = 1.0f;

  // The limit of 300 frames makes a load that never ends fail at the check below instead of
  // hanging the test.
  for (int i = 0; i < 300 && SceneManager::GetActiveSceneName() != "GamePlay01"; ++i) tw.Frames(1);
  ASSERT_EQ(SceneManager::GetActiveSceneName(), "GamePlay01");
  tw.Frames(1);
  EXPECT_FALSE(screen.activeSelf());
  // Shown during a run, it keeps the name and spinner and leaves the marker out.
  menus->OnSceneLoading();
  tw.Frames(1);
  EXPECT_TRUE(find("Spinner")->activeInHierarchy());
  EXPECT_FALSE(loading->activeSelf());
  menus->OnSceneLoaded();
  SceneManager::SetAsyncLoadDuration(0.0f);
}

// Starts the loader from its per-frame step, as a button handler in a frame would.
class Loader : public Component {
 public:
  // Both requests are cleared in the step that starts them; otherwise a new loader would start
  // every frame.
  void Update() override {
    if (byName) StartCoroutine(LoadWithBusyIndicator(*byName));
    if (byIndex) StartCoroutine(LoadWithBusyIndicator(*byIndex));
    byName.reset();
    byIndex.reset();
  }
  // An empty optional means no request, which leaves every index, 0 included, free to be a real
  // one.
  std::optional<std::string> byName;
  std::optional<int> byIndex;
};

TEST_F(StartupTest, TheBusyIndicatorLoaderWaitsAFrameThenLoads) {
  tw.world().LoadFirstScene("GamePlay01");
  GameObject& holder = CreateGameObject("Loader");
  // The holder must survive the first load, since the same component makes the second request from
  // the new scene.
  DontDestroyOnLoad(&holder);
  Loader* loader = holder.AddComponent<Loader>();
  tw.Frames(1);
  // Timeline: the next frame runs Update, which starts the indicator while the old scene stays
  // active, and the frame after that brings the new scene. The wait lets the indicator appear
  // before the load takes over.
  loader->byName = "GamePlay02";
  tw.Frames(1);
  EXPECT_TRUE(Device::BusyIndicatorRunning());
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "GamePlay01");
  tw.Frames(1);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "GamePlay02");
  EXPECT_FALSE(Device::BusyIndicatorRunning());  // the device hides it with the new scene
  loader->byIndex = 4;
  tw.Frames(2);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "FreeRoam");
}

// Records which level events reached it.
class EventRecorder : public GameController {
 public:
  void OnLevelStart() override { events += "start "; }
  void OnLevelComplete() override { events += "complete "; }
  void OnFreeTimeWatchVideo() override { events += "freetime "; }
  std::string events;
};

using GameManagerTest = WorldTest;

// The events are raised in three ways: by a direct call, by a message sent by name, and through
// WatchAdForTime, which arrives as OnFreeTimeWatchVideo. The recorder on the inactive object gets
// none of them, and LoadScene adds nothing to the record.
TEST_F(GameManagerTest, BroadcastsReachOnlyActiveObjects) {
  GameManager* manager = CreateGameObject("GameManager").AddComponent<GameManager>();
  auto* shown = CreateGameObject("Shown").AddComponent<EventRecorder>();
  GameObject& hiddenObject = CreateGameObject("Hidden");
  auto* hidden = hiddenObject.AddComponent<EventRecorder>();
  hiddenObject.SetActive(false);
  manager->LevelComplete();
  manager->gameObject().SendMessage("LevelStart");
  manager->WatchAdForTime();
  manager->LoadScene(2);
  EXPECT_EQ(shown->events, "complete start freetime ");
  EXPECT_EQ(hidden->events, "");
}

// A type used by this test alone, so its instance is still null when the test begins.
class Counter : public Singleton<Counter> {};

TEST_F(GameManagerTest, SingletonKeepsTheFirstInstance) {
  EXPECT_EQ(Counter::Instance(), nullptr);
  Counter* first = CreateGameObject("First").AddComponent<Counter>();
  GameObject& second = CreateGameObject("Second");
  second.AddComponent<Counter>();
  // The Ref is taken before the frame that removes the duplicate; after that frame the plain
  // reference must not be used.
  Ref<GameObject> secondRef(second);
  tw.Frames(1);
  EXPECT_EQ(Counter::Instance(), first);
  EXPECT_FALSE(secondRef);
  EXPECT_TRUE(first->gameObject().SurvivesLoads());
}

}  // namespace
