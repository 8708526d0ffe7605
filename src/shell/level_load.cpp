/*
 * Gives the progress keys a first value, hides the locks of open levels and starts the chosen one.
 */
#include "shell/level_load.h"

#include "platform/log.h"
#include "platform/prefs_store.h"

using engine::PrefsStore;

LevelLoad::LevelLoad() { Expose("LevelSelection", &LevelLoad::LevelSelection); }

void LevelLoad::Start() {
  if (!PrefsStore::HasKey("LS")) PrefsStore::SetInt("LS", 0);
  if (!PrefsStore::HasKey("OL")) PrefsStore::SetInt("OL", 0);
  const int opened = PrefsStore::GetInt("OL");
  // With "OL" at 2, locks 0, 1 and 2 are hidden; the size check covers an "OL" past the last lock.
  for (size_t i = 0; i < locks.size() && static_cast<long>(i) <= opened; ++i)
    if (locks[i]) locks[i]->SetActive(false);
}

void LevelLoad::LevelSelection(int id) {
  engine::Log::Info("clicked ...", id);
  PrefsStore::SetInt("LS", id);
  engine::Log::Info("level selected .... ", PrefsStore::GetInt("LS"));
  engine::SceneManager::LoadScene(kLevelSceneIndex);
}
