/*
 * Runs the in-level HUD inside a built level scene and reads back what it shows, saves and opens.
 * Tests call Build(), add result screens where a switch has to succeed, then step the world by
 * frames or seconds and look at the HUD's fields, the active flags of its objects and the log.
 * Control style, level index and volumes live in static DataCentre fields and the clock speed in
 * Time::timeScale, so tests that slow or stop the clock set it back to 1.
 */
#include <gtest/gtest.h>

#include <limits>

#include "driving_fixture.h"
#include "menu/menu_manager.h"
#include "platform/device.h"

using namespace driving_test;

namespace {

// The empty Update leaves the screen passive, so its active flag changes only through the code
// under test.
class ResultScreen : public IMenuController {
 public:
  void Update() override {}
};
class FailScreen : public IMenuController {
 public:
  void Update() override {}
};

class Hud : public LevelScene {
 protected:
  // Stand-in result screens and a menu coordinator, wired as the gameplay scenes wire them.
  void WireResultScreens() {
    GameObject& managerObject = CreateGameObject("MenuManager");
    managerObject.AddComponent<MenuManager>();
    GameObject& done = CreateGameObject("LevelCompleteController");
    complete = done.AddComponent<ResultScreen>();
    // Starts hidden, so that a later activeSelf() of true proves that the HUD's switch opened it.
    done.SetActive(false);
    GameObject& failed = CreateGameObject("LevelFailController");
    fail = failed.AddComponent<FailScreen>();
    failed.SetActive(false);
    hud->LevelComplete = complete;
    hud->LevelFailed = fail;
    hud->LegalMenus = {complete, fail};
  }
  ResultScreen* complete = nullptr;
  FailScreen* fail = nullptr;
};

}  // namespace

TEST_F(Hud, FreshInstallOffersTheWheelButtonInArrowMode) {
  Build();
  tw.Frames(1);
  EXPECT_EQ(VehiclePhysics::mobileInputMode(), MobileInputMode::TouchScreenButtons);
  EXPECT_TRUE(steeringBtn->gameObject().activeSelf());
  // The visible button is the style one can change to: in arrow mode only the wheel button shows.
  EXPECT_FALSE(arrowBtn->gameObject().activeSelf());
  EXPECT_TRUE(Device::KeepAwake());
  EXPECT_FLOAT_EQ(DataCentre::LevelCompleteMusicValue, DataCentre::MUSIC);
  EXPECT_EQ(HUDMenuController::instance.Get(), hud);
}

TEST_F(Hud, StyleButtonsActByNameAndSaveOnlyForTheirOwnNames) {
  Build();
  tw.Frames(1);
  hud->ControllButton_Method(steeringBtn);
  EXPECT_FALSE(DataCentre::isControl_Arrow);
  // The fallback is the opposite of the expected value, so a key that was never written fails the
  // check.
  EXPECT_FALSE(SaveStore::GetBool("isControl_Arrow", true));
  EXPECT_EQ(VehiclePhysics::mobileInputMode(), MobileInputMode::SteeringWheel);
  // The handler leaves the two buttons as they were until the HUD is shown again.
  EXPECT_TRUE(steeringBtn->gameObject().activeSelf());
  EXPECT_FALSE(arrowBtn->gameObject().activeSelf());

  GameObject& other = CreateGameObject("PauseBtn");
  auto* otherButton = other.AddComponent<Button>();
  // Memory now says true and the store false, so a save by either of the next two calls would
  // show.
  DataCentre::isControl_Arrow = true;  // changed, not saved
  hud->ControllButton_Method(otherButton);
  hud->ControllButton_Method(nullptr);
  EXPECT_FALSE(SaveStore::GetBool("isControl_Arrow", true));
  EXPECT_EQ(VehiclePhysics::mobileInputMode(), MobileInputMode::SteeringWheel);

  hud->ControllButton_Method(arrowBtn);
  EXPECT_TRUE(SaveStore::GetBool("isControl_Arrow", false));
  hud->gameObject().SetActive(false);
  // Memory is set against the stored true. The arrow button appearing below shows that the HUD
  // chooses by the value in memory when it is shown.
  DataCentre::isControl_Arrow = false;
  hud->gameObject().SetActive(true);
  EXPECT_TRUE(arrowBtn->gameObject().activeSelf());
  EXPECT_FALSE(steeringBtn->gameObject().activeSelf());
}

