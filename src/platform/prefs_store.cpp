/*
 * Keeps typed settings in one in-memory table that mirrors a line-based text file. Each operation
 * on a key first goes through Opened, which reads the file when nothing is loaded or the data
 * directory has changed, and repairs gaps from the backup. Put and the deletes change the table
 * and then call Persist, which rewrites the whole file and raises the revision number. Parse and
 * Serialise are the two halves of the format and must change together. `primaryGood` links reading
 * to writing: it decides whether the file on disk may replace the backup.
 */
#include "platform/prefs_store.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <type_traits>
#include <variant>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/save_store.h"
#include "platform/store_file.h"

namespace engine {
namespace {

// A first line kHeader, then one line per key: "i<TAB>key<TAB>value" (i int, f float,
// s text); backslash, tab and line breaks inside keys and texts are escaped as \\ \t \n \r.
// The header tells a store emptied on purpose from a file cut short.
constexpr std::string_view kHeader = "# gearline settings 1";
using Value = PrefsStore::Value;

struct PrefsState {
  bool open = false;
  std::string dir;
  PrefsStore::Table values;
  bool primaryGood = false;  // the file on disk may become the backup
};

PrefsState& State() {
  static PrefsState state;
  return state;
}

// After this no raw tab or line break is left in a key or text, which is what lets Parse split on
// them. The backslash must be escaped too, or a text holding backslash and t would come back as a
// tab.
std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      char n = text[++i];
      // An unknown escape gives the character itself, which is also how a doubled backslash
      // becomes one. A lone backslash at the very end is kept as it is.
      out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string PrefsStore::Serialise(const Table& values) {
  std::string out(kHeader);
  out += '\n';
  char buf[32];
  for (const auto& [key, value] : values) {
    if (const int* i = std::get_if<int>(&value)) {
      out += "i\t" + Escape(key) + "\t";
      // to_chars writes no terminating zero, so the returned end pointer marks how much of the
      // buffer to append.
      out.append(buf, std::to_chars(buf, buf + sizeof buf, *i).ptr);
    } else if (const float* f = std::get_if<float>(&value)) {
      // Shortest text that reads back as the same float.
      out += "f\t" + Escape(key) + "\t";
      out.append(buf, std::to_chars(buf, buf + sizeof buf, *f).ptr);
    } else {
      out += "s\t" + Escape(key) + "\t" + Escape(std::get<std::string>(value));
    }
    out += '\n';
  }
  return out;
}

namespace {

// Accepts the text only when the whole of it is one number: "12x" and "" fail. from_chars also
// reads "inf" and "nan", so floats need the extra finite test. On a failed conversion `out` keeps
// its earlier value.
template <typename T>
bool ParseNumber(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto res = std::from_chars(text.data(), end, out);
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(out)) return false;
  }
  return res.ec == std::errc() && res.ptr == end && !text.empty();
}

// One "t<TAB>key<TAB>value" line; false when it is damaged.
bool ParseLine(std::string_view line, std::string& key, Value& value) {
  size_t tab1 = line.find('\t');
  size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
  // The type is one letter, so the first tab must sit at index 1. In "i<TAB>level<TAB>12" the tabs
  // are at 1 and 7, the key is the five characters from index 2, and the value is "12".
  if (tab1 != 1 || tab2 == std::string_view::npos) return false;
  std::string_view raw = line.substr(tab2 + 1);
  int i = 0;
  float f = 0;
  if (line[0] == 'i' && ParseNumber(raw, i))
    value = i;
  else if (line[0] == 'f' && ParseNumber(raw, f))
    value = f;
  else if (line[0] == 's')
    value = Unescape(raw);
  else
    return false;
  key = Unescape(line.substr(tab1 + 1, tab2 - tab1 - 1));
  return true;
}

}  // namespace

