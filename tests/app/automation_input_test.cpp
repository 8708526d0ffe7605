/*
 * Drives clicks, keys, pointer moves and touches from script text into a headless menu and checks
 * what the game received. The runner's frame callback steps the world, whose input and UI systems
 * pass events to the buttons and to a Probe component. Both write their outcome into the Status
 * label, which the scripts read back with `expect text`. The scene is loaded once in SetUp, so the
 * label and the input state carry over between `Run` calls in the same test.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/automation/runner.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "support/test_world.h"

using namespace engine;
using automation::Runner;

namespace {

// Writes what reached it into its label, where `text` conditions can see it.
class Probe : public Component {
 public:
  // Has to be set before the first Update that writes to it; SetUp does so right after adding the
  // component.
  Text* label = nullptr;
  // Static so that a test can read the counts without finding the component. They outlive the
  // scene, so a test must zero them before counting.
  static inline int spaceDowns = 0, spaceHeld = 0;
  void Update() override {
    // The bool adds 0 or 1. GetKeyDown is true only on the frame a key goes down, GetKey on every
    // frame it is held, so one long press gives one down and many held counts.
    spaceDowns += Input::GetKeyDown(KeyCode::Space);
    spaceHeld += Input::GetKey(KeyCode::Space);
    if (Input::GetKeyDown(KeyCode::Escape)) label->text = "back";
    if (Input::touchCount() == 2) label->text = "pinch";
  }
};

class AutomationInputTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    Screen::SetSize(1920, 1080);
    Audio::UseNull();
    tw.world().AddSystem<InputSystem>();
    tw.world().AddSystem<UISystem>();
    tw.world().AddSystem<AudioSystem>();
    tw.AddScene("Menu", [] {
      GameObject& canvas = CreateGameObject("Canvas");
      canvas.AddComponent<Canvas>();
      GameObject& labelObj = CreateGameObject("Status", &canvas.transform());
      labelObj.AddComponent<RectTransform>()->Anchor({0, 1}, {400, 80});
      Text* label = labelObj.AddComponent<Text>("idle");
      // Keeps the label from catching the pointer.
      label->raycastTarget = false;
      auto* probe = CreateGameObject("Probe").AddComponent<Probe>();
      probe->label = label;
      auto* click = CreateGameObject("AudioManager").AddComponent<AudioSource>(clips::Get("Click"));

      GameObject& play = CreateGameObject("PlayButton", &canvas.transform());
      play.AddComponent<RectTransform>()->Anchor({0.5f, 0.5f}, {300, 100});
      play.AddComponent<Image>();
      Button* b = play.AddComponent<Button>();
      b->onClick.AddListener([label, click] {
        label->text = "clicked";
        click->Play();
      });
      GameObject& caption = CreateGameObject("Caption", &play.transform());
      // The caption fills the button and lies above its image, so a click in the middle meets the
      // text first and has to find the Button on its parent.
      caption.AddComponent<RectTransform>()->Stretch();
      caption.AddComponent<Text>("PLAY");

      GameObject& hidden = CreateGameObject("HiddenButton", &canvas.transform());
      hidden.AddComponent<RectTransform>()->Anchor({0, 0}, {200, 200});
      hidden.AddComponent<Image>();
      hidden.AddComponent<Button>()->onClick.AddListener([label] { label->text = "hidden"; });
      GameObject& cover = CreateGameObject("Cover", &canvas.transform());
      // Created after HiddenButton, so it is drawn above it. Both start from the same corner, and
      // 400 x 400 hides the whole 200 x 200 button.
      cover.AddComponent<RectTransform>()->Anchor({0, 0}, {400, 400});
      // The image is fully transparent yet still takes the pointer, so it blocks clicks without
      // being visible.
      cover.AddComponent<Image>(Color(0, 0, 0, 0));

      GameObject& off = CreateGameObject("OffButton", &canvas.transform());
      off.AddComponent<RectTransform>()->Anchor({1, 1}, {100, 100});
      off.AddComponent<Image>();
      off.AddComponent<Button>()->SetInteractable(false);
    });
    tw.world().LoadFirstScene();
  }
  int Run(const std::string& script) {
    out.str("");
    Runner runner([this] { tw.Frames(1); }, out);
    return runner.RunText(script);
  }
  std::ostringstream out;
};

}  // namespace

TEST_F(AutomationInputTest, ClickPressesTheTopMostButtonThroughItsLabel) {
  // Asking for the sound twice shows that a successful check uses up the play: the first finds it
  // and the second must not.
  EXPECT_EQ(
      Run("click PlayButton\nexpect text Status == \"clicked\"\nexpect sound \"Click\" played\n"
          "expect not sound \"Click\" played\n"),
      0)
      << out.str();
  // These clicks are valid script lines whose target cannot be pressed, hence 1 and not 2.
  EXPECT_EQ(Run("click HiddenButton\n"), 1);
  EXPECT_NE(out.str().find("`Cover` covers `HiddenButton`"), std::string::npos) << out.str();
  EXPECT_EQ(Run("click OffButton\n"), 1);
  EXPECT_NE(out.str().find("not interactable"), std::string::npos);
  EXPECT_EQ(Run("click NoSuchThing\n"), 1);
}

TEST_F(AutomationInputTest, PointerKeysAndTouchesFeedTheGame) {
  // Reference-canvas pixels: the middle of the screen is the play button.
  EXPECT_EQ(Run("pointer down 960 540\nframes 1\npointer up 960 540\nframes 1\n"
                "expect text Status == \"clicked\"\n"),
            0)
      << out.str();
  EXPECT_EQ(Run("press Escape\nexpect text Status == \"back\"\n"), 0) << out.str();
  // Two fingers at (100, 500) and (300, 500) are what the Probe reports as a pinch. `touches 0`
  // lifts them, which the touch count below confirms.
  EXPECT_EQ(Run("touches 2 100 500 300 500\nframes 1\nexpect text Status == \"pinch\"\ntouches "
                "0\nframes 2\n"),
            0)
      << out.str();
  EXPECT_EQ(Input::touchCount(), 0);
  Probe::spaceDowns = Probe::spaceHeld = 0;
  EXPECT_EQ(Run("hold Space 0.5\nframes 2\n"), 0);
  EXPECT_GE(Time::realtimeSinceStartup, 0.5f);
  EXPECT_EQ(Probe::spaceDowns, 1) << "a hold is one press";
  EXPECT_EQ(Probe::spaceHeld, 30) << "held for 0.5 s of 1/60 s frames";
  EXPECT_EQ(Run("press Banana\n"), 2) << "an unknown key is a script error";
  // Two is the most touches a script may set.
  EXPECT_EQ(Run("touches 3 1 2 3 4 5 6\n"), 2);
  EXPECT_EQ(Run("screenshot shot.png\n"), 1) << "headless has no window";
}

TEST_F(AutomationInputTest, TimesAndPositionsTheInputCannotHoldAreScriptErrors) {
  const std::pair<const char*, const char*> bad[] = {
      {"hold Space 1e300", "write `hold KEY SECONDS` (0 to 86400 s)"},
      {"hold Space 86401", "write `hold KEY SECONDS`"},
      {"hold Space -1", "write `hold KEY SECONDS`"},
      {"hold Space nan", "write `hold KEY SECONDS`"},
      {"hold Space inf", "write `hold KEY SECONDS`"},
      {"pointer down 1e300 540", "write `pointer down|move|up X Y` (positions within a million"},
      {"pointer move 960 -1e39", "write `pointer down|move|up X Y`"},
      {"pointer up nan 540", "write `pointer down|move|up X Y`"},
      {"touches 1 1e300 5", "touch positions are numbers within a million pixels"},
      {"touches 1.5 1 2", "write `touches N X1 Y1 [X2 Y2]` with N from 0 to 2"},
      {"touches nan", "write `touches N X1 Y1 [X2 Y2]`"},
  };
  for (auto [line, message] : bad) {
    // The frame count taken here must be unchanged after the run, which proves the line was
    // rejected before any step could advance the world.
    long before = Time::frameCount;
    EXPECT_EQ(Run(std::string(line) + "\n"), 2) << line;
    EXPECT_NE(out.str().find(std::string("error line 1: ") + line + " — " + message),
              std::string::npos)
        << out.str();
    EXPECT_EQ(Time::frameCount, before) << line;
  }
  // The limits themselves are accepted: a hold of zero seconds, positions of exactly a million
  // pixels either way, and no touches at all.
  EXPECT_EQ(Run("hold Space 0\npointer move -1000000 1000000\ntouches 1 0 0\ntouches 0\n"), 0)
      << out.str();
}