TEST_F(Hud, LevelNumberIsTheIndexPlusOne) {
  // The sum needs a type wider than a 32-bit int: the largest int, 2147483647, must show as
  // 2147483648 and not wrap.
  const struct {
    int level;
    const char* shown;
  } cases[] = {
      {0, "1"},
      {109, "110"},
      {std::numeric_limits<int>::max(), "2147483648"},  // from a script or a damaged file
      {std::numeric_limits<int>::min(), "-2147483647"},
  };
  for (const auto& c : cases) {
    // Set before Build, because the label is read straight after it without running a frame.
    DataCentre::CurrentLevel = c.level;
    Build();
    EXPECT_EQ(hud->LevelNumberLabel->text, c.shown);
    Destroy(&hud->gameObject());
    tw.Frames(1);
  }
}

TEST_F(Hud, StarTimerRestartsWhenShownAgainWhileTheClockGoesOn) {
  Build();
  tw.Advance(5.0f);
  EXPECT_NEAR(hud->timer, 5.0f, 0.05f);
  hud->gameObject().SetActive(false);  // a screen that replaces the HUD
  tw.Advance(2.0f);
  hud->gameObject().SetActive(true);
  EXPECT_FLOAT_EQ(hud->timer, 0.0f);
  tw.Advance(1.0f);
  EXPECT_NEAR(hud->timer, 1.0f, 0.05f);
  // The clock counted the hidden time too: 5 + 2 + 1 = 8 s, while the star timer holds only the
  // last second.
  EXPECT_EQ(hud->TimeLabel->text, "00:08");
  Time::timeScale = 0.0f;
  tw.Advance(1.0f);
  EXPECT_NEAR(hud->timer, 1.0f, 0.05f);
  Time::timeScale = 1.0f;
}

TEST_F(Hud, ResultScreensOpenAfterTheirDelaysInGameTime) {
  Build();
  WireResultScreens();
  tw.Frames(1);
  hud->OnLevelFailed();
  EXPECT_TRUE(tw.log().Contains("level fail"));
  tw.Advance(0.25f);
  EXPECT_FALSE(fail->gameObject().activeSelf());
  tw.Advance(0.1f);
  tw.Frames(1);  // the menu stack shows the next screen on the following frame
  EXPECT_TRUE(fail->gameObject().activeSelf());
  EXPECT_FALSE(hud->gameObject().activeSelf());
}

TEST_F(Hud, CompletionSoundPlaysAndTheScreenFollowsInSlowMotion) {
  Build();
  WireResultScreens();
  hud->LevelCompleteClip = {clips::Get("LevelComplete2")};
  hud->LevelCompleteSound = hud->gameObject().AddComponent<AudioSource>();
  // The clip and source were set after Build, so the HUD is hidden and shown again to make it put
  // the clip on the source.
  hud->gameObject().SetActive(false);
  hud->gameObject().SetActive(true);
  EXPECT_EQ(hud->LevelCompleteSound->clip, clips::Get("LevelComplete2"));
  tw.Frames(1);
  hud->OnLevelComplete();
  Time::timeScale = 0.2f;
  EXPECT_EQ(hud->LevelCompleteSound->playCount(), 1);
  EXPECT_LT(Audio::duckGain(AudioGroup::Music), 1.0f) << "the music makes room for the fanfare";
  // At scale 0.2 this is 0.34 s of game time, still too early; the next 0.2 s bring it to 0.38 s,
  // past the delay.
  tw.Advance(1.7f);
  EXPECT_FALSE(complete->gameObject().activeSelf());
  tw.Advance(0.2f);
  tw.Frames(1);
  EXPECT_TRUE(complete->gameObject().activeSelf());
  Time::timeScale = 1.0f;
}

TEST_F(Hud, WithoutResultScreensTheSwitchIsRefusedSilently) {
  Build();
  tw.Frames(1);
  hud->OnLevelComplete();
  hud->OnLevelRevive();
  hud->OnFreeTimeWatchVideo();
  EXPECT_TRUE(tw.log().Contains("watch video"));
  // Longer than the delay before a result screen, so a switch would have happened by now.
  tw.Advance(1.0f);
  EXPECT_TRUE(hud->gameObject().activeSelf());
  EXPECT_FALSE(tw.log().Contains("Switch"));
}

TEST_F(Hud, BackKeyDoesNothingWhileDriving) {
  tw.world().AddSystem<InputSystem>();
  Build();
  WireResultScreens();
  // Gives a back step somewhere to go: a HUD that answered Escape could show this screen.
  hud->setPreviousMenu(fail);
  tw.Frames(1);
  Input::QueueKey(KeyCode::Escape, true);
  tw.Frames(2);
  Input::QueueKey(KeyCode::Escape, false);
  tw.Frames(2);
  EXPECT_TRUE(hud->gameObject().activeSelf());
  EXPECT_FALSE(fail->gameObject().activeSelf());
}
