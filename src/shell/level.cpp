#include "shell/level.h"

#include "platform/prefs_store.h"

// "LS" grows with every next-level press and has no upper bound: past the last level
// object nothing is shown.
void Level::Start() {
  const int chosen = engine::PrefsStore::GetInt("LS");
  if (chosen < 0 || static_cast<size_t>(chosen) >= levels.size()) return;
  if (const engine::Ref<engine::GameObject>& level = levels[size_t(chosen)]) level->SetActive(true);
}
