// The scene "LevelSelection": the day and night chooser. One object carries both
// components; the environment panel shows first, the level panels are hidden until the
// day or night button opens one. Lock overlays are veils that let clicks through, so a
// level button works whether or not its lock shows.

#include <string>

#include "platform/audio.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "scenes/classic/classic_scene_table.h"
#include "scenes/classic/classic_widgets.h"
#include "scenes/widget_builders.h"
#include "selection/envoirnment_selection.h"
#include "selection/level_selection.h"

namespace scenes::classic {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using widgets::Picture;
using widgets::Stretched;
using widgets::Widget;

constexpr Vector2 kCentre{0.5f, 0.5f};

// Makes a backdrop that fills the canvas but takes no pointer hits, so only the widgets put on the
// panel react. The panel starts visible; LevelPanel hides the two level panels once they are
// filled, while the environment panel is left showing.
GameObject& PanelObject(const char* name, Transform& ui, Color background) {
  GameObject& panel = Stretched(name, ui);
  Picture(panel, background, "Background")->raycastTarget = false;
  return panel;
}

// Builds a big button with an empty caption and lays its own icon and label over it, because the
// picture and the word need separate places. The x offset is measured from the centre: tiles 560
// wide at -320 and 320 have centres 640 apart, which leaves a gap of 80 between them.
void EnvironmentTile(const char* name, const char* caption, const char* sprite, Color tint,
                     Color iconColor, float x, Transform& parent, EnvoirnmentSelection* target,
                     void (EnvoirnmentSelection::*handler)()) {
  engine::Button* button = CaptionButton(name, "", parent, kCentre, {560, 520}, {x, -30}, tint, 64);
  button->onClick.AddCall(target, handler);
  Transform& t = button->transform();
  auto* icon = Widget("Icon", t, {0.5f, 0.5f}, {240, 240}, {0, 50})
                   .AddComponent<engine::Image>(iconColor, engine::sprites::Get(sprite));
  icon->preserveAspect = true;
  // The icon lies on top of the button, so it must not catch the pointer itself.
  icon->raycastTarget = false;
  Caption(Widget("Label", t, {0.5f, 0}, {520, 120}, {0, 50}), caption, 72);
}

// 24 buttons in three rows of eight; buttons 1 to 23 get a lock overlay of their list.
void LevelGrid(Transform& panel, const char* prefix, Color tile, LevelSelection& levels, bool day) {
  // The day flag picks the handler table and the lock list together. The table has one member
  // function per button, which is how a click tells LevelSelection its level without passing an
  // argument.
  const auto& handlers = day ? LevelSelection::kDayButtons : LevelSelection::kNightButtons;
  auto& locks = day ? levels.dayLocks : levels.nightLocks;
  for (int n = 1; n <= LevelSelection::kButtons; ++n) {
    // Counting from zero, the remainder gives the column and the quotient the row. Button 10 has
    // column 1 and row 1, so it sits at x = (1 - 3.5) * 200 = -500 and y = 150 - 190 = -40.
    const int column = (n - 1) % 8, row = (n - 1) / 8;
    const Vector2 at{(column - 3.5f) * 200.0f, 150.0f - row * 190.0f};
    engine::Button* button =
        CaptionButton(std::string(prefix) + std::to_string(n), std::to_string(n), panel, kCentre,
                      {170, 160}, at, tile, 60);
    button->onClick.AddCall(&levels, handlers[size_t(n - 1)]);
    if (n > LevelSelection::kLocks) continue;
    const std::string lockName =
        std::string(day ? "dayLocks[" : "nightLocks[") + std::to_string(n - 1) + "]";
    // Badges are appended in button order, so a list that starts empty ends up with the badge of
    // button n at index n - 1: button 5 carries "dayLocks[4]".
    locks.emplace_back(&LockBadge(lockName, button->transform(), true));
  }
}

void LevelPanel(GameObject& panel, const char* title, const char* prefix, Color tile,
                LevelSelection& levels, bool day) {
  Transform& t = panel.transform();
  Title(t, title);
  LevelGrid(t, prefix, tile, levels, day);
  CaptionButton("Back", "BACK", t, {0, 0}, {300, 110}, {190, 90}, kSlate, 44)
      ->onClick.AddCall(&levels, &LevelSelection::Back);
  panel.SetActive(false);
}

}  // namespace

// Both components are added before any widget, since the buttons bind to their pointers. The
// panels are handed over at the end, once they exist.
void BuildLevelSelection() {
  GameObject& camera = SkyCamera(Color::Hex(0x1d3b6e), Color::Hex(0xf2b880));
  auto* music = camera.AddComponent<engine::AudioSource>();
  auto tracks = engine::clips::Music();
  // With no music tracks the source keeps no clip, and the rest of the scene is built as usual.
  if (!tracks.empty()) music->clip = tracks.front();
  music->loop = true;
  music->group = engine::AudioGroup::Music;
  music->volume = 0.6f;
  music->playOnAwake = true;

  GameObject& chooser = engine::CreateGameObject("LevelSelection");
  auto* environment = chooser.AddComponent<EnvoirnmentSelection>();
  auto* levels = chooser.AddComponent<LevelSelection>();
  environment->mainCamera = &camera;
  levels->mainCamera = &camera;

  Transform& ui = ScreenCanvas("Canvas", &chooser.transform());
  // The partly transparent background lets the camera's sky show behind the two tiles.
  GameObject& envPanel = PanelObject("environmentPanel", ui, Color(0.05f, 0.07f, 0.12f, 0.55f));
  Transform& e = envPanel.transform();
  Title(e, "CHOOSE YOUR ROUTE");
  EnvironmentTile("Day", "DAY", "Knob", Color::Hex(0x3b8fe0), Color::Hex(0xffd64a), -320, e,
                  environment, &EnvoirnmentSelection::Day);
  EnvironmentTile("Night", "NIGHT", "Ring", Color::Hex(0x27305e), Color::Hex(0xdfe6ff), 320, e,
                  environment, &EnvoirnmentSelection::Night);
  CaptionButton("Back", "BACK", e, {0, 0}, {300, 110}, {190, 90}, kSlate, 44)
      ->onClick.AddCall(environment, &EnvoirnmentSelection::Back);

  GameObject& dayPanel = PanelObject("daylevelsPanel", ui, Color::Hex(0x6fb3f2));
  LevelPanel(dayPanel, "DAY ROUTES", "Day", Color::Hex(0xf0a020), *levels, true);
  GameObject& nightPanel = PanelObject("nightLevelsPanel", ui, Color::Hex(0x0b1030));
  LevelPanel(nightPanel, "NIGHT ROUTES", "Night", Color::Hex(0x4a56b8), *levels, false);

  // LevelSelection receives all three panels, whereas EnvoirnmentSelection is given only the
  // camera here.
  levels->daylevelsPanel = &dayPanel;
  levels->nightLevelsPanel = &nightPanel;
  levels->environmentPanel = &envPanel;
}

}  // namespace scenes::classic
