/*
 * Answers typed look-ups by dotted path from one table merged out of two TOML files, the shipped
 * one as the base and the data directory's on top. The table lives in a single function-local
 * state that every getter reaches through Find, which loads the files on first use and again once
 * the data directory has changed. Text passes a size check (files only), then a nesting check,
 * then the parser; whatever fails is logged and contributes no keys. Getters return nothing for a
 * missing key and also warn when the type is wrong.
 */
#include "platform/config.h"

#include <toml++/toml.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/config_nesting.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/shipped_files.h"

namespace engine {
namespace {

constexpr const char* kFileName = "gearline.toml";
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;
// The real settings nest five levels at most; the parser recurses once per level.
constexpr std::size_t kMaxNesting = 32;

struct State {
  toml::table merged;
  bool loaded = false;
  bool fromText = false;
  std::string dataDir;  // the directory whose override was read
};

State& S() {
  static State state;
  return state;
}

// Keys of `over` replace those of `base`; tables merge key by key, anything else is replaced.
void Merge(toml::table& base, const toml::table& over) {
  for (auto&& [key, node] : over) {
    toml::node* mine = base.get(key);
    if (mine && mine->is_table() && node.is_table()) {
      Merge(*mine->as_table(), *node.as_table());
    } else {
      base.insert_or_assign(key, node);
    }
  }
}

std::optional<toml::table> ParseText(std::string_view text, const std::string& source) {
  // Must run before toml::parse, whose recursion it bounds. The scan gives up at 33, one past the
  // limit, so a result of exactly 32 still passes.
  if (TomlNestingDepth(text, kMaxNesting) > kMaxNesting) {
    Log::Warning("settings file ", source, " nests deeper than ", kMaxNesting,
                 " levels (keys, tables or arrays); its keys are not used");
    return std::nullopt;
  }
  try {
    return toml::parse(text, source);
  } catch (const toml::parse_error& e) {
    Log::Warning("settings file ", source, " is damaged (line ", e.source().begin.line, ": ",
                 e.description(), "); its keys are not used");
  }
  return std::nullopt;
}

std::optional<toml::table> ParseFile(const std::string& path, bool required) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    if (required) Log::Warning("settings file ", path, " is missing; built-in defaults apply");
    return std::nullopt;
  }
  // A failing file_size sets ec and is refused here too. A file of exactly 1048576 bytes is still
  // accepted.
  if (!std::filesystem::is_regular_file(path, ec) ||
      std::filesystem::file_size(path, ec) > kMaxFileBytes || ec) {
    Log::Warning("settings file ", path, " is not a regular file of sane size; it is not used");
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in.good() && !in.eof()) {
    Log::Warning("settings file ", path, " could not be read");
    return std::nullopt;
  }
  return ParseText(text.str(), path);
}

void LoadFiles() {
  State& s = S();
  s.merged = toml::table{};
  if (auto shipped = ParseFile(Config::ShippedPath(), true)) s.merged = std::move(*shipped);
  // Noted even when no override file exists, so Find does not read the files again at each
  // look-up.
  s.dataDir = Device::DataDirectory();
  if (auto over = ParseFile(Config::OverridePath(), false)) Merge(s.merged, *over);
  // Set even if neither file could be used: the warnings then appear once per load, not once per
  // look-up.
  s.loaded = true;
  s.fromText = false;
}

// The returned pointer points into the merged table and is valid only until the next load, so
// callers copy the value out at once. An empty path yields the root table, which lets Keys("")
// list the top-level names.
const toml::node* Find(std::string_view path) {
  State& s = S();
  if (!s.loaded || (!s.fromText && s.dataDir != Device::DataDirectory())) LoadFiles();
  if (path.empty()) return &s.merged;
  toml::node_view<const toml::node> view = std::as_const(s.merged).at_path(path);
  return view.node();
}

void WrongType(std::string_view path, const char* wanted) {
  Log::Warning("setting ", path, " is not ", wanted, "; its default applies");
}

}  // namespace

std::string Config::ShippedPath() {
  return (std::filesystem::path(ShippedFilesDirectory()) / kFileName).string();
}

std::string Config::OverridePath() {
  return (std::filesystem::path(Device::DataDirectory()) / kFileName).string();
}

void Config::Reload() { LoadFiles(); }

void Config::Forget() { S() = State{}; }

// Damaged defaults leave an empty base, yet the overrides are still merged; the result is false if
// either text failed. Setting fromText keeps Find from replacing the texts when the data directory
// changes.
bool Config::LoadFromText(std::string_view defaults, std::string_view overrides) {
  State& s = S();
  s.merged = toml::table{};
  bool ok = true;
  if (auto base = ParseText(defaults, "defaults"))
    s.merged = std::move(*base);
  else
    ok = false;
  if (!overrides.empty()) {
    if (auto over = ParseText(overrides, "overrides"))
      Merge(s.merged, *over);
    else
      ok = false;
  }
  s.loaded = true;
  s.fromText = true;
  return ok;
}

bool Config::Has(std::string_view path) { return Find(path) != nullptr; }

std::optional<std::string> Config::String(std::string_view path) {
  const toml::node* n = Find(path);
  if (!n) return std::nullopt;
  if (auto v = n->value<std::string>(); v && n->is_string()) return *v;
  WrongType(path, "a text");
  return std::nullopt;
}

std::optional<int64_t> Config::Int(std::string_view path) {
  const toml::node* n = Find(path);
  if (!n) return std::nullopt;
  if (n->is_integer()) return n->as_integer()->get();
  WrongType(path, "a whole number");
  return std::nullopt;
}

std::optional<double> Config::Float(std::string_view path) {
  const toml::node* n = Find(path);
  if (!n) return std::nullopt;
  if (n->is_floating_point()) return n->as_floating_point()->get();
  // Lets a setting written as 2 read as 2.0; Int does not take 2.0 in return.
  if (n->is_integer()) return static_cast<double>(n->as_integer()->get());
  WrongType(path, "a number");
  return std::nullopt;
}

std::optional<bool> Config::Bool(std::string_view path) {
  const toml::node* n = Find(path);
  if (!n) return std::nullopt;
  if (n->is_boolean()) return n->as_boolean()->get();
  WrongType(path, "true or false");
  return std::nullopt;
}

std::optional<std::vector<std::string>> Config::StringArray(std::string_view path) {
  const toml::node* n = Find(path);
  if (!n) return std::nullopt;
  const toml::array* a = n->as_array();
  std::vector<std::string> out;
  // A null `a` marks both failures, no array at all or one element that is not a text, and the
  // partly filled list is dropped. An empty array is valid and gives an empty list.
  if (a) {
    for (const toml::node& item : *a) {
      if (!item.is_string()) {
        a = nullptr;
        break;
      }
      out.push_back(item.as_string()->get());
    }
  }
  if (!a) {
    WrongType(path, "a list of texts");
    return std::nullopt;
  }
  return out;
}

std::vector<std::string> Config::Keys(std::string_view path) {
  std::vector<std::string> out;
  const toml::node* n = Find(path);
  if (const toml::table* t = n ? n->as_table() : nullptr)
    for (auto&& [key, value] : *t) out.emplace_back(key.str());
  return out;
}

}  // namespace engine
