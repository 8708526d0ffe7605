#pragma once
// Settings and account identifiers: the shipped defaults in config/gearline.toml, with a file
// of the same name in the data directory overriding single keys. Keys are dotted paths
// ("ads.sequences.4.rotation"). A damaged file is reported once and its keys are left out;
// a key of the wrong type reads as missing, with a warning.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Config {
 public:
  static std::optional<std::string> String(std::string_view path);
  static std::optional<int64_t> Int(std::string_view path);
  /// Also accepts an integer.
  static std::optional<double> Float(std::string_view path);
  static std::optional<bool> Bool(std::string_view path);
  /// Null when the key is missing or not an array of texts.
  static std::optional<std::vector<std::string>> StringArray(std::string_view path);
  /// The keys of a table, sorted; empty when the path is no table.
  static std::vector<std::string> Keys(std::string_view path);
  static bool Has(std::string_view path);

  static std::string String(std::string_view path, std::string fallback) {
    return String(path).value_or(std::move(fallback));
  }
  static double Float(std::string_view path, double fallback) {
    return Float(path).value_or(fallback);
  }
  static int64_t Int(std::string_view path, int64_t fallback) {
    return Int(path).value_or(fallback);
  }
  static bool Bool(std::string_view path, bool fallback) { return Bool(path).value_or(fallback); }

  /// Reads both files again (also done on first use and whenever the data directory changed).
  static void Reload();
  /// Forgets what was read (texts too): the files are read again on next use.
  static void Forget();
  /// Uses these texts instead of the files until the next Reload or Forget (tests).
  static bool LoadFromText(std::string_view defaults, std::string_view overrides = {});
  /// The shipped defaults file (beside an installed game, else in the source tree).
  static std::string ShippedPath();
  /// The override file in the data directory.
  static std::string OverridePath();
};

}  // namespace engine
