#include "menu/menu_manager.h"

#include <gtest/gtest.h>

#include "menu/loading_script.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "shell/main_menu_controller.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Screens for the tests; each counts its focus notifications.
class CountingScreen : public IMenuController {
 public:
  void IsFocus(bool focus) override { (focus ? focused : unfocused)++; }
  int focused = 0;
  int unfocused = 0;
};
class ScreenA : public CountingScreen {};
class ScreenB : public CountingScreen {};
class PopUp : public CountingScreen {};

template <typename T>
T* MakeScreen(const char* name, bool active) {
  GameObject& go = CreateGameObject(name);
  T* screen = go.AddComponent<T>();
  go.SetActive(active);
  return screen;
}

class MenuManagerTest : public WorldTest {
 protected:
  void SetUp() override {
    GameObject& root = CreateGameObject("MenuManager");
    manager = root.AddComponent<MenuManager>();
    GameObject& loadingObject = CreateGameObject("LoadingScreen", &root.transform());
    loading = loadingObject.AddComponent<LoadingScript>();
    loadingObject.SetActive(false);
    manager->LoadingScreen = loading;

    a = MakeScreen<ScreenA>("ScreenA", true);
    b = MakeScreen<ScreenB>("ScreenB", false);
    popUp = MakeScreen<PopUp>("PopUp", false);
    a->LegalMenus = {b, popUp};
    b->LegalMenus = {popUp};
    manager->SubMenus = {popUp};
    manager->TopStack = a;
  }

  bool Shown(IMenuController* s) const { return s->gameObject().activeSelf(); }
  bool LoadingShown() const { return loading->gameObject().activeSelf(); }

  MenuManager* manager = nullptr;
  LoadingScript* loading = nullptr;
  ScreenA* a = nullptr;
  ScreenB* b = nullptr;
  PopUp* popUp = nullptr;
};

TEST_F(MenuManagerTest, ForwardSwitchReplacesTheScreenBehindTheLoadingScreen) {
  a->SwitchNextMenu(b);
  EXPECT_TRUE(tw.log().Contains("Switch"));
  EXPECT_EQ(manager->TopStack.Get(), b);
  EXPECT_EQ(b->getPreviousMenu().Get(), a);
  EXPECT_FALSE(Shown(a));
  EXPECT_EQ(a->unfocused, 1);
  // A delay of 0 still keeps the loading screen up until the next frame.
  EXPECT_TRUE(LoadingShown());
  EXPECT_FALSE(Shown(b));
  tw.Frames(1);
  EXPECT_TRUE(Shown(b));
  EXPECT_EQ(b->focused, 1);
  EXPECT_FALSE(LoadingShown());
}

TEST_F(MenuManagerTest, LegalMenusMatchByClassNotByInstance) {
  ScreenB* other = MakeScreen<ScreenB>("OtherB", false);
  a->SwitchNextMenu(other);
  tw.Frames(1);
  EXPECT_EQ(manager->TopStack.Get(), other);
  EXPECT_TRUE(Shown(other));
  EXPECT_FALSE(Shown(b));
}

TEST_F(MenuManagerTest, ASwitchToAClassNotListedIsIgnoredSilently) {
  ScreenA* another = MakeScreen<ScreenA>("AnotherA", false);
  b->SwitchNextMenu(another);  // b lists only the pop-up
  tw.Frames(1);
  EXPECT_FALSE(tw.log().Contains("Switch"));
  EXPECT_EQ(manager->TopStack.Get(), a);
  EXPECT_FALSE(Shown(another));
  EXPECT_FALSE(another->getPreviousMenu());
  EXPECT_FALSE(LoadingShown());
}

TEST_F(MenuManagerTest, SubMenuOpensOverTheScreenAndGoesBackToIt) {
  a->SwitchNextMenu(popUp);
  tw.Frames(1);
  EXPECT_TRUE(Shown(a));
  EXPECT_TRUE(Shown(popUp));

  // The screen under the pop-up is shown but not on top: its back request is refused.
  ScreenB* opener = MakeScreen<ScreenB>("Opener", false);
  a->setPreviousMenu(opener);
  EXPECT_FALSE(manager->SwitchPreviousMenu(a));
  EXPECT_TRUE(Shown(popUp));

  EXPECT_TRUE(manager->SwitchPreviousMenu(popUp));
  EXPECT_FALSE(Shown(popUp));
  EXPECT_EQ(manager->TopStack.Get(), a);
  EXPECT_TRUE(LoadingShown());
  tw.Frames(1);
  EXPECT_TRUE(Shown(a));
  EXPECT_EQ(a->focused, 1);
  EXPECT_FALSE(LoadingShown());
  // Going back leaves the links as they were.
  EXPECT_EQ(popUp->getPreviousMenu().Get(), a);
}

