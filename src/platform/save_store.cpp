/*
 * Keeps the saved settings as an ordered table of typed key/value entries in memory, read from one
 * line of text in the data directory and written back as a whole. Getters, setters and Flush go
 * through Opened, which reads the file on first use and again when the data directory changes.
 * Setters change only the table, and a getter adds its default for an absent key; nothing reaches
 * the disk until Flush. Open fills what a damaged or missing file lacks from the backup, and
 * primaryGood then decides whether the file on disk may replace that backup at the next write.
 */
#include "platform/save_store.h"

#include <strings.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "platform/device.h"
#include "platform/log.h"

namespace engine {
namespace {

// A line with two entries reads: coins : 12 : System.Int32 ; muted : False : System.Boolean. The
// spaces belong to the separators. AppendEscaped puts a backslash before each ':' and ';' of a key
// or string value, so neither separator can turn up inside one.
constexpr std::string_view kEntrySeparator = " ; ";
constexpr std::string_view kPartSeparator = " : ";
// Third part of an entry, compared exactly by ConvertValue: with a changed spelling, entries in
// existing files would be skipped as an unknown type.
constexpr std::string_view kIntType = "System.Int32";
constexpr std::string_view kFloatType = "System.Single";
constexpr std::string_view kBoolType = "System.Boolean";
constexpr std::string_view kStringType = "System.String";

// is_transparent, together with std::equal_to<>, lets the index be searched with a string_view
// without building a std::string for each lookup.
struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

// entries holds the values in the order they are written; index maps a key to its position there.
// Entries are never removed singly, so positions stay valid, but the two must change together,
// through Put or TakeEntries. Parse also uses a local one as a scratch table.
struct StoreState {
  bool open = false;
  std::string dir;  // the data directory the table was read from
  std::vector<SaveStore::Entry> entries;
  std::unordered_map<std::string, size_t, KeyHash, std::equal_to<>> index;
  bool changed = false;
  // "a.bin" on disk is known to be good (read or written by us), so it may become the
  // backup; a damaged one is never copied over the last good backup.
  bool primaryGood = false;
  std::string line;  // reused by Flush
  bool readOnly = false;
  std::function<void()> writeObserver;
  // The backup's entries, read once the first key of another type needs them.
  std::optional<std::vector<SaveStore::Entry>> backupEntries;
};

// Built on first call, so the store can be used while other static objects are still being
// initialised.
StoreState& State() {
  static StoreState state;
  return state;
}

// The cases follow the order of the alternatives in SaveStore::Value, as do those in
// AppendValueText; reordering the variant means changing both.
std::string_view TypeName(const SaveStore::Value& value) {
  switch (value.index()) {
    case 0:
      return kIntType;
    case 1:
      return kFloatType;
    case 2:
      return kBoolType;
    default:
      return kStringType;
  }
}

// Leaves start on the separator itself, so the character is copied with the next run: "a:b" gives
// "a", a backslash, then ":b". Backslashes already in the text are not doubled; AppendUnescaped
// takes away exactly one before each ':' or ';', which restores them.
void AppendEscaped(std::string& out, std::string_view text) {
  // Runs without a separator are copied whole: keys and values rarely hold one.
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != ':' && text[i] != ';') continue;
    out.append(text.substr(start, i - start)).push_back('\\');
    start = i;
  }
  out.append(text.substr(start));
}

// Builds a new string rather than replacing in place, which would move the tail once per
// match and take quadratic time on a long text full of matches.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  // `from` must not be empty, or start would never advance. LocalePoint guarantees this by
  // returning null for an empty separator.
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  size_t at;
  while ((at = text.find(from, start)) != std::string_view::npos) {
    out.append(text.substr(start, at - start)).append(to);
    start = at + from.size();
  }
  out.append(text.substr(start));
  return out;
}

