#pragma once
// The player's driving keys: each action has two keys (by default the arrows and WASD;
// nitro has Space and none), kept in the settings store as key names under "Key.<Action>.1"
// and "Key.<Action>.2". A stored name that is missing, unknown or reserved reads as the
// default. The gamepad's controls are fixed.

#include <array>
#include <string>
#include <string_view>

#include "platform/input.h"

namespace key_bindings {

enum class Action { Throttle, Brake, SteerLeft, SteerRight, Nitro };
inline constexpr int kActionCount = 5;
inline constexpr int kSlots = 2;

/// The actions in the order the controls page lists them.
const std::array<Action, kActionCount>& Actions();
/// "Throttle", "Brake", "SteerLeft", "SteerRight", "Nitro" (the store's key names).
std::string_view ActionName(Action action);
/// "ACCELERATE", "BRAKE / REVERSE", ... as the controls page shows them.
std::string_view ActionCaption(Action action);

/// The key of a slot (0 or 1) now; None for an empty slot or an index out of range.
engine::KeyCode Key(Action action, int slot);
engine::KeyCode DefaultKey(Action action, int slot);
/// Either key of the action is held.
bool Held(Action action);
bool WentDown(Action action);
bool WentUp(Action action);

/// Keys a player may bind: not the back key, nor the window's own keys (F3, F11, F12).
bool IsBindable(engine::KeyCode key);
/// Puts `key` on the slot and saves. A key already on another slot moves here: that slot
/// takes this slot's old key, so no action loses its keys. False (nothing changes) for a
/// key that cannot be bound or a slot out of range.
bool Bind(Action action, int slot, engine::KeyCode key);
/// Every slot back to its default, saved.
void ResetToDefaults();
/// The store's key name of a slot: "Key.Throttle.1".
std::string StoreKey(Action action, int slot);

}  // namespace key_bindings