PrefsStore::Parsed PrefsStore::Parse(std::string_view text, std::string_view path) {
  Parsed out;
  int taken = 0;
  bool headed =
      text.starts_with(kHeader) && (text.size() == kHeader.size() || text[kHeader.size()] == '\n');
  if (headed && text.size() == kHeader.size()) {
    Log::Warning("settings file ", path, ": the header has no line break: the file was cut short");
    ++out.damaged;
  }
  if (headed) {
    // The header may be the entire text, with no line break after it; the min keeps the prefix
    // from running past the end.
    text.remove_prefix(std::min(text.size(), kHeader.size() + 1));
  } else if (!text.empty()) {
    Log::Warning("settings file ", path, ": the header line \"", kHeader, "\" is missing");
    ++out.damaged;
  }
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Tolerates a file saved with CRLF line ends. A carriage return that belongs to a text is
    // stored escaped, so none is lost here.
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) continue;
    std::string key;
    Value value;
    if (!ParseLine(line, key, value)) {
      Log::Warning("settings file ", path, ": damaged line \"", LogExcerpt(line), "\" skipped");
      // The line parses, but "i<TAB>coins<TAB>12" may be what is left of 1250, so it goes to
      // `cutShort` instead of among the good values.
      ++out.damaged;
    } else if (end == std::string_view::npos) {
      // Every write ends its last line: this one was cut, perhaps inside its value.
      Log::Warning("settings file ", path, ": the last line \"", LogExcerpt(line),
                   "\" has no line break: the file was cut short");
      ++out.damaged;
      out.cutShort.emplace(std::move(key), std::move(value));
    } else {
      // When a key occurs twice, the later line wins.
      out.values[std::move(key)] = std::move(value);
      ++taken;
    }
  }
  // A header with no keys counts as usable, so a store emptied by DeleteAll does not bring its
  // backup back.
  out.usable = headed || taken > 0 || out.cutShort;
  return out;
}

namespace {

// A missing and an unreadable file both give an empty, unusable Parsed; `result` is what tells
// them apart for the caller.
PrefsStore::Parsed ReadPrefsFile(const std::string& path, StoreFileRead& result) {
  std::string contents;
  std::string why;
  result = ReadStoreFile(path, contents, why);
  if (result == StoreFileRead::Unusable) {
    Log::Warning("cannot read the settings file ", path, ": ", why);
    return {};
  }
  if (result == StoreFileRead::Missing) return {};
  return PrefsStore::Parse(contents, path);
}

// Returns the loaded state, reading from disk when needed. A clean primary file is used alone. An
// unusable one is replaced by the backup's values, and a partly damaged one keeps its good lines
// and takes just the absent keys from the backup. Nothing is written here: the repaired table
// reaches the disk with the next change.
PrefsState& Opened() {
  PrefsState& s = State();
  if (s.open && s.dir == Device::DataDirectory()) return s;
  s.open = true;
  s.dir = Device::DataDirectory();
  std::string path = PrefsStore::FilePath();
  StoreFileRead primaryRead;
  PrefsStore::Parsed primary = ReadPrefsFile(path, primaryRead);
  s.values = std::move(primary.values);
  // False for a missing file too, so a lost primary also leads to the backup.
  s.primaryGood = primaryRead == StoreFileRead::Read && primary.usable && primary.damaged == 0;
  if (s.primaryGood) return s;

  std::string backupPath = path + std::string(SaveStore::kBackupSuffix);
  StoreFileRead backupRead;
  PrefsStore::Parsed backup = ReadPrefsFile(backupPath, backupRead);
  if (!primary.usable) {
    s.values = std::move(backup.values);
    if (backup.usable) {
      Log::Warning("the settings file ", path,
                   primaryRead == StoreFileRead::Missing ? " is missing" : " is damaged",
                   "; read its backup ", backupPath);
    } else if (primaryRead != StoreFileRead::Missing) {
      Log::Warning("the settings file ", path,
                   " is damaged and has no usable backup; the settings start from their "
                   "defaults");
    }
    return s;
  }
  std::vector<std::string> taken;
  for (auto& [key, value] : backup.values) {
    // The primary's good lines are newer than the backup, so they are never overwritten.
    if (s.values.contains(key)) continue;
    taken.push_back(key);
    s.values.emplace(key, std::move(value));
  }
  // Comes after the backup merge on purpose: a whole older value is preferred to a newer one that
  // may have lost digits.
  if (primary.cutShort && !s.values.contains(primary.cutShort->first)) {
    s.values.insert(std::move(*primary.cutShort));
  }
  std::string found = taken.empty()
                          ? (backup.usable ? "its backup " + backupPath + " adds no key"
                                           : "there is no usable backup " + backupPath)
                          : "took " + LogKeyList(taken) + " from its backup " + backupPath;
  Log::Warning("the settings file ", path, " has ", primary.damaged, " damaged lines; ", found,
               "; the next write rewrites the file and keeps the backup as it is");
  return s;
}

// Never goes back, not even at a reset, so a number read before a reset never matches again.
std::uint64_t revision = 0;

void Persist(PrefsState& s) {
  // Raised before the write and regardless of its outcome, because the table in memory has already
  // changed.
  ++revision;
  std::string path = PrefsStore::FilePath();
  // A backup path is passed only when the file on disk is known to be good, so a damaged file does
  // not push out the older good copy.
  std::string backup = s.primaryGood ? path + std::string(SaveStore::kBackupSuffix) : "";
  std::string error;
  if (!ReplaceFileAtomically(path, PrefsStore::Serialise(s.values), backup, error)) {
    Log::Warning("cannot write the settings file ", path, ": ", error);
    // The change stays in memory, and since each write stores the whole table, the next successful
    // one includes it.
    return;
  }
  s.primaryGood = true;
}

void Put(std::string_view key, Value value) {
  PrefsState& s = Opened();
  auto it = s.values.find(key);
  if (it != s.values.end()) {
    // An unchanged value costs no write and no new revision. The comparison covers the type as
    // well, so int 1 and float 1 differ and the key changes type.
    if (it->second == value) return;
    it->second = std::move(value);
  } else {
    s.values.emplace(std::string(key), std::move(value));
  }
  Persist(s);
}

template <typename T>
T Get(std::string_view key, T defaultValue) {
  PrefsState& s = Opened();
  auto it = s.values.find(key);
  if (it == s.values.end()) return defaultValue;
  // The stored type must match exactly: an int read through GetFloat gives the default, not a
  // converted number.
  const T* v = std::get_if<T>(&it->second);
  return v ? *v : defaultValue;
}

}  // namespace