// "\:" to ":" and "\;" to ";" in one pass. The same as the two passes of the format ("\:"
// first, then "\;"): removing the backslash of a "\:" can neither make nor break a "\;".
void AppendUnescaped(std::string& out, std::string_view text) {
  size_t start = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '\\' || (text[i + 1] != ':' && text[i + 1] != ';')) continue;
    out.append(text.substr(start, i - start));
    start = ++i;  // the ':' or ';' starts the next run
  }
  out.append(text.substr(start));
}

// The decimal separator of the current locale when it is not ".", else null.
const char* LocalePoint() {
  // The string belongs to the C library and a later setlocale or localeconv may overwrite it, so
  // callers fetch it for one operation and don't store it.
  const char* point = std::localeconv()->decimal_point;
  return point && *point && std::strcmp(point, ".") != 0 ? point : nullptr;
}

// to_chars ignores the locale and writes ".", so the locale's separator is put in afterwards.
// Seven significant digits give "0.1" for 0.1f and "1.234568e+07" for 12345678; the longest result
// fits easily in the buffer.
void AppendFloat(std::string& out, float value, const char* localePoint) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 7);
  std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
  size_t dot = localePoint ? text.find('.') : std::string_view::npos;
  if (dot == std::string_view::npos) {
    out.append(text);
    return;
  }
  out.append(text.substr(0, dot)).append(localePoint).append(text.substr(dot + 1));
}

void AppendValueText(std::string& out, const SaveStore::Value& value, const char* localePoint) {
  char buf[32];
  switch (value.index()) {
    case 0: {
      auto res = std::to_chars(buf, buf + sizeof buf, std::get<0>(value));
      out.append(buf, res.ptr);
      break;
    }
    case 1:
      AppendFloat(out, std::get<1>(value), localePoint);
      break;
    case 2:
      out.append(std::get<2>(value) ? "True" : "False");
      break;
    default:
      AppendEscaped(out, std::get<3>(value));
      break;
  }
}

void AppendEntry(std::string& out, std::string_view key, const SaveStore::Value& value,
                 const char* localePoint) {
  AppendEscaped(out, key);
  out.append(kPartSeparator);
  AppendValueText(out, value, localePoint);
  out.append(kPartSeparator);
  out.append(TypeName(value));
}

// The parts are views into `text`, which must outlive them. There is always at least one part:
// text without a separator, even empty text, comes back whole.
std::vector<std::string_view> Split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
}

// The whole text must be a number in range: "12x" stops before the end, "2147483648" overflows,
// and a leading space or '+' is refused by from_chars.
bool ParseInt(std::string_view text, std::int32_t& out) {
  const char* end = text.data() + text.size();
  auto res = std::from_chars(text.data(), end, out);
  return res.ec == std::errc() && res.ptr == end && !text.empty();
}

// Accepts any letter case. The length is compared first because the view need not end in a null
// byte and strncasecmp must not read past it.
bool ParseBool(std::string_view text, bool& out) {
  auto is = [&](const char* word) {
    return text.size() == std::strlen(word) && strncasecmp(text.data(), word, text.size()) == 0;
  };
  if (is("true")) return out = true, true;
  if (is("false")) return out = false, true;
  return false;
}

// Converts one entry's value text by its type name; logs and answers false when it cannot.
bool ConvertValue(std::string_view path, std::string_view key, std::string_view text,
                  std::string_view type, SaveStore::Value& value) {
  // On failure `value` may still have been given a zero or a partly parsed number, so the caller
  // must drop it when the answer is false.
  std::string unescaped = SaveStore::Unescape(text);
  bool ok = true;
  if (type == kIntType) {
    std::int32_t v = 0;
    ok = ParseInt(unescaped, v);
    value = v;
  } else if (type == kFloatType) {
    float v = 0;
    ok = SaveStore::ParseFloat(unescaped, v);
    value = v;
  } else if (type == kBoolType) {
    bool v = false;
    ok = ParseBool(unescaped, v);
    value = v;
  } else if (type == kStringType) {
    value = std::move(unescaped);
  } else {
    Log::Error("save file ", path, ": unknown type ", LogExcerpt(type), " for key ",
               LogExcerpt(key), "; entry skipped");
    return false;
  }
  if (!ok) {
    Log::Warning("save file ", path, ": value \"", LogExcerpt(text), "\" of key ", LogExcerpt(key),
                 " is not a ", type, "; entry skipped");
  }
  return ok;
}

