/*
 * Scripts scrolling, keyboard navigation, text fitting and window size against a list of level
 * buttons that is taller than its view. SetUp loads the scene and runs one frame before a script
 * starts. Each `Run` then uses a new Runner on the same scene, so scroll offset, selection and
 * status text persist from one call to the next within a test. The results are 0 for a pass, 1 for
 * a step that fails and 2 for a line that is not valid script.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "app/automation/runner.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "platform/ui_navigation.h"
#include "platform/ui_scroll.h"
#include "support/test_world.h"

using namespace engine;
using automation::Runner;

namespace {

// A screen with a vertical list of 20 level buttons in a 600x400 scroll view at (100, 100);
// each button writes its name into the status text.
class AutomationUITest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    Screen::SetSize(1920, 1080);
    UINavigation::Reset();
    tw.world().AddSystem<InputSystem>();
    tw.world().AddSystem<UISystem>();
    tw.AddScene("Menu", [] {
      GameObject& canvas = CreateGameObject("Canvas");
      canvas.AddComponent<Canvas>();
      GameObject& screen = CreateGameObject("LevelScreen", &canvas.transform());
      screen.AddComponent<RectTransform>()->Stretch();
      screen.AddComponent<KeyboardNavigation>();
      GameObject& statusObj = CreateGameObject("Status", &screen.transform());
      statusObj.AddComponent<RectTransform>()->Anchor({1, 1}, {400, 80});
      Text* status = statusObj.AddComponent<Text>("idle");
      status->raycastTarget = false;

      GameObject& grid = CreateGameObject("LevelGrid", &screen.transform());
      grid.AddComponent<RectTransform>()->Anchor({0, 0}, {600, 400}, {100, 100});
      grid.AddComponent<Image>(Color(0.2f, 0.2f, 0.2f));
      // Clips the list to the grid's rectangle; buttons outside it are not to be clickable.
      grid.AddComponent<RectMask2D>();
      auto* scroll = grid.AddComponent<ScrollRect>();
      scroll->horizontal = false;
      GameObject& content = CreateGameObject("Container", &grid.transform());
      auto* crt = content.AddComponent<RectTransform>();
      // The content is 2000 high in a view of 400, so the scroll offset can run from 0 to 1600.
      crt->Anchor({0, 1}, {600, 2000});
      scroll->content = crt;
      for (int i = 0; i < 20; ++i) {
        // Pads to two digits, giving Level00 to Level19.
        std::string name = std::string("Level") + (i < 10 ? "0" : "") + std::to_string(i);
        GameObject& b = CreateGameObject(name, &content.transform());
        // Button i starts 10 + 100 * i below the top of the content and is 80 high. Level08
        // therefore covers 810 to 890, far below the 400 visible at the start.
        b.AddComponent<RectTransform>()->Anchor({0, 1}, {500, 80}, {50, -10.0f - 100 * i});
        b.AddComponent<Image>();
        // `name` is captured by value because the loop variable is gone by the time a click
        // arrives.
        b.AddComponent<Button>()->onClick.AddListener([status, name] { status->text = name; });
      }
    });
    tw.world().LoadFirstScene();
    tw.Frames(1);
  }
  int Run(const std::string& script) {
    out.str("");
    Runner runner([this] { tw.Frames(1); }, out);
    return runner.RunText(script);
  }
  std::ostringstream out;
};

}  // namespace

TEST_F(AutomationUITest, AButtonScrolledOutOfViewCannotBeClickedUntilScrolledIn) {
  EXPECT_EQ(Run("click Level08\n"), 1);
  EXPECT_NE(out.str().find("FAIL line 1: click Level08"), std::string::npos) << out.str();
  // The failed click must have left the label alone. Eight notches down at 60 pixels each give an
  // offset of 480, so the view shows 480 to 880 and the middle of Level08, at 850, can be clicked.
  EXPECT_EQ(Run("expect text Status == \"idle\"\n"
                "scroll Level02 -8\n"
                "expect anchored Container y == 480\n"
                "click Level08\n"
                "expect text Status == \"Level08\"\n"),
            0)
      << out.str();
}

TEST_F(AutomationUITest, PointerDragsAndTheWheelScroll) {
  // Two wheel notches give 120, and dragging up from 300 to 400 adds 100 to make 220. After the
  // release the list glides on, so the final offset is only bounded, by 2000 - 400 = 1600. The
  // pointer goes down and up on the same button, Level03, which moved along with it; the label
  // staying idle shows that a drag does not count as a click.
  EXPECT_EQ(Run("pointer move 400 300\n"
                "wheel -2\n"
                "frames 1\n"
                "expect anchored Container y == 120\n"
                "pointer down 400 300\n"
                "frames 1\n"
                "pointer move 400 350\n"
                "frames 1\n"
                "pointer move 400 400\n"
                "frames 1\n"
                "expect anchored Container y == 220\n"
                "pointer up 400 400\n"
                "frames 1\n"
                "wait 6\n"
                "expect anchored Container y > 220\n"
                "expect anchored Container y <= 1600\n"
                "expect text Status == \"idle\"\n"),
            0)
      << out.str();
  // Past the last item nothing takes the wheel; a misspelt axis is a script error.
  EXPECT_EQ(Run("scroll Status 1\n"), 1);
  // The list has only x and y offsets to ask for, so this is rejected as script, whereas the
  // scroll above fails as a step.
  EXPECT_EQ(Run("expect anchored Container z == 0\n"), 2);
  EXPECT_EQ(Run("wheel lots\n"), 2);
}

TEST_F(AutomationUITest, ArrowKeysAndReturnNavigate) {
  // The first Down selects Level00 and five more reach Level05. That button lies 510 to 590 down
  // the content, outside the initial view, so the offset must have grown to follow the selection.
  // Moving the pointer to an empty spot clears the selection.
  EXPECT_EQ(Run("press Down\n"
                "expect selected Level00\n"
                "press Down\n"
                "press Down\n"
                "press Down\n"
                "press Down\n"
                "press Down\n"
                "expect selected Level05\n"
                "expect anchored Container y > 0\n"
                "press Return\n"
                "frames 1\n"
                "expect text Status == \"Level05\"\n"
                "pointer move 1500 900\n"
                "frames 1\n"
                "expect not selected Level05\n"),
            0)
      << out.str();
}

TEST_F(AutomationUITest, FitsHoldsOnlyForATextDrawnWholeInsideItsBox) {
  // Whether a text fits depends on measured glyphs, so the test means nothing without the fonts.
  if (!Fonts::Available()) GTEST_SKIP() << "DejaVu fonts not installed";
  Text* status = GameObject::Find("Status")->GetComponent<Text>();
  status->fontSize = 40;
  EXPECT_EQ(Run("expect fits Status\n"), 0) << out.str();

  // One text and its layout settings, with the expected verdict in `fits` and in `found` a part of
  // the message the run must print. `what` only labels a failing case.
  struct Case {
    const char* what;
    const char* text;
    HorizontalWrapMode overflow;
    bool bestFit;
    bool fits;
    const char* found;
  } cases[] = {
      {"a number wider than the box, split between digits", "21474836472147483647",
       HorizontalWrapMode::Wrap, false, false, "a word split between letters"},
      {"the same number on one line, running past the box", "21474836472147483647",
       HorizontalWrapMode::Overflow, false, false, "of a box of 400 x 80 px"},
      {"the same number shrinking to the box", "21474836472147483647", HorizontalWrapMode::Overflow,
       true, true, ""},
      {"lines below the box cut off", "ONE TWO THREE FOUR FIVE SIX SEVEN EIGHT",
       HorizontalWrapMode::Wrap, false, false, "lines cut off"},
  };
  for (const Case& c : cases) {
    status->text = c.text;
    status->horizontalOverflow = c.overflow;
    status->resizeTextForBestFit = c.bestFit;
    // These bounds matter only when best fit is on: the text may then shrink from 40 down to 10 to
    // get into the box.
    status->resizeTextMinSize = 10;
    status->resizeTextMaxSize = 40;
    EXPECT_EQ(Run("expect fits Status\n"), c.fits ? 0 : 1) << c.what << "\n" << out.str();
    EXPECT_NE(out.str().find(c.found), std::string::npos) << c.what << "\n" << out.str();
    // The negated condition must give exactly the opposite result, so a text that does not fit
    // makes it pass.
    EXPECT_EQ(Run("expect not fits Status\n"), c.fits ? 1 : 0) << c.what;
  }

  // An inactive object or one without text fails the step with its own reason, while leaving out
  // the name altogether is a script error.
  status->gameObject().SetActive(false);
  EXPECT_EQ(Run("expect fits Status\n"), 1);
  EXPECT_NE(out.str().find("`Status` is inactive"), std::string::npos) << out.str();
  EXPECT_EQ(Run("expect fits LevelGrid\n"), 1);
  EXPECT_NE(out.str().find("`LevelGrid` has no text"), std::string::npos) << out.str();
  EXPECT_EQ(Run("expect fits\n"), 2);
}

TEST_F(AutomationUITest, ScreenSetsTheSizeTheScreensLayOutForHeadless) {
  EXPECT_EQ(Run("screen 800x600\n"), 0) << out.str();
  EXPECT_EQ(Screen::width(), 800);
  EXPECT_EQ(Screen::height(), 600);
  // The status box hangs from the top right corner, in canvas units scaled to the window.
  Rect box = PlacementOf(*GameObject::Find("Status")).rect;
  EXPECT_NEAR(box.xMax(), 800, 0.5f);
  // The canvas scale is the geometric mean of the width and height ratios to 1920 x 1080. For 800
  // x 600 that is about 0.481, so the 400 wide box comes out near 192 pixels.
  EXPECT_NEAR(box.width, 400 * std::sqrt(800.0f / 1920 * 600.0f / 1080), 0.5f);
  // Covers sizes too small or too large, a missing or extra dimension, a fraction and a quoted
  // size.
  for (const char* bad : {"screen 100x100\n", "screen 800\n", "screen 800x600x2\n",
                          "screen 20000x600\n", "screen 800.5x600\n", "screen \"800x600\"\n"})
    EXPECT_EQ(Run(bad), 2) << bad;
  // The screen size is static and would outlast this test, so the usual one is put back.
  Screen::SetSize(1920, 1080);
}
