// The front screens keep their parts apart and inside the window at the window sizes a
// player meets: 16:9 at two sizes and a 4:3 window, where the canvas is narrowest.

#include <gtest/gtest.h>

#include <string>

#include "platform/render.h"
#include "platform/ui.h"
#include "platform/ui_scroll.h"
#include "progress/data_centre.h"
#include "scenes/scene_table.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// One test parameter: the window size in pixels that SetUp hands to Screen::SetSize before the
// menu loads.
struct WindowSize {
  int w, h;
};

// Gives each instance a readable suffix, so WindowSize{800, 600} becomes "800x600". GoogleTest
// needs these names to be unique and made of letters, digits and underscores.
std::string SizeName(const testing::TestParamInfo<WindowSize>& info) {
  return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
}

// The comparisons are strict, so boxes that share an edge count as apart. With a from x 0 to 10
// and b from x 10 to 20, b.x < a.xMax() is 10 < 10, which is false.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

std::string Describe(const Rect& r) {
  return "[" + std::to_string(r.x) + ", " + std::to_string(r.y) + " .. " +
         std::to_string(r.xMax()) + ", " + std::to_string(r.yMax()) + "]";
}

class FrontLayout : public testing_support::WorldTest,
                    public testing::WithParamInterface<WindowSize> {
 protected:
  void SetUp() override {
    DataCentre::ResetToInitialValues();
    // The size is set before the scene loads, so the menu is laid out for the window under test
    // from its first frame.
    Screen::SetSize(GetParam().w, GetParam().h);
    scenes::RegisterScenes();
    tw.world().LoadFirstScene();
    tw.Advance(1.0f);
    ASSERT_EQ(SceneManager::GetActiveSceneName(), "MainMenu");
  }
  void TearDown() override {
    DataCentre::ResetToInitialValues();
    // The screen size is shared by the whole test program, so it goes back to 1920x1080 for the
    // tests that follow.
    Screen::SetSize(1920, 1080);
  }
  // The screen box of the active object at PATH (as scripts name targets: "A/B").
  static Rect Box(const std::string& path) {
    GameObject* go = Find(path);
    EXPECT_NE(go, nullptr) << path;
    // A missing object has already failed the test by here; the empty box lets the remaining
    // checks run instead of reading a null pointer.
    return go ? ScreenBoxOf(PlacementOf(*go)) : Rect{};
  }
  // Splits at the first slash and leaves the rest to Transform::Find: "A/B/C" looks up A, then
  // "B/C" below it.
  static GameObject* Find(const std::string& path) {
    size_t slash = path.find('/');
    if (slash == std::string::npos) return GameObject::Find(path);
    GameObject* parent = GameObject::Find(path.substr(0, slash));
    if (!parent) return nullptr;
    Transform* child = parent->transform().Find(path.substr(slash + 1));
    return child ? &child->gameObject() : nullptr;
  }
  void Click(const char* name) {
    GameObject* go = GameObject::Find(name);
    ASSERT_NE(go, nullptr) << name;
    ASSERT_NE(go->GetComponent<Button>(), nullptr) << name;
    go->GetComponent<Button>()->Press();
    // Half a second lets the screen that the press opens settle before its boxes are measured.
    tw.Advance(0.5f);
  }
  void ExpectApart(const std::string& a, const std::string& b) {
    Rect ra = Box(a), rb = Box(b);
    EXPECT_FALSE(Overlap(ra, rb)) << a << " " << Describe(ra) << " overlaps " << b << " "
                                  << Describe(rb);
  }
};

}  // namespace

TEST_P(FrontLayout, MainMenuTitleAndQuitPromptKeepClearOfTheirNeighbours) {
  ExpectApart("GameTitle", "TotalScoreTextPlate");
  // The prompt has to be open first, because Box finds active objects.
  Click("QuitGameButton");
  for (const char* button : {"YesButton", "NoButton"}) {
    ExpectApart("ExitPanel/Message", button);
    // A gap the eye sees, not a touch: a tenth of the button's height at least.
    Rect message = Box("ExitPanel/Message"), b = Box(button);
    // y grows upward, so this is the space between the button's top edge and the message's lower
    // edge. A button 50 pixels high needs a gap of at least 5; a message below the button gives a
    // negative gap and fails.
    EXPECT_GE(message.y - b.yMax(), b.height * 0.1f) << button;
  }
  ExpectApart("ExitPanel/Message", "ExitPanel/TitleBand");
}

TEST_P(FrontLayout, ModeCardsStayInsideTheWindowWithAMargin) {
  Click("StartBtn_Click");
  // Two percent of the width: 16 pixels at 800 and 25.6 at 1280.
  const float margin = GetParam().w * 0.02f;
  for (const char* card : {"Mode1Card", "Mode2Card", "FreeRoamCard"}) {
    Rect r = Box(card);
    EXPECT_GE(r.x, margin) << card << " " << Describe(r);
    EXPECT_LE(r.xMax(), GetParam().w - margin) << card << " " << Describe(r);
  }
  ExpectApart("Mode1Card", "Mode2Card");
  ExpectApart("Mode2Card", "FreeRoamCard");
}

// The level grid opens at its top: the scroll handle is at the top of its track from the first
// frame, and the locked tiles are solid.
TEST_P(FrontLayout, LevelGridOpensWithItsHandleAtTheTopAndSolidLockedTiles) {
  Click("StartBtn_Click");
  Click("Environment01");
  Rect track = Box("EnvironmentMode_01/ScrollTrack"), handle = Box("ScrollTrack/ScrollHandle");
  EXPECT_NEAR(handle.yMax(), track.yMax(), 1.0f) << "handle " << Describe(handle);
  // A handle that filled its track would meet both the top and the bottom check without moving, so
  // it must be shorter than half the track.
  EXPECT_LT(handle.height, track.height * 0.5f);
  auto* content = GameObject::Find("container1")->GetComponent<RectTransform>();
  auto* view = ScrollRect::Above(&content->gameObject());
  ASSERT_NE(view, nullptr);
  view->SetVerticalNormalizedPosition(0.0f);
  tw.Frames(2);
  handle = Box("ScrollTrack/ScrollHandle");
  EXPECT_NEAR(handle.y, track.y, 1.0f) << "at the end of the grid, the end of the track";

  GameObject* locked = GameObject::Find("LevelsMode_01[1]");
  ASSERT_NE(locked, nullptr);
  auto* button = locked->GetComponent<Button>();
  auto* image = locked->GetComponent<Image>();
  ASSERT_TRUE(button && image);
  ASSERT_FALSE(button->IsInteractable());
  // What is drawn is the image's alpha times the button's tint, so a faded tint would let the
  // background through even with an opaque image.
  EXPECT_FLOAT_EQ(image->color.a * button->CurrentTint().a, 1.0f) << "a locked tile is opaque";
}

INSTANTIATE_TEST_SUITE_P(Windows, FrontLayout,
                         testing::Values(WindowSize{1280, 720}, WindowSize{800, 600},
                                         WindowSize{1920, 1080}),
                         SizeName);