// Replacing keeps the entry's position, so a key rewritten or repeated in the file stays where it
// first stood. Does not set `changed`: loading uses this too, and only Set and Get mark the table
// as modified.
void Put(StoreState& s, std::string_view key, SaveStore::Value value) {
  auto it = s.index.find(key);
  if (it != s.index.end()) {
    s.entries[it->second].value = std::move(value);
  } else {
    // The size before push_back is the position the new entry is about to take, so the index must
    // be filled first.
    s.index.emplace(std::string(key), s.entries.size());
    s.entries.push_back({std::string(key), std::move(value)});
  }
}

void TakeEntries(StoreState& s, std::vector<SaveStore::Entry> entries) {
  s.entries = std::move(entries);
  s.index.clear();
  for (size_t i = 0; i < s.entries.size(); ++i) s.index.emplace(s.entries[i].key, i);
}

// Tells the caller through `result` why the list may be empty: a missing file is silent, as on a
// first run, an unreadable one is logged, and only a file that was read is parsed.
SaveStore::Parsed ReadSaveFile(const std::string& path, StoreFileRead& result) {
  std::string contents;
  std::string why;
  result = ReadStoreFile(path, contents, why);
  if (result == StoreFileRead::Unusable) {
    Log::Warning("cannot read the save file ", path, ": ", why);
    return {};
  }
  if (result == StoreFileRead::Missing) return {};
  return SaveStore::Parse(contents, path);
}

// Replaces the table with what the current data directory holds, dropping values not yet flushed.
// readOnly and writeObserver are left alone, so they survive a change of directory.
void Open(StoreState& s) {
  s.open = true;
  s.dir = Device::DataDirectory();
  s.entries.clear();
  s.index.clear();
  s.changed = false;
  s.primaryGood = false;
  s.backupEntries.reset();
  std::string path = SaveStore::FilePath();
  StoreFileRead primaryRead;
  SaveStore::Parsed primary = ReadSaveFile(path, primaryRead);
  int damaged = primary.damaged;
  std::vector<std::string> damagedKeys = std::move(primary.damagedKeys);
  TakeEntries(s, std::move(primary.entries));
  // Only a file with no damage and at least one entry counts as good. Otherwise primaryGood stays
  // false and the next Flush leaves the backup untouched.
  if (primaryRead == StoreFileRead::Read && damaged == 0 && !s.entries.empty()) {
    s.primaryGood = true;
    return;
  }
  std::string backupPath = SaveStore::BackupPath();
  StoreFileRead backupRead;
  SaveStore::Parsed backup = ReadSaveFile(backupPath, backupRead);
  // Nothing was salvaged, so the backup's table is taken whole. With the file missing and no
  // backup entries either, this is a plain first run and no warning about lost progress is logged.
  if (s.entries.empty()) {
    if (!backup.entries.empty()) {
      TakeEntries(s, std::move(backup.entries));
      Log::Warning("the save file was ",
                   primaryRead == StoreFileRead::Missing ? "missing" : "damaged",
                   "; read its backup ", backupPath);
    } else if (primaryRead != StoreFileRead::Missing) {
      Log::Warning("the save file ", path,
                   " is damaged and has no usable backup; the progress starts from its "
                   "first-run values");
    }
    return;
  }
  // Keys are only ever added, so every key the damaged file lacks is one it lost; the backup
  // is older, but its value is the last good one there is.
  std::vector<std::string> taken;
  for (SaveStore::Entry& e : backup.entries) {
    if (s.index.contains(e.key)) continue;
    taken.push_back(e.key);
    Put(s, e.key, std::move(e.value));
  }
  // Checked after the merge, so a key is listed only if neither the backup nor another entry of
  // the damaged file supplied it.
  std::vector<std::string> lost;
  for (const std::string& key : damagedKeys) {
    if (!s.index.contains(key)) lost.push_back(key);
  }
  std::string found =
      taken.empty()
          ? (backupRead == StoreFileRead::Read ? "its backup " + backupPath + " adds no key"
                                               : "there is no usable backup " + backupPath)
          : "took " + LogKeyList(taken) + " from its backup " + backupPath;
  Log::Warning("the save file ", path, " has ", damaged, " damaged entries; ", found,
               lost.empty() ? ""
                            : "; with no good value anywhere, " + LogKeyList(lost) +
                                  " start from their first-run values",
               "; the next save rewrites the file and keeps the backup as it is");
}

