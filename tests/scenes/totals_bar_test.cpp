// The totals on every screen of the two scenes that show them, drawn at the largest value the
// record holds: each value fits its box, and its box stays clear of the icon or caption that
// tells the total, at 1920x1080, 1280x720 and 800x600.

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "platform/render.h"
#include "platform/ui.h"
#include "progress/data_centre.h"
#include "scenes/scene_table.h"
#include "support/test_world.h"

using namespace engine;

namespace {

struct Plate {
  std::string path;  // the screen's object and the value's name
  GameObject* mark = nullptr;
  GameObject* value = nullptr;
};

std::string ScreenOf(GameObject& go) {
  Transform* t = &go.transform();
  while (t->parent()) t = t->parent();
  return t->gameObject().name;
}

// Every plate of the loaded scenes, hidden screens included: an object "NamePlate" holding
// the mark "Icon" and the value text "Name".
std::vector<Plate> PlatesOf(World& world) {
  std::vector<Plate> plates;
  world.VisitObjects(true, [&plates](GameObject& go) {
    const std::string& name = go.name;
    if (name.size() <= 5 || name.compare(name.size() - 5, 5, "Plate") != 0) return true;
    Plate p;
    const std::string valueName = name.substr(0, name.size() - 5);
    for (Transform* child : go.transform().children()) {
      if (child->gameObject().name == "Icon") p.mark = &child->gameObject();
      if (child->gameObject().name == valueName) p.value = &child->gameObject();
    }
    if (p.value && p.value->GetComponent<Text>()) {
      p.path = ScreenOf(go) + "/" + valueName;
      plates.push_back(p);
    }
    return true;
  });
  return plates;
}

bool Overlap(Rect a, Rect b) {
  return a.x < b.xMax() - 0.5f && b.x < a.xMax() - 0.5f && a.y < b.yMax() - 0.5f &&
         b.y < a.yMax() - 0.5f;
}

class TotalsAtTheirLargestTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    DataCentre::ResetToInitialValues();
    scenes::RegisterScenes();
  }
  void TearDown() override {
    Screen::SetSize(1920, 1080);
    DataCentre::ResetToInitialValues();
  }

  // Checks every plate at the three window sizes; returns the plates' paths.
  std::vector<std::string> CheckPlates() {
    if (!Fonts::Available()) return {};
    std::vector<std::string> paths;
    const std::pair<int, int> sizes[] = {{1920, 1080}, {1280, 720}, {800, 600}};
    for (const Plate& p : PlatesOf(tw.world())) {
      paths.push_back(p.path);
      Text* text = p.value->GetComponent<Text>();
      text->text = std::to_string(INT_MAX);
      for (auto [w, h] : sizes) {
        Screen::SetSize(w, h);
        const std::string at = p.path + " at " + std::to_string(w) + "x" + std::to_string(h);
        ScreenPlacement place = PlacementOf(*p.value);
        EXPECT_TRUE(place.valid) << at;
        TextLayoutResult r = text->Measure(place);
        EXPECT_TRUE(r.fits) << at << ": " << r.size.x << " x " << r.size.y << " px at "
                            << r.pixelSize << " px in " << place.rect.width << " x "
                            << place.rect.height;
        // Legible: not shrunk below 8 pixels even in the smallest window.
        EXPECT_GE(r.pixelSize, 8) << at;
        EXPECT_NE(p.mark, nullptr) << p.path << " has no icon or caption";
        if (!p.mark) continue;
        EXPECT_FALSE(Overlap(PlacementOf(*p.mark).rect, place.rect))
            << at << ": the value runs over its icon or caption";
      }
    }
    return paths;
  }
};

}  // namespace

TEST_F(TotalsAtTheirLargestTest,
       EveryTotalOfTheFrontScreensTheGarageAndTheOffersShowsAllItsDigits) {
  if (!Fonts::Available()) GTEST_SKIP() << "DejaVu fonts not installed";
  tw.world().LoadFirstScene();
  tw.Advance(1.0f);
  ASSERT_EQ(SceneManager::GetActiveSceneName(), "MainMenu");
  std::vector<std::string> paths = CheckPlates();
  std::map<std::string, int> perScreen;
  for (const std::string& p : paths) ++perScreen[p.substr(0, p.find('/'))];
  // Main menu 3 and its free-coins panel 1, mode screen 3, level grid 3, garage 3 and its
  // free-cash panel 1, daily reward 2.
  EXPECT_EQ(paths.size(), 16u) << testing::PrintToString(paths);
  EXPECT_EQ(perScreen["MainMenuController"], 4) << testing::PrintToString(paths);
  EXPECT_EQ(perScreen["DailyRewardController"], 2) << testing::PrintToString(paths);
}

TEST_F(TotalsAtTheirLargestTest, EveryTotalOfTheRunsScreensShowsAllItsDigits) {
  if (!Fonts::Available()) GTEST_SKIP() << "DejaVu fonts not installed";
  tw.world().LoadFirstScene();
  tw.Advance(1.0f);
  SceneManager::LoadScene("GamePlay01");
  tw.Advance(1.0f);
  ASSERT_EQ(SceneManager::GetActiveSceneName(), "GamePlay01");
  std::vector<std::string> paths = CheckPlates();
  // Pause 3, level complete 3, level failed 3, the free-time offer 1.
  EXPECT_EQ(paths.size(), 10u) << testing::PrintToString(paths);
}