TEST_F(MenuManagerTest, BackWithoutAPreviousScreenIsRefused) {
  EXPECT_FALSE(manager->SwitchPreviousMenu(a));
  a->SwitchPreviousMenu();  // the screen's own call ignores the answer
  tw.Frames(1);
  EXPECT_TRUE(Shown(a));
  EXPECT_EQ(manager->TopStack.Get(), a);
}

TEST_F(MenuManagerTest, GoingBackTwiceWalksThePreviousLinks) {
  a->SwitchNextMenu(b);
  tw.Frames(1);
  b->SwitchNextMenu(popUp);
  tw.Frames(1);
  popUp->SwitchPreviousMenu();
  tw.Frames(1);
  EXPECT_EQ(manager->TopStack.Get(), b);
  b->SwitchPreviousMenu();
  tw.Frames(1);
  EXPECT_EQ(manager->TopStack.Get(), a);
  EXPECT_TRUE(Shown(a));
  EXPECT_FALSE(Shown(b));
  EXPECT_FALSE(Shown(popUp));
}

TEST_F(MenuManagerTest, TheSwitchDelayIsRealTimeAndRunsWhilePaused) {
  manager->SwitchMenuDelay = 0.5f;
  Time::timeScale = 0.0f;
  a->SwitchNextMenu(b);
  tw.Advance(0.45f);
  EXPECT_FALSE(Shown(b));
  EXPECT_TRUE(LoadingShown());
  tw.Advance(0.1f);
  EXPECT_TRUE(Shown(b));
  EXPECT_FALSE(LoadingShown());
  Time::timeScale = 1.0f;
}

TEST_F(MenuManagerTest, TwoSwitchesCloseTogetherEachEndByHidingTheLoadingScreen) {
  manager->SwitchMenuDelay = 0.5f;
  a->SwitchNextMenu(b);
  tw.Advance(0.25f);
  b->SwitchNextMenu(popUp);
  tw.Advance(0.3f);  // the first one is done and hid the loading screen
  EXPECT_FALSE(LoadingShown());
  EXPECT_FALSE(Shown(popUp));
  tw.Advance(0.25f);
  EXPECT_TRUE(Shown(popUp));
}

// Presses the back key for the next frame (the loop feeds input before each frame).
void PressBack() {
  Input::QueueKey(KeyCode::Escape, true);
  Input::BeginFrame(FrameClock::kHeadlessFrame);
}
void ReleaseKeys() {
  Input::QueueKey(KeyCode::Escape, false);
  Input::BeginFrame(FrameClock::kHeadlessFrame);
}

TEST_F(MenuManagerTest, TheBackKeyGoesBackOnlyOnScreensWithoutAStepOfTheirOwn) {
  Input::Reset();
  a->SwitchNextMenu(b);
  tw.Frames(1);
  PressBack();
  tw.Frames(1);  // ScreenB runs the base step
  ReleaseKeys();
  EXPECT_EQ(manager->TopStack.Get(), a);
  EXPECT_FALSE(Shown(b));
  tw.Frames(1);
  EXPECT_TRUE(Shown(a));

  // The main menu has a step of its own: the back key does nothing there.
  GameObject& menuObject = CreateGameObject("MainMenuController");
  auto* mainMenu = menuObject.AddComponent<MainMenuController>();
  mainMenu->setPreviousMenu(a);
  manager->TopStack = mainMenu;
  tw.Frames(1);
  PressBack();
  tw.Frames(1);
  ReleaseKeys();
  EXPECT_EQ(manager->TopStack.Get(), mainMenu);
  EXPECT_TRUE(Shown(mainMenu));
  Input::Reset();
}

TEST_F(MenuManagerTest, WiringEntryPoints) {
  manager->OnSceneLoading();
  EXPECT_TRUE(LoadingShown());
  manager->OnSceneLoaded();
  EXPECT_FALSE(LoadingShown());
  manager->TopStack = b;
  manager->gameObject().SendMessage("OnInitialize");
  EXPECT_TRUE(Shown(b));
}

TEST_F(MenuManagerTest, ASecondManagerDestroysItsOwnObject) {
  GameObject& copy = CreateGameObject("MenuManagerCopy");
  copy.AddComponent<MenuManager>();
  Ref<GameObject> copyRef(copy);
  tw.Frames(1);
  EXPECT_FALSE(copyRef);
  EXPECT_EQ(MenuManager::Instance(), manager);
  EXPECT_TRUE(manager->gameObject().SurvivesLoads());
}

