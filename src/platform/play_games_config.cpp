/*
 * Answers typed lookups of dotted setting paths from one merged TOML table held for the whole
 * process. The typed getters go through Find, which loads the two files on first use or once the
 * data directory has changed, then returns a pointer to a node inside the table. A missing key
 * reads as empty without a word, while one of the wrong type also logs a warning. LoadFromText
 * fills the same table from strings and turns the directory check off until Reload. A load
 * replaces the table, so a node pointer must not be kept across one.
 */
#include "platform/play_games_config.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <toml++/toml.h>
#include <utility>

#include "platform/device.h"
#include "platform/log.h"

namespace engine {
namespace {

// A settings file is a few kilobytes; anything far larger is not ours.
constexpr off_t kMaxFileSize = 1 << 20;

// `dataDir` is the directory the override was last looked for in. It means nothing while
// `fromText` is set, because Find then skips the comparison.
struct State {
  bool loaded = false;
  bool fromText = false;
  std::string dataDir;
  toml::table merged;
};

State& S() {
  static State state;
  return state;
}

std::optional<toml::table> ParseText(std::string_view text, std::string_view source) {
  try {
    return toml::parse(text, source);
  } catch (const toml::parse_error& e) {
    Log::Warning("settings file ", source, " is damaged (", e.description(), " at line ",
                 e.source().begin.line, "); its keys are left out");
    return std::nullopt;
  }
}

std::optional<toml::table> ParseFile(const std::string& path, bool mustExist) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (mustExist) Log::Warning("settings file ", path, " is missing; built-in defaults apply");
    return std::nullopt;
  }
  // Checked before any byte is read, so an oversized file never reaches memory; one of exactly
  // 1048576 bytes still passes.
  if (!S_ISREG(st.st_mode) || st.st_size > kMaxFileSize) {
    Log::Warning("settings file ", path, " is not a regular file of sane size; ignored");
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A failed open sets the fail bit without the end-of-file bit, which lands here.
  if (!in.good() && !in.eof()) {
    Log::Warning("cannot read the settings file ", path);
    return std::nullopt;
  }
  return ParseText(text, path);
}

// Keys of `over` replace those of `base`; tables merge key by key.
void Merge(toml::table& base, const toml::table& over) {
  for (auto&& [key, node] : over) {
    // Looking up a key on a toml table inserts nothing, so an absent key gives null and takes the
    // insert branch. With base {a={x=1,y=2}} and over {a={y=3}} the result is {a={x=1,y=3}};
    // arrays are replaced whole.
    toml::table* baseChild = base[key].as_table();
    if (baseChild && node.is_table()) {
      Merge(*baseChild, *node.as_table());
    } else {
      base.insert_or_assign(key, node);
    }
  }
}

void LoadFiles() {
  State& s = S();
  s.merged = toml::table{};
  if (auto shipped = ParseFile(PlayGamesConfig::ShippedPath(), true)) s.merged = std::move(*shipped);
  // Recorded even when no override file exists; otherwise Find would see a changed directory and
  // reload on each lookup.
  s.dataDir = Device::DataDirectory();
  if (auto over = ParseFile(PlayGamesConfig::OverridePath(), false)) Merge(s.merged, *over);
  s.loaded = true;
  s.fromText = false;
}

const toml::node* Find(std::string_view path) {
  State& s = S();
  if (!s.loaded || (!s.fromText && s.dataDir != Device::DataDirectory())) LoadFiles();
  return std::as_const(s.merged).at_path(path).node();
}

void WrongType(std::string_view path, const char* wanted) {
  Log::Warning("setting ", path, " is not ", wanted, "; its default applies");
}

}  // namespace

std::optional<std::string> PlayGamesConfig::String(std::string_view path) {
  const toml::node* node = Find(path);
  if (!node) return std::nullopt;
  if (auto v = node->value<std::string>(); v && node->is_string()) return *v;
  WrongType(path, "a text");
  return std::nullopt;
}

std::optional<bool> PlayGamesConfig::Bool(std::string_view path) {
  const toml::node* node = Find(path);
  if (!node) return std::nullopt;
  if (node->is_boolean()) return node->as_boolean()->get();
  WrongType(path, "true or false");
  return std::nullopt;
}

std::optional<std::vector<std::string>> PlayGamesConfig::StringArray(std::string_view path) {
  const toml::node* node = Find(path);
  if (!node) return std::nullopt;
  const toml::array* array = node->as_array();
  std::vector<std::string> out;
  if (array) {
    for (const toml::node& item : *array) {
      if (!item.is_string()) {
        // Clearing the pointer sends a mixed list to the failure branch below, so one wrong
        // element rejects the whole list. An empty array passes and gives an empty vector, not
        // null.
        array = nullptr;
        break;
      }
      out.push_back(item.as_string()->get());
    }
  }
  if (!array) {
    WrongType(path, "a list of texts");
    return std::nullopt;
  }
  return out;
}

std::vector<std::map<std::string, std::string>> PlayGamesConfig::TableArray(std::string_view path) {
  std::vector<std::map<std::string, std::string>> out;
  const toml::node* node = Find(path);
  if (!node) return out;
  const toml::array* array = node->as_array();
  if (!array) {
    WrongType(path, "a list of tables");
    return out;
  }
  for (const toml::node& item : *array) {
    const toml::table* table = item.as_table();
    if (!table) {
      WrongType(path, "a list of tables");
      // Unlike StringArray, a bad element costs just itself; the tables around it are kept.
      continue;
    }
    std::map<std::string, std::string>& fields = out.emplace_back();
    for (auto&& [key, value] : *table)
      if (value.is_string()) fields[std::string(key.str())] = value.as_string()->get();
  }
  return out;
}

void PlayGamesConfig::Reload() { LoadFiles(); }

// The two texts fail independently: with damaged defaults the overrides still apply, onto an empty
// table. Nothing from an earlier load survives.
bool PlayGamesConfig::LoadFromText(std::string_view defaults, std::string_view overrides) {
  State& s = S();
  s.merged = toml::table{};
  bool ok = true;
  if (auto base = ParseText(defaults, "defaults")) {
    s.merged = std::move(*base);
  } else {
    ok = false;
  }
  if (!overrides.empty()) {
    if (auto over = ParseText(overrides, "overrides")) {
      Merge(s.merged, *over);
    } else {
      ok = false;
    }
  }
  s.loaded = true;
  s.fromText = true;
  return ok;
}

std::string PlayGamesConfig::ShippedPath() {
  return (std::filesystem::path(GEARLINE_SOURCE_DIR) / "config" / kFileName).string();
}

std::string PlayGamesConfig::OverridePath() {
  return (std::filesystem::path(Device::DataDirectory()) / kFileName).string();
}

}  // namespace engine
