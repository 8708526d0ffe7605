/*
 * Turns driving actions into keys and lets the player rebind them. Queries such as `Held` go
 * through `Key`, which serves a cached table and refills it from the settings store when the
 * store's revision has moved. `Bind` and `ResetToDefaults` write only to the store, so their
 * changes reach the queries through that revision.
 */
#include "driving/key_bindings.h"

#include <cstdint>
#include <string>

#include "platform/prefs_store.h"

namespace key_bindings {
namespace {

using engine::KeyCode;

struct ActionInfo {
  Action action;
  std::string_view name;
  std::string_view caption;
  KeyCode keys[kSlots];
};

// The rows have to stand in the order of the enum, because `Info` uses the action's value as the
// index: Nitro is 4 and reads the fifth row.
constexpr ActionInfo kInfo[kActionCount] = {
    {Action::Throttle, "Throttle", "ACCELERATE", {KeyCode::Up, KeyCode::W}},
    {Action::Brake, "Brake", "BRAKE / REVERSE", {KeyCode::Down, KeyCode::S}},
    {Action::SteerLeft, "SteerLeft", "STEER LEFT", {KeyCode::Left, KeyCode::A}},
    {Action::SteerRight, "SteerRight", "STEER RIGHT", {KeyCode::Right, KeyCode::D}},
    {Action::Nitro, "Nitro", "NITRO", {KeyCode::Space, KeyCode::None}},
};

const ActionInfo* Info(Action action) {
  int i = static_cast<int>(action);
  return i >= 0 && i < kActionCount ? &kInfo[i] : nullptr;
}

bool ValidSlot(int slot) { return slot >= 0 && slot < kSlots; }

// The stored key of a slot: "None" is an empty slot the player made; anything unreadable
// falls back to the default.
KeyCode Stored(Action action, int slot) {
  const ActionInfo* info = Info(action);
  if (!info || !ValidSlot(slot)) return KeyCode::None;
  std::string name = engine::PrefsStore::GetString(StoreKey(action, slot));
  // This has to come before the `IsBindable` test, which refuses None: without it a slot the
  // player emptied would get its default key back.
  if (name == "None") return KeyCode::None;
  KeyCode key = engine::KeyCodeFromName(name);
  return IsBindable(key) ? key : info->keys[slot];
}

void Store(Action action, int slot, KeyCode key) {
  engine::PrefsStore::SetString(StoreKey(action, slot), engine::KeyCodeName(key));
}

}  // namespace

const std::array<Action, kActionCount>& Actions() {
  static constexpr std::array<Action, kActionCount> all = {
      Action::Throttle, Action::Brake, Action::SteerLeft, Action::SteerRight, Action::Nitro};
  return all;
}

std::string_view ActionName(Action action) {
  const ActionInfo* info = Info(action);
  return info ? info->name : std::string_view{};
}

std::string_view ActionCaption(Action action) {
  const ActionInfo* info = Info(action);
  return info ? info->caption : std::string_view{};
}

// These strings are the saved format: changing an action's name or the numbering would leave the
// player's stored keys unread, and the defaults would return.
std::string StoreKey(Action action, int slot) {
  return "Key." + std::string(ActionName(action)) + "." + std::to_string(slot + 1);
}

KeyCode DefaultKey(Action action, int slot) {
  const ActionInfo* info = Info(action);
  return info && ValidSlot(slot) ? info->keys[slot] : KeyCode::None;
}

// The keys as stored, read once for each change of the settings store rather than on every
// physics step: the car asks for them several times a step.
struct Bound {
  std::uint64_t revision = 0;
  bool read = false;
  KeyCode keys[kActionCount][kSlots] = {};
};

KeyCode Key(Action action, int slot) {
  const int a = static_cast<int>(action);
  if (a < 0 || a >= kActionCount || !ValidSlot(slot)) return KeyCode::None;
  static Bound bound;
  const std::uint64_t now = engine::PrefsStore::Revision();
  // The `read` flag forces the first fill, since a store revision of 0 would otherwise match the
  // initial value and leave every key None.
  if (!bound.read || bound.revision != now) {
    for (Action each : Actions())
      for (int s = 0; s < kSlots; ++s) bound.keys[static_cast<int>(each)][s] = Stored(each, s);
    bound.revision = engine::PrefsStore::Revision();  // reading may have opened the store
    bound.read = true;
  }
  return bound.keys[a][slot];
}

bool Held(Action action) {
  for (int s = 0; s < kSlots; ++s)
    if (KeyCode k = Key(action, s); k != KeyCode::None && engine::Input::GetKey(k)) return true;
  return false;
}

// Each key counts by itself: pressing the second key while the first is held reports true again.
bool WentDown(Action action) {
  for (int s = 0; s < kSlots; ++s)
    if (KeyCode k = Key(action, s); k != KeyCode::None && engine::Input::GetKeyDown(k)) return true;
  return false;
}

// Letting go of one key reports true even while the action's other key is still down, when `Held`
// is true as well.
bool WentUp(Action action) {
  for (int s = 0; s < kSlots; ++s)
    if (KeyCode k = Key(action, s); k != KeyCode::None && engine::Input::GetKeyUp(k)) return true;
  return false;
}

bool IsBindable(KeyCode key) {
  switch (key) {
    case KeyCode::None:
    case KeyCode::Count:
    case KeyCode::Escape:
    case KeyCode::F3:
    case KeyCode::F11:
    case KeyCode::F12:
      return false;
    default:
      // Rejects numbers outside the enum, which a cast could produce.
      return static_cast<int>(key) > 0 && static_cast<int>(key) < static_cast<int>(KeyCode::Count);
  }
}

// The old key is read before anything is written, because the slot that loses `key` receives it.
// With the defaults, binding Up to the first Brake slot gives Down to the first Throttle slot,
// then Up to Brake. If the target slot was empty, the other slot becomes empty and is stored as
// "None".
bool Bind(Action action, int slot, KeyCode key) {
  if (!Info(action) || !ValidSlot(slot) || !IsBindable(key)) return false;
  KeyCode old = Key(action, slot);
  if (old == key) return true;
  for (Action other : Actions())
    for (int s = 0; s < kSlots; ++s)
      if ((other != action || s != slot) && Key(other, s) == key) Store(other, s, old);
  Store(action, slot, key);
  return true;
}

void ResetToDefaults() {
  // Deleting the entries, rather than writing the default names, makes `Stored` fall back to the
  // table above.
  for (Action a : Actions())
    for (int s = 0; s < kSlots; ++s) engine::PrefsStore::DeleteKey(StoreKey(a, s));
}

}  // namespace key_bindings