void PrefsStore::SetInt(std::string_view key, int value) { Put(key, value); }
void PrefsStore::SetFloat(std::string_view key, float value) { Put(key, value); }
void PrefsStore::SetString(std::string_view key, std::string_view value) {
  Put(key, std::string(value));
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) { return Get(key, defaultValue); }
float PrefsStore::GetFloat(std::string_view key, float defaultValue) {
  return Get(key, defaultValue);
}
std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) {
  return Get(key, std::string(defaultValue));
}

bool PrefsStore::HasKey(std::string_view key) { return Opened().values.contains(key); }

PrefsStore::Type PrefsStore::TypeOf(std::string_view key) {
  PrefsState& s = Opened();
  auto it = s.values.find(key);
  if (it == s.values.end()) return Type::Missing;
  // The cases follow the order of alternatives in Value; reordering that variant means changing
  // these too.
  switch (it->second.index()) {
    case 0:
      return Type::Int;
    case 1:
      return Type::Float;
    default:
      return Type::String;
  }
}

void PrefsStore::DeleteKey(std::string_view key) {
  PrefsState& s = Opened();
  auto it = s.values.find(key);
  if (it == s.values.end()) return;
  s.values.erase(it);
  Persist(s);
}

void PrefsStore::DeleteAll() {
  PrefsState& s = Opened();
  if (s.values.empty()) return;
  s.values.clear();
  Persist(s);
}

std::string PrefsStore::FilePath() {
  return Device::DataDirectory() + "/" + std::string(kFileName);
}

// Touches memory only; the file stays, and the next operation loads it again.
void PrefsStore::Reset() {
  State() = PrefsState{};
  ++revision;
}

std::uint64_t PrefsStore::Revision() { return revision; }

}  // namespace engine
