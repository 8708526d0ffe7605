#pragma once
// The keys the game keeps directly in the engine's settings store (PrefsStore), with their
// types; who writes and reads each is noted beside it. All are integers except "Restart".

#include <string>

namespace PrefsKeys {

inline constexpr const char* CarControl = "CarControl";      // settings bus-control choice; unread
inline constexpr const char* GPGLoggedIn = "GPGLoggedIn";    // 1 after a successful sign-in
inline constexpr const char* Envoirnment = "Envoirnment";    // 1 day, 0 night
inline constexpr const char* Index = "index";                // read only
inline constexpr const char* Music = "Music";                // read only
inline constexpr const char* Sound = "Sound";                // read only
inline constexpr const char* LevelD = "LevelD";              // day level button 1 to 24
inline constexpr const char* LevelN = "LevelN";              // night level button 1 to 24
inline constexpr const char* GunWindowInt = "GunWindowInt";  // the shown bus index
inline constexpr const char* CurrentWeapon = "CurrentWeapon";
inline constexpr const char* LS = "LS";            // simple level select: chosen level
inline constexpr const char* OL = "OL";            // simple level select: open levels
inline constexpr const char* Level = "Level";      // read only
inline constexpr const char* Restart = "Restart";  // string: scene to reload; read only
inline constexpr const char* Ghost = "Ghost";      // settings: 0 hides the ghost; shown otherwise

inline constexpr int kAnimalGroups = 4;   // k of "Animal" k "DayL" n: 0 to 3
inline constexpr int kAnimalLevels = 23;  // n: 1 to 23
inline constexpr int kGunsFirst = 1;      // "GunPurchased1" to "GunPurchased6"
inline constexpr int kGunsLast = 6;

/// "Animal" k "DayL" n, for example "Animal0DayL1".
inline std::string AnimalDayLevel(int group, int level) {
  return "Animal" + std::to_string(group) + "DayL" + std::to_string(level);
}
/// "Animal" k "NightL" n.
inline std::string AnimalNightLevel(int group, int level) {
  return "Animal" + std::to_string(group) + "NightL" + std::to_string(level);
}
/// "GunPurchased1" to "GunPurchased6".
inline std::string GunPurchased(int gun) { return "GunPurchased" + std::to_string(gun); }

/// "BestTime_Mode" m "_Level" n (float seconds, level n as shown, from 1): the best finish
/// time of that level, written by the HUD's readout when a run beats it.
inline std::string BestTime(int mode, int level) {
  return "BestTime_Mode" + std::to_string(mode) + "_Level" + std::to_string(level);
}

}  // namespace PrefsKeys
