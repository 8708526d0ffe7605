#include <gtest/gtest.h>

#include <sstream>

#include "app/automation/runner.h"
#include "platform/device.h"
#include "support/test_world.h"

using namespace engine;
using automation::Runner;
using testing_support::WorldTest;

namespace {

// A stand-in widget: reports a text, a fill and a button state like the real ones do.
class FakeWidget : public Component {
 public:
  FakeWidget() {
    Expose("SetLabel", &FakeWidget::SetLabel);
    Expose("Bump", &FakeWidget::Bump);
    Expose("Shout", &FakeWidget::Shout);
  }
  void Shout() { Log::Info("engine warmed up"); }
  std::optional<std::string> InspectText() const override { return label; }
  std::optional<float> InspectFill() const override { return fill; }
  std::optional<bool> InspectInteractable() const override { return interactable; }
  void SetLabel(std::string text) { label = std::move(text); }
  void Bump() { fill += 0.25f; }
  void Update() override { ++frames; }
  std::string label = "Play";
  float fill = 0.5f;
  bool interactable = true;
  int frames = 0;
};

class Counter : public Component {};

class RunnerTest : public WorldTest {
 protected:
  void SetUp() override {
    tw.AddScene("Menu", [] {
      GameObject& screen = CreateGameObject("MainMenuController");
      screen.AddComponent<Counter>();
      GameObject& button = CreateGameObject("PlayButton", &screen.transform());
      button.AddComponent<FakeWidget>();
      GameObject& other = CreateGameObject("OtherScreen");
      other.SetActive(false);
      CreateGameObject("PlayButton", &other.transform());
    });
    tw.AddScene("Level", [] { CreateGameObject("Track"); });
    tw.world().LoadFirstScene();
  }
  int Run(const std::string& script) {
    out.str("");
    Runner runner([this] { tw.Frames(1); }, out);
    return runner.RunText(script);
  }
  std::string LastLine() const {
    std::string text = out.str();
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text.substr(text.rfind('\n') + 1);
  }
  std::ostringstream out;
};

}  // namespace

TEST_F(RunnerTest, FailingExpectExitsOneAndCounts) {
  EXPECT_EQ(Run("# a comment\n\nexpect scene == Menu\nexpect scene == Level\n"), 1);
  EXPECT_NE(out.str().find("FAIL line 4: expect scene == Level — the active scene is `Menu`"),
            std::string::npos)
      << out.str();
  EXPECT_EQ(LastLine(), "1 passed, 1 failed");
}

TEST_F(RunnerTest, UnreadableScriptsExitTwoBeforeRunningAnything) {
  const std::pair<const char*, const char*> cases[] = {
      {"frames 2\nfly away\n", "error line 2: fly away — unknown command `fly`"},
      {"expect active A//B\n", "error line 1"},
      {"expect bogus thing\n", "unknown condition `bogus`"},
      {"frames two\n", "frames takes a whole number"},
      {"expect text PlayButton == \"open\n", "no closing quote"},
      {"until scene == Level within soon\n", "within takes seconds"},
  };
  for (auto [script, message] : cases) {
    long before = Time::frameCount;
    EXPECT_EQ(Run(script), 2) << script;
    EXPECT_NE(out.str().find(message), std::string::npos) << out.str();
    EXPECT_EQ(Time::frameCount, before) << "nothing ran: " << script;
  }
}

TEST_F(RunnerTest, TimePassesOnlyInTimeCommands) {
  auto* widget = FindObjectOfType<FakeWidget>();
  EXPECT_EQ(Run("frames 3\nwait 0.5\nexpect active PlayButton\n"), 0);
  EXPECT_EQ(widget->frames, 3 + 30);
  EXPECT_EQ(Run("load Level\nuntil scene == Level within 1\nexpect active Track\n"), 0)
      << out.str();
  EXPECT_EQ(Run("until scene == Menu within 0.5\n"), 1);
  EXPECT_NE(out.str().find("the active scene is `Level` after 0.5 s"), std::string::npos);
}

TEST_F(RunnerTest, TargetsByNamePathAndClass) {
  EXPECT_EQ(Run("expect active PlayButton\n"
                "expect active MainMenuController/PlayButton\n"
                "expect inactive OtherScreen/PlayButton\n"
                "expect active #Counter/PlayButton\n"
                "expect active #FakeWidget\n"
                "expect inactive Nowhere\n"
                "expect not active Nowhere\n"),
            0)
      << out.str();
  EXPECT_EQ(Run("expect active OtherScreen\n"), 1);
  EXPECT_NE(out.str().find("`OtherScreen` is inactive"), std::string::npos);
}

TEST_F(RunnerTest, WidgetConditionsAndCalls) {
  EXPECT_EQ(Run("expect text PlayButton == \"Play\"\n"
                "call PlayButton SetLabel \"Go on: now\"\n"
                "expect text PlayButton contains \"on: now\"\n"
                "call #FakeWidget Bump\n"
                "expect fill PlayButton == 0.75\n"
                "expect fill PlayButton > 0.7\n"
                "expect interactable PlayButton\n"
                "expect timescale == 1\n"),
            0)
      << out.str();
  EXPECT_EQ(Run("call PlayButton Explode\ncall PlayButton SetLabel 3\n"), 1);
  EXPECT_NE(out.str().find("nothing on `PlayButton` offers Explode"), std::string::npos);
  EXPECT_NE(out.str().find("SetLabel refused the argument 3"), std::string::npos);
  EXPECT_EQ(LastLine(), "0 passed, 2 failed");
}

TEST_F(RunnerTest, DumpShowsTheTree) {
  DontDestroyOnLoad(&CreateGameObject("AudioManager"));
  EXPECT_EQ(Run("dump\n"), 0);
  EXPECT_NE(out.str().find("scene Menu (index 0)\n"
                           "  MainMenuController [on] {Counter}\n"
                           "    PlayButton [on] {FakeWidget} text=\"Play\" fill=0.50 "
                           "button=interactable\n"
                           "  OtherScreen [off]\n"
                           "    PlayButton [on]\n"
                           "persistent\n"
                           "  AudioManager [on]\n"),
            std::string::npos)
      << out.str();
}

TEST_F(RunnerTest, LogClockAndUnavailableCommands) {
  Log::Info("said before the script began");
  EXPECT_EQ(Run("call PlayButton Shout\nlog\nexpect log contains \"warmed\"\n"
                "expect not log contains \"before the script\"\n"),
            0);
  EXPECT_NE(out.str().find("log info: engine warmed up"), std::string::npos);

  EXPECT_EQ(Run("clock set 2026-03-01T12:00:00\nclock advance 1.5d\n"), 0);
  std::time_t t = std::chrono::system_clock::to_time_t(Device::Now());
  std::tm local{};
  localtime_r(&t, &local);
  EXPECT_EQ(local.tm_mday, 3);
  EXPECT_EQ(local.tm_hour, 0);

  EXPECT_EQ(Run("screenshot shot.png\nquit\nexpect scene == Nowhere\n"), 1);
  EXPECT_NE(out.str().find("`screenshot` needs the desktop target"), std::string::npos);
  EXPECT_EQ(LastLine(), "0 passed, 1 failed") << "quit ends the script";
}
