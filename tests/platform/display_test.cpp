/*
 * Checks how window mode requests pass through the static Display. Request stores a mode as the
 * current one and leaves it pending until TakeRequest hands it over once; RequestSaved does so
 * only while no command line choice is set.
 */
#include "platform/display.h"

#include <gtest/gtest.h>

#include "support/test_world.h"

using namespace engine;

namespace {

class DisplayTest : public testing_support::WorldTest {
 protected:
  void TearDown() override {
    // Reset keeps the command line flag, so it has to be cleared separately.
    Display::SetCommandLineChoice(false);
    Display::Reset();
  }
};

}  // namespace

TEST_F(DisplayTest, ARequestIsTakenOnceAndKeptAsTheCurrentMode) {
  EXPECT_FALSE(Display::TakeRequest()) << "a fresh engine asks nothing";
  DisplayMode mode{true, 1600, 900, false};
  Display::Request(mode);
  EXPECT_EQ(Display::current(), mode);
  std::optional<DisplayMode> taken = Display::TakeRequest();
  ASSERT_TRUE(taken);
  EXPECT_EQ(*taken, mode);
  EXPECT_FALSE(Display::TakeRequest());
  // Taking a request empties the pending slot but not this record.
  ASSERT_EQ(Display::Requests().size(), 1u);
  // Sizes no window can have are held to what one can.
  Display::Request({false, 0, 99999, true});
  // A width of 0 is raised to 320 and a height of 99999 lowered to 16384.
  EXPECT_EQ(Display::current().width, 320);
  EXPECT_EQ(Display::current().height, 16384);
}

TEST_F(DisplayTest, TheCommandLineWinsOverTheSavedModeButNotOverThePlayer) {
  Display::SetCommandLineChoice(true);
  Display::RequestSaved({true, 800, 600, true});
  EXPECT_FALSE(Display::TakeRequest());
  // The saved mode is dropped, not merely held back: the current mode is unchanged as well.
  EXPECT_FALSE(Display::current().fullscreen);
  Display::Reset();  // a new engine in the same process keeps the command line's word
  Display::RequestSaved({true, 800, 600, true});
  EXPECT_FALSE(Display::TakeRequest());
  Display::Request({true, 800, 600, true});
  EXPECT_TRUE(Display::TakeRequest()) << "a change made in the settings applies";
  Display::SetCommandLineChoice(false);
  Display::RequestSaved({false, 1024, 768, true});
  EXPECT_EQ(Display::current().width, 1024);
}