// Scenes for the load tests: the manager above survives; each scene brings its own screens.
class MenuManagerLoadTest : public MenuManagerTest {
 protected:
  void SetUp() override {
    tw.AddScene("Start", [] {});
    tw.AddScene("Level", [this] {
      ++levelBuilds;
      newA = MakeScreen<ScreenA>("ScreenA", true);
      newB = MakeScreen<ScreenB>("ScreenB", false);
    });
    // A scene that brings its own coordinator, starting on its ScreenB, as a scene that can
    // also be started on its own does.
    tw.AddScene("LevelWithManager", [this] {
      ++levelBuilds;
      newA = MakeScreen<ScreenA>("ScreenA", false);
      newB = MakeScreen<ScreenB>("ScreenB", true);
      auto* copy = CreateGameObject("MenuManager").AddComponent<MenuManager>();
      copy->TopStack = newB;
    });
    tw.world().LoadFirstScene();
    MenuManagerTest::SetUp();
  }
  int levelBuilds = 0;
  ScreenA* newA = nullptr;
  ScreenB* newB = nullptr;
};

TEST_F(MenuManagerLoadTest, LoadByNameHidesTheLoadingScreenOnceLoaded) {
  SceneManager::SetAsyncLoadDuration(0.5f);
  manager->LoadScene(std::string("Level"));
  EXPECT_TRUE(LoadingShown());
  tw.Advance(0.4f);
  EXPECT_EQ(levelBuilds, 0);
  EXPECT_TRUE(LoadingShown());
  while (levelBuilds == 0) tw.Frames(1);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "Level");
  tw.Frames(1);  // the routine sees the load done at the next frame
  EXPECT_FALSE(LoadingShown());
}

TEST_F(MenuManagerLoadTest, LoadByIndexHoldsTheLoadingScreenForAnother1_7RealSeconds) {
  Time::timeScale = 0.0f;
  manager->LoadScene(1);
  while (levelBuilds == 0) tw.Frames(1);
  float loadedAt = Time::realtimeSinceStartup;
  while (LoadingShown() && Time::realtimeSinceStartup - loadedAt < 5.0f) tw.Frames(1);
  EXPECT_NEAR(Time::realtimeSinceStartup - loadedAt, 1.7f + 1.0f / 60.0f, 1.5f / 60.0f);
  Time::timeScale = 1.0f;
}

TEST_F(MenuManagerLoadTest, AnUnknownSceneIsLoggedAndTheLoadingScreenHidden) {
  manager->LoadScene(std::string("Nowhere"));
  EXPECT_TRUE(tw.log().Contains("Nowhere"));
  EXPECT_FALSE(LoadingShown());
  manager->LoadScene(42);
  EXPECT_TRUE(tw.log().Contains("build index 42"));
  EXPECT_FALSE(LoadingShown());
  tw.Frames(2);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "Start");
}

// The copy goes, but the screen its scene starts on becomes the top of the run's manager once
// the old top is gone with its scene; a live top stays.
TEST_F(MenuManagerLoadTest, ALaterScenesStartingScreenReplacesATopThatIsGone) {
  manager->LoadScene(std::string("LevelWithManager"));
  while (levelBuilds == 0) tw.Frames(1);
  tw.Frames(1);
  EXPECT_EQ(MenuManager::Instance(), manager);
  EXPECT_EQ(manager->TopStack.Get(), newB);

  // Now the top is alive and persistent: a copy's preset does not replace it.
  GameObject& keep = CreateGameObject("KeptScreen");
  DontDestroyOnLoad(&keep);
  auto* kept = keep.AddComponent<ScreenA>();
  manager->TopStack = kept;
  manager->LoadScene(std::string("LevelWithManager"));
  while (levelBuilds == 1) tw.Frames(1);
  tw.Frames(1);
  EXPECT_EQ(manager->TopStack.Get(), kept);
}

TEST_F(MenuManagerLoadTest, ScreensOfAnUnloadedSceneStillMatchByClass) {
  a->SwitchNextMenu(b);
  tw.Frames(1);
  Ref<IMenuController> oldB(b);
  manager->LoadScene(std::string("Level"));
  while (levelBuilds == 0) tw.Frames(1);
  tw.Frames(1);
  ASSERT_FALSE(manager->TopStack);  // the old ScreenB is gone with its scene...
  // ...but the top is still "a ScreenB", so the new scene's ScreenB may go back.
  newB->setPreviousMenu(newA);
  EXPECT_TRUE(manager->SwitchPreviousMenu(newB));
  tw.Frames(1);
  EXPECT_TRUE(newA->gameObject().activeSelf());
  // The old screen's legal list (class ScreenB) still admits a new ScreenB.
  ASSERT_FALSE(oldB);
  newA->LegalMenus = {oldB};
  newA->SwitchNextMenu(newB);
  tw.Frames(1);
  EXPECT_EQ(manager->TopStack.Get(), newB);
}

}  // namespace
