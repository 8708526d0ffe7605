#pragma once
// The engine's persistent settings store: integer, float and text values by key, kept in
// "prefs.txt" in the data directory across runs. Every change is written through at once
// (the file replaced atomically, the previous one kept as a backup), so nothing is lost when
// the app is killed; the game never asks for a write-out. When the file has damaged lines,
// the keys it lacks come from the backup (a key deleted by the last write may come back: the
// lesser loss), and that file is never kept as the backup.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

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
  /// A number that changes whenever what the store holds may have changed (a write, a
  /// delete, a reset), so a reader can keep what it derived from the store until then.
  static std::uint64_t Revision();

  using Value = std::variant<int, float, std::string>;
  using Table = std::map<std::string, Value, std::less<>>;
  /// What a settings file's bytes hold.
  struct Parsed {
    Table values;         // the good lines
    int damaged = 0;      // lines skipped, a missing header, a last line cut short
    bool usable = false;  // a settings file at all: the header or one good line
    // A last line without its line break that still reads: its value may have lost digits,
    // so it is used only when the backup has nothing better.
    std::optional<std::pair<std::string, Value>> cutShort;
  };
  /// Reads a settings file's text (any bytes); each damaged line is logged under `path`.
  static Parsed Parse(std::string_view text, std::string_view path);
  /// The file's text for a table, as every write stores it.
  static std::string Serialise(const Table& values);
};

}  // namespace engine
