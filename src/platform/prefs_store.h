#pragma once
// The engine's persistent settings store: integer, float and text values by key, kept in
// "prefs.txt" in the data directory across runs. Every change is written through at once
// (the file replaced atomically, the previous one kept as a backup), so nothing is lost when
// the app is killed; the game never asks for a write-out.

#include <string>
#include <string_view>

namespace engine {

class PrefsStore {
 public:
  static constexpr std::string_view kFileName = "prefs.txt";

  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);

  /// A missing key, or one that holds another type, gives the default.
  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});

  static bool HasKey(std::string_view key);
  enum class Type { Missing, Int, Float, String };
  static Type TypeOf(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  static std::string FilePath();

  /// Forgets what is in memory, so the next operation reads the file again (a fresh run).
  static void Reset();
};

}  // namespace engine