// Compares the directory on every call, so a change of data directory takes effect at the next
// access without an explicit reopen. Flush before switching, since Open discards pending values.
StoreState& Opened() {
  StoreState& s = State();
  if (!s.open || s.dir != Device::DataDirectory()) Open(s);
  return s;
}

void Set(std::string_view key, SaveStore::Value value) {
  StoreState& s = Opened();
  Put(s, key, std::move(value));
  s.changed = true;
}

// The backup's value of `key`, when the backup holds one of type T.
template <typename T>
std::optional<T> BackupValue(StoreState& s, std::string_view key) {
  // The list is kept even when it is empty, so a missing backup is looked for once and not at
  // every mismatched key.
  if (!s.backupEntries) {
    StoreFileRead read;
    s.backupEntries = ReadSaveFile(SaveStore::BackupPath(), read).entries;
  }
  for (const SaveStore::Entry& e : *s.backupEntries) {
    if (e.key != key) continue;
    if (const T* v = std::get_if<T>(&e.value)) return *v;
  }
  return std::nullopt;
}

template <typename T>
T Get(std::string_view key, T defaultValue) {
  // T has to be exactly one of the variant's alternatives; there is no conversion between them, so
  // a key stored by SetInt and read by GetFloat counts as a mismatch.
  StoreState& s = Opened();
  auto it = s.index.find(key);
  if (it != s.index.end()) {
    if (const T* v = std::get_if<T>(&s.entries[it->second].value)) return *v;
    // A value of another type is damage like any other: the backup's value stands in, and
    // the file that held it never becomes the backup.
    std::string_view found = TypeName(s.entries[it->second].value);
    std::string_view wanted = TypeName(SaveStore::Value(defaultValue));
    std::optional<T> fromBackup = BackupValue<T>(s, key);
    Log::Warning("save file: key ", LogExcerpt(key), " holds a ", found, " instead of a ", wanted,
                 fromBackup ? "; took its value from the backup " + SaveStore::BackupPath()
                            : std::string("; no backup holds one, so the default applies"),
                 "; the next save keeps the backup as it is");
    // Storing the replacement in the table means the same getter finds the right type next time
    // and does not warn again; `changed` lets Flush write it out.
    s.primaryGood = false;
    s.changed = true;
    T value = fromBackup.value_or(defaultValue);
    s.entries[it->second].value = value;
    return value;
  }
  // Reading an absent key stores the default, so the key is written by the next save and a later
  // call with another default still returns this first one.
  Put(s, key, defaultValue);
  s.changed = true;
  return defaultValue;
}

}  // namespace

void SaveStore::SetInt(std::string_view key, int value) { Set(key, std::int32_t{value}); }
void SaveStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void SaveStore::SetBool(std::string_view key, bool value) { Set(key, value); }
void SaveStore::SetString(std::string_view key, std::string_view value) {
  // A string_view does not convert to std::string implicitly, so the string is built here for the
  // variant to hold.
  Set(key, std::string(value));
}

