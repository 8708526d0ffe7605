#pragma once
// The settings the platform services read: the shipped defaults in config/gearline.toml,
// with a file of the same name in the data directory overriding single keys. Keys are dotted
// paths ("playgames.leaderboard_id"). A damaged file is reported and its keys are left out; a
// key of the wrong type reads as missing, with a warning.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PlayGamesConfig {
 public:
  static constexpr std::string_view kFileName = "gearline.toml";

  static std::optional<std::string> String(std::string_view path);
  static std::optional<bool> Bool(std::string_view path);
  /// Null when the key is missing or not an array of texts.
  static std::optional<std::vector<std::string>> StringArray(std::string_view path);
  /// An array of tables, each read as its text fields (other fields are left out).
  static std::vector<std::map<std::string, std::string>> TableArray(std::string_view path);

  static std::string String(std::string_view path, std::string fallback) {
    return String(path).value_or(std::move(fallback));
  }
  static bool Bool(std::string_view path, bool fallback) { return Bool(path).value_or(fallback); }

  /// Reads both files again (also done on first use and whenever the data directory changed).
  static void Reload();
  /// Uses these texts instead of the files until the next Reload (tests). False when one
  /// of them does not parse (its keys are then left out).
  static bool LoadFromText(std::string_view defaults, std::string_view overrides = {});
  static std::string ShippedPath();
  static std::string OverridePath();
};

}  // namespace engine
