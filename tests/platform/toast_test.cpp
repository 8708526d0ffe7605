// The toast: a notice that shows for a few seconds of real time above everything, survives
// scene loads and takes no pointer; and the links that could not be opened, told by it.

#include "platform/toast.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/clock.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

class ToastTest : public WorldTest {
 protected:
  void SetUp() override {
    tw.world().AddSystem<InputSystem>();
    tw.world().AddSystem<UISystem>();
    tw.world().AddSystem<ToastSystem>();
  }
};

TEST_F(ToastTest, ShowsForItsTimeInRealTimeAlsoWhileTheClockStandsStill) {
  EXPECT_FALSE(Toast::Showing());
  Time::timeScale = 0.0f;
  Toast::Show("SCREENSHOT SAVED: a.png", 1.0f);
  ASSERT_TRUE(Toast::Showing());
  EXPECT_EQ(Toast::CurrentText(), "SCREENSHOT SAVED: a.png");
  ASSERT_NE(GameObject::Find("Toast"), nullptr);
  // 0.9 s is short of the one second asked for and 0.2 s more passes it, at 1.1 s. With timeScale
  // at 0 a notice counting scaled time would never end.
  tw.Advance(0.9f);
  EXPECT_TRUE(Toast::Showing());
  tw.Advance(0.2f);
  EXPECT_FALSE(Toast::Showing());
  EXPECT_EQ(Toast::CurrentText(), "");
  // timeScale is static, so it is put back for the tests that follow.
  Time::timeScale = 1.0f;
}

TEST_F(ToastTest, ANewOneReplacesTheOneShowingAndStartsItsTimeAgain) {
  Toast::Show("FIRST", 1.0f);
  tw.Advance(0.8f);
  Toast::Show("SECOND", 1.0f);
  // 1.6 s have gone since the first notice, more than its one second, but only 0.8 s since the
  // second. The text would be gone if the first one's time had run on.
  tw.Advance(0.8f);
  EXPECT_EQ(Toast::CurrentText(), "SECOND");
  int toasts = 0;
  // Counts by name over the whole world, because Find gives back a single object and could not
  // show a duplicate.
  tw.world().VisitObjects(true, [&](GameObject& go) {
    toasts += go.name == "Toast";
    return true;
  });
  EXPECT_EQ(toasts, 1) << "one notice object, reused";
}

TEST_F(ToastTest, StaysThroughASceneLoadAndLetsTheClickThroughToTheButtonBelow) {
  int clicks = 0;
  // Both scenes build the same button, so the one clicked at the end belongs to the second scene
  // and the count is shared between them.
  auto build = [&clicks] {
    GameObject& canvas = CreateGameObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& go = CreateGameObject("Under", &canvas.transform());
    go.AddComponent<RectTransform>()->Anchor({0.5f, 0}, {1400, 200}, {0, 250});
    go.AddComponent<Image>(Color::White());
    go.AddComponent<Button>()->onClick.AddListener([&clicks] { ++clicks; });
  };
  tw.AddScene("First", build);
  tw.AddScene("Second", build);
  SceneManager::LoadScene("First");
  tw.Frames(1);
  Toast::Show("STILL HERE", 5.0f);
  // The notice is already up when this load is asked for, and the two frames let the load take
  // place under it.
  SceneManager::LoadScene("Second");
  tw.Frames(2);
  EXPECT_EQ(Toast::CurrentText(), "STILL HERE");
  Input::QueueMouseMove({960, 250});
  Input::QueueMouseButton(0, true);
  tw.Frames(1);
  // Press and release are given a frame each, so the button sees them as two separate events.
  Input::QueueMouseButton(0, false);
  tw.Frames(1);
  EXPECT_EQ(clicks, 1) << "the notice lies over the button and takes no pointer";
}

TEST(ToastWithoutEngine, OnlyLogs) {
  // Show would put up a notice if a world were current, and then this case could not be tested.
  if (World::Current()) GTEST_SKIP() << "an engine runs";
  Toast::Show("LOGGED", 1.0f);
  EXPECT_FALSE(Toast::Showing());
  Toast::Reset();
}

TEST_F(ToastTest, ALinkThatCannotBeOpenedIsToldAndOneThatOpensIsNot) {
  EXPECT_TRUE(Device::OpenURL("https://example.com/a"));
  // Failures are told at a frame, so one must pass before the absence of a notice means anything.
  tw.Frames(1);
  EXPECT_FALSE(Toast::Showing());

  Device::SetLinksOpen(false);
  EXPECT_FALSE(Device::OpenURL("market://details?id=x"));
  EXPECT_EQ(Device::OpenedURLs().back(), "market://details?id=x") << "still recorded as sent";
  tw.Frames(1);
  EXPECT_EQ(Toast::CurrentText(), Toast::kLinkFailedText);
  // The setting is static and would make links fail in later tests.
  Device::SetLinksOpen(true);
}

TEST_F(ToastTest, AnEmptyLinkFailsWithoutLeavingAndIsTold) {
  // The list is static and may hold links from earlier tests, so the count is compared instead of
  // expected to be zero.
  size_t before = Device::OpenedURLs().size();
  EXPECT_FALSE(Device::OpenURL(""));
  EXPECT_EQ(Device::OpenedURLs().size(), before) << "nothing left the game";
  tw.Frames(1);
  EXPECT_EQ(Toast::CurrentText(), Toast::kLinkFailedText);
}

TEST_F(ToastTest, AFailureTheOpenerFindsLaterOnItsOwnThreadIsToldAtTheNextFrame) {
  std::thread opener([] { Device::ReportLinkFailed("https://example.com/late"); });
  // After the join the report has surely been made, so the missing notice below is due to no frame
  // having run, not to a slow thread.
  opener.join();
  EXPECT_FALSE(Toast::Showing()) << "told on the main thread, at a frame";
  tw.Frames(1);
  EXPECT_EQ(Toast::CurrentText(), Toast::kLinkFailedText);
  EXPECT_TRUE(Device::TakeFailedLinks().empty()) << "each failure is told once";
}

// Stands in for a platform opener that turns down every link.
struct RefusingBackend : Device::Backend {
  bool OpenURL(const std::string&) override { return false; }
};

TEST_F(ToastTest, AnOpenerThatRefusesMakesTheLinkFail) {
  RefusingBackend refusing;
  Device::SetBackend(&refusing);
  EXPECT_FALSE(Device::OpenURL("https://example.com/b"));
  // Device was given the address of a local, so it must let go of it before the test returns.
  Device::SetBackend(nullptr);
  tw.Frames(1);
  EXPECT_EQ(Toast::CurrentText(), Toast::kLinkFailedText);
}

}  // namespace