int SaveStore::GetInt(std::string_view key, int defaultValue) {
  return Get<std::int32_t>(key, defaultValue);
}
float SaveStore::GetFloat(std::string_view key, float defaultValue) {
  return Get<float>(key, defaultValue);
}
bool SaveStore::GetBool(std::string_view key, bool defaultValue) {
  return Get<bool>(key, defaultValue);
}
std::string SaveStore::GetString(std::string_view key, std::string_view defaultValue) {
  return Get<std::string>(key, std::string(defaultValue));
}

// Unlike a getter, this does not add the key, so ask it before the first Get to learn whether a
// value was really saved.
bool SaveStore::HasKey(std::string_view key) { return Opened().index.contains(key); }

// Rewrites the whole file from the table; in read-only mode the setters still work in memory and
// only this step is held back.
void SaveStore::Flush() {
  StoreState& s = Opened();
  if (!s.changed || s.readOnly) return;
  std::string& line = s.line;
  line.clear();
  const char* localePoint = LocalePoint();
  for (size_t i = 0; i < s.entries.size(); ++i) {
    if (i) line.append(kEntrySeparator);
    AppendEntry(line, s.entries[i].key, s.entries[i].value, localePoint);
  }
  // The line break marks a complete save: Parse counts a file without one as cut short.
  line.push_back('\n');
  std::string path = FilePath();
  std::string error;
  // The backup path is handed over only while the file on disk is known to be good. A failure
  // returns before primaryGood is set and before the observer runs, and `changed` stays set for
  // the next attempt.
  if (!ReplaceFileAtomically(path, line, s.primaryGood ? BackupPath() : std::string(), error)) {
    Log::Warning("cannot write the save file ", path, ": ", error,
                 "; the previous file is kept and the next save tries again");
    return;
  }
  // The file now holds what was just written, so from here on it may become the backup even if the
  // one it replaced was damaged.
  s.primaryGood = true;
  if (s.writeObserver) s.writeObserver();
}

// Uses State, not Opened, so installing an observer does not read the save file. It runs only
// after a successful write.
void SaveStore::SetWriteObserver(std::function<void()> observer) {
  State().writeObserver = std::move(observer);
}

// Refers to the live table: a later setter, or a getter that adds an absent key, may reallocate it
// and invalidate iterators and references to entries.
const std::vector<SaveStore::Entry>& SaveStore::Entries() { return Opened().entries; }
bool SaveStore::Changed() { return Opened().changed; }

std::string SaveStore::FilePath() { return Device::DataDirectory() + "/" + std::string(kFileName); }
std::string SaveStore::BackupPath() { return FilePath() + std::string(kBackupSuffix); }

// Forgets unsaved values along with the read-only flag and the observer; the next access reads the
// files again.
void SaveStore::Reset() {
  StoreState& s = State();
  s = StoreState{};
}

// Can be called before the store is opened, and reads no file itself.
void SaveStore::SetReadOnly(bool readOnly) { State().readOnly = readOnly; }
bool SaveStore::ReadOnly() { return State().readOnly; }

std::string SaveStore::Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendUnescaped(out, text);
  return out;
}

// General form with up to 7 significant digits, in the decimal separator of the current
// locale (the game sets none, so "."), as the file format has always been written.
std::string SaveStore::FormatFloat(float value) {
  std::string text;
  AppendFloat(text, value, LocalePoint());
  return text;
}

bool SaveStore::ParseFloat(std::string_view text, float& out) {
  const char* point = LocalePoint();
  // With "," as the locale's separator, "1,5" becomes "1.5"; text that already uses "." passes
  // unchanged, so a file written under the "." separator still loads.
  std::string plain = point ? ReplaceAll(text, point, ".") : std::string(text);
  const char* end = plain.data() + plain.size();
  auto res = std::from_chars(plain.data(), end, out, std::chars_format::general);
  // "nan" and "inf" parse, but no saved number of the game is meant to be either.
  return res.ec == std::errc() && res.ptr == end && !plain.empty() && std::isfinite(out);
}

