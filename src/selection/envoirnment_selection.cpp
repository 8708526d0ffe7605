/*
 * Stores the day or night choice in the settings and swaps panels through the LevelSelection
 * component on the same object. LevelSelection::Update reads the stored choice again each frame to
 * decide which lock overlays to refresh. The music mute is polled from the settings too, by a
 * helper that LevelSelection shares.
 */
#include "selection/envoirnment_selection.h"

#include "menu/scene_loader.h"
#include "platform/audio.h"
#include "platform/prefs_store.h"
#include "selection/level_selection.h"

using engine::PrefsStore;

namespace {

void ShowPanel(const engine::Ref<engine::GameObject>& panel, bool on) {
  if (panel) panel->SetActive(on);
}

}  // namespace

void MuteSceneMusic(const engine::Ref<engine::GameObject>& camera) {
  if (!camera) return;
  // The comparison is assigned either way, so the source sounds again once the key holds anything
  // but 1.
  if (auto* source = camera->GetComponent<engine::AudioSource>())
    source->mute = PrefsStore::GetInt("Music") == 1;
}

EnvoirnmentSelection::EnvoirnmentSelection() {
  Expose("Day", &EnvoirnmentSelection::Day);
  Expose("Night", &EnvoirnmentSelection::Night);
  Expose("Back", &EnvoirnmentSelection::Back);
}

void EnvoirnmentSelection::Update() { MuteSceneMusic(mainCamera); }

void EnvoirnmentSelection::Day() {
  PrefsStore::SetInt("Envoirnment", 1);
  // Without a LevelSelection on this object the choice is still stored, but no panel changes.
  if (auto* levels = gameObject().GetComponent<LevelSelection>()) {
    ShowPanel(levels->daylevelsPanel, true);
    ShowPanel(levels->nightLevelsPanel, false);
    ShowPanel(levels->environmentPanel, false);
  }
}

void EnvoirnmentSelection::Night() {
  PrefsStore::SetInt("Envoirnment", 0);
  if (auto* levels = gameObject().GetComponent<LevelSelection>()) {
    ShowPanel(levels->daylevelsPanel, false);
    ShowPanel(levels->nightLevelsPanel, true);
    ShowPanel(levels->environmentPanel, false);
  }
}

void EnvoirnmentSelection::Back() { engine::SceneManager::LoadScene("AnimalSelection"); }

engine::Routine EnvoirnmentSelection::Load(std::string levelName) {
  return LoadWithBusyIndicator(std::move(levelName));
}
