// The classic set's start-up, its menu, and the scenes that the set loads but that nothing
// describes: each is a titled screen with a way back.

#include "platform/device.h"
#include "platform/scene.h"
#include "scenes/classic/classic_scene_table.h"
#include "scenes/classic/classic_start.h"
#include "scenes/classic/classic_widgets.h"
#include "scenes/startup_scene.h"
#include "scenes/widget_builders.h"

namespace scenes::classic {

using engine::Color;

void ClassicStart::Start() {
  engine::Device::SetKeepAwake(true);
  engine::SceneManager::LoadSceneAsync(kMenu);
}

void BuildClassicStartup() {
  engine::CreateGameObject("ClassicStart").AddComponent<ClassicStart>();
  // The chooser scene plays its own music, so the set needs no music player of the run.
  BuildPersistentServices(false);
}

void BuildMenu() {
  engine::Transform& panel = TitledScreen("GEARLINE CLASSIC", "Two older ways to play",
                                          Color::Hex(0x1d3b6e), Color::Hex(0xf2b880));
  SceneButton("LevelSelection", "DAY & NIGHT ROUTES", kLevelSelection, panel, {0.5f, 0.5f},
              {760, 120}, {0, 90}, kBlue, 48);
  SceneButton("SimpleLevelSelect", "LEVELS", kSimpleLevelSelect, panel, {0.5f, 0.5f}, {760, 120},
              {0, -60}, kGreen, 48);
  CaptionButton("Quit", "QUIT", panel, {0.5f, 0.5f}, {360, 100}, {0, -210}, kRed, 40)
      ->onClick.AddListener([] { engine::Device::Quit(); });
}

void BuildAnimalSelection() {
  engine::Transform& panel = TitledScreen("ANIMAL SELECTION", "No animals to choose from yet",
                                          Color::Hex(0x24452b), Color::Hex(0xb9d98a));
  SceneButton("Back", "BACK", kLevelSelection, panel, {0.5f, 0.5f}, {520, 110}, {0, 20}, kSlate);
  SceneButton("Menu", "MENU", kMenu, panel, {0.5f, 0.5f}, {520, 110}, {0, -120}, kBlue);
}

namespace {

void GroupScreen(const char* title, const char* line, Color top, Color horizon) {
  engine::Transform& panel = TitledScreen(title, line, top, horizon);
  SceneButton("SimpleLevelSelect", "LEVELS", kSimpleLevelSelect, panel, {0.5f, 0.5f}, {520, 110},
              {0, 20}, kGreen);
  SceneButton("Menu", "MENU", kMenu, panel, {0.5f, 0.5f}, {520, 110}, {0, -120}, kSlate);
}

}  // namespace

void BuildDayLevelSelection() {
  GroupScreen("DAY LEVELS", "Levels 1 to 6", Color::Hex(0x3b7dd8), Color::Hex(0xcde7ff));
}

void BuildNightLevelSelection() {
  GroupScreen("NIGHT LEVELS", "Levels 7 to 12", Color::Hex(0x070b1e), Color::Hex(0x2a3260));
}

}  // namespace scenes::classic