std::string SaveStore::FormatEntry(std::string_view key, const Value& value) {
  std::string out;
  AppendEntry(out, key, value, LocalePoint());
  return out;
}

std::vector<std::string_view> SaveStore::SplitEntries(std::string_view line) {
  return Split(line, kEntrySeparator);
}

// Touches no shared state; it returns the usable entries, a count of problems, and the keys whose
// values were lost. The count is not a number of entries: "a : 1 : System.Int32 ; b : 2 : Sys"
// without a line break gives 2, one for the missing break and one for the unknown type, with `a`
// kept and `b` in damagedKeys.
SaveStore::Parsed SaveStore::Parse(std::string_view contents, std::string_view path) {
  Parsed out;
  // Without a line break `end` is npos and substr takes everything; anything after the first line
  // is ignored.
  size_t end = contents.find('\n');
  std::string_view line = contents.substr(0, end);
  // A file that went through a tool writing CRLF line ends keeps its last entry's type.
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (line.empty()) {
    Log::Warning("the save file ", path,
                 contents.empty() ? " is empty" : ": its first line is empty");
    out.damaged = 1;
    return out;
  }
  if (end == std::string_view::npos) {
    // Every save ends its line: the rest of this one, with its entries, is lost.
    Log::Warning("the save file ", path, " ends without a line break: it was cut short");
    ++out.damaged;
  }
  StoreState table;
  for (std::string_view entry : SplitEntries(line)) {
    std::vector<std::string_view> parts = Split(entry, kPartSeparator);
    if (parts.size() < 3) {
      Log::Warning("save file ", path, ": entry \"", LogExcerpt(entry), "\" has ", parts.size(),
                   " parts instead of 3; entry skipped");
      ++out.damaged;
      // Two parts are enough to know which key lost its value. A single part may itself be a
      // truncated key, so it is only counted.
      if (parts.size() == 2) out.damagedKeys.push_back(Unescape(parts[0]));
      continue;
    }
    if (parts.size() > 3) {
      Log::Warning("save file ", path, ": entry has ", parts.size(),
                   " parts; the first 3 are used");
      // The entry is still used, but counting it as damage makes Open consult the backup and keeps
      // this file from replacing it.
      ++out.damaged;
    }
    std::string key = Unescape(parts[0]);
    Value value;
    if (!ConvertValue(path, key, parts[1], parts[2], value)) {
      ++out.damaged;
      out.damagedKeys.push_back(std::move(key));
      continue;
    }
    // Has to come before Put, which would overwrite the earlier value without a trace.
    if (table.index.contains(key)) {
      Log::Warning("save file ", path, ": key ", LogExcerpt(key),
                   " appears more than once; the last one is used");
      ++out.damaged;
    }
    Put(table, key, std::move(value));
  }
  if (table.entries.empty()) Log::Warning("the save file ", path, " holds no usable entry");
  out.entries = std::move(table.entries);
  return out;
}

// Keeps a log line short however many keys are damaged: 14 keys give "14 keys (", twelve names,
// then " and 2 more)". Each name is shortened by LogExcerpt as well.
std::string LogKeyList(const std::vector<std::string>& keys) {
  constexpr size_t kShown = 12;
  std::string out = std::to_string(keys.size()) + (keys.size() == 1 ? " key (" : " keys (");
  for (size_t i = 0; i < keys.size() && i < kShown; ++i) {
    if (i) out += ", ";
    out += LogExcerpt(keys[i]);
  }
  if (keys.size() > kShown) out += " and " + std::to_string(keys.size() - kShown) + " more";
  return out + ")";
}

// The limit counts bytes, not characters. Longer text is cut to 120 bytes and followed by its full
// length, so a reader of the log can tell it was shortened.
std::string LogExcerpt(std::string_view text) {
  constexpr size_t kLimit = 120;
  if (text.size() <= kLimit) return std::string(text);
  return std::string(text.substr(0, kLimit)) + "... (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace engine
