#include "platform/save_store.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "platform/device.h"
#include "platform/log.h"

namespace engine {
namespace {

constexpr std::string_view kEntrySeparator = " ; ";
constexpr std::string_view kPartSeparator = " : ";
constexpr std::string_view kIntType = "System.Int32";
constexpr std::string_view kFloatType = "System.Single";
constexpr std::string_view kBoolType = "System.Boolean";
constexpr std::string_view kStringType = "System.String";

struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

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
};

StoreState& State() {
  static StoreState state;
  return state;
}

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

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

// The decimal separator of the current locale when it is not ".", else null.
const char* LocalePoint() {
  const char* point = std::localeconv()->decimal_point;
  return point && *point && std::strcmp(point, ".") != 0 ? point : nullptr;
}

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

bool ParseInt(std::string_view text, std::int32_t& out) {
  const char* end = text.data() + text.size();
  auto res = std::from_chars(text.data(), end, out);
  return res.ec == std::errc() && res.ptr == end && !text.empty();
}

bool ParseBool(std::string_view text, bool& out) {
  auto is = [&](const char* word) {
    return text.size() == std::strlen(word) && strncasecmp(text.data(), word, text.size()) == 0;
  };
  if (is("true")) return out = true, true;
  if (is("false")) return out = false, true;
  return false;
}

// Converts one entry's value text by its type name; logs and answers false when it cannot.
bool ConvertValue(std::string_view key, std::string_view text, std::string_view type,
                  SaveStore::Value& value) {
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
    Log::Error("save file: unknown type ", type, " for key ", key, "; entry skipped");
    return false;
  }
  if (!ok) {
    Log::Warning("save file: value \"", text, "\" of key ", key, " is not a ", type,
                 "; entry skipped");
  }
  return ok;
}

void Put(StoreState& s, std::string_view key, SaveStore::Value value) {
  auto it = s.index.find(key);
  if (it != s.index.end()) {
    s.entries[it->second].value = std::move(value);
  } else {
    s.index.emplace(std::string(key), s.entries.size());
    s.entries.push_back({std::string(key), std::move(value)});
  }
}

// Fills the table from a file's first line; returns how many entries were taken.
int ParseLine(StoreState& s, std::string_view line) {
  int taken = 0;
  for (std::string_view entry : SaveStore::SplitEntries(line)) {
    std::vector<std::string_view> parts = Split(entry, kPartSeparator);
    if (parts.size() < 3) {
      Log::Warning("save file: entry \"", entry, "\" has ", parts.size(),
                   " parts instead of 3; entry skipped");
      continue;
    }
    if (parts.size() > 3) {
      Log::Warning("save file: entry has ", parts.size(), " parts; the first 3 are used");
    }
    std::string key = SaveStore::Unescape(parts[0]);
    SaveStore::Value value;
    if (!ConvertValue(key, parts[1], parts[2], value)) continue;
    if (s.index.contains(key)) {
      Log::Warning("save file: key ", key, " appears more than once; the last one is used");
    }
    Put(s, key, std::move(value));
    ++taken;
  }
  return taken;
}

enum class ReadResult { Missing, Unusable, Read };

ReadResult ReadFile(StoreState& s, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    int err = errno;
    if (err == ENOENT) return ReadResult::Missing;
    Log::Warning("cannot read the save file ", path, ": ", std::strerror(err));
    return ReadResult::Unusable;
  }
  std::string line;
  char buf[8192];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, file)) > 0) {
    std::string_view chunk(buf, n);
    size_t end = chunk.find('\n');
    line.append(chunk.substr(0, end));
    if (end != std::string_view::npos) break;
  }
  bool failed = std::ferror(file);
  std::fclose(file);
  // A file that went through a tool writing CRLF line ends keeps its last entry's type.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (failed || line.empty()) {
    Log::Warning("the save file ", path, failed ? " cannot be read" : " is empty");
    return ReadResult::Unusable;
  }
  if (ParseLine(s, line) == 0) {
    Log::Warning("the save file ", path, " holds no usable entry");
    s.entries.clear();
    s.index.clear();
    return ReadResult::Unusable;
  }
  return ReadResult::Read;
}

void Open(StoreState& s) {
  s.open = true;
  s.dir = Device::DataDirectory();
  s.entries.clear();
  s.index.clear();
  s.changed = false;
  s.primaryGood = false;
  ReadResult primary = ReadFile(s, SaveStore::FilePath());
  if (primary == ReadResult::Read) {
    s.primaryGood = true;
    return;
  }
  std::string backup = SaveStore::BackupPath();
  if (ReadFile(s, backup) == ReadResult::Read) {
    Log::Warning("the save file was ", primary == ReadResult::Missing ? "missing" : "damaged",
                 "; read its backup ", backup);
  }
}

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

template <typename T>
T Get(std::string_view key, T defaultValue) {
  StoreState& s = Opened();
  auto it = s.index.find(key);
  if (it != s.index.end()) {
    SaveStore::Value& stored = s.entries[it->second].value;
    if (const T* v = std::get_if<T>(&stored)) return *v;
    Log::Warning("save file: key ", key, " holds a ", TypeName(stored),
                 "; replaced by the default");
    stored = defaultValue;
  } else {
    Put(s, key, defaultValue);
  }
  s.changed = true;
  return defaultValue;
}

}  // namespace

void SaveStore::SetInt(std::string_view key, int value) { Set(key, std::int32_t{value}); }
void SaveStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void SaveStore::SetBool(std::string_view key, bool value) { Set(key, value); }
void SaveStore::SetString(std::string_view key, std::string_view value) {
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

bool SaveStore::HasKey(std::string_view key) { return Opened().index.contains(key); }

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
  line.push_back('\n');
  std::string path = FilePath();
  std::string error;
  if (!ReplaceFileAtomically(path, line, s.primaryGood ? BackupPath() : std::string(), error)) {
    Log::Warning("cannot write the save file ", path, ": ", error,
                 "; the previous file is kept and the next save tries again");
    return;
  }
  s.primaryGood = true;
}

const std::vector<SaveStore::Entry>& SaveStore::Entries() { return Opened().entries; }
bool SaveStore::Changed() { return Opened().changed; }

std::string SaveStore::FilePath() { return Device::DataDirectory() + "/" + std::string(kFileName); }
std::string SaveStore::BackupPath() { return FilePath() + std::string(kBackupSuffix); }

void SaveStore::Reset() {
  StoreState& s = State();
  s = StoreState{};
}

void SaveStore::SetReadOnly(bool readOnly) { State().readOnly = readOnly; }

std::string SaveStore::Escape(std::string_view text) {
  std::string out(text);
  ReplaceAll(out, ":", "\\:");
  ReplaceAll(out, ";", "\\;");
  return out;
}

std::string SaveStore::Unescape(std::string_view text) {
  std::string out(text);
  if (out.find('\\') == std::string::npos) return out;
  ReplaceAll(out, "\\:", ":");
  ReplaceAll(out, "\\;", ";");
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
  std::string plain(text);
  if (const char* point = LocalePoint()) ReplaceAll(plain, point, ".");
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

namespace {

std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Keeps the file about to be replaced as the backup. A hard link keeps `path` in place the
// whole time; where links are not offered, the file is moved, and a reader that finds no
// `path` in that short window reads the backup.
void KeepBackup(const std::string& path, const std::string& backupPath) {
  std::string staging = backupPath + std::string(SaveStore::kTempSuffix);
  int linked = ::link(path.c_str(), staging.c_str());
  if (linked != 0 && errno == EEXIST) {  // left over from a save that was cut short
    ::unlink(staging.c_str());
    linked = ::link(path.c_str(), staging.c_str());
  }
  if (linked == 0) {
    if (::rename(staging.c_str(), backupPath.c_str()) != 0) ::unlink(staging.c_str());
    return;
  }
  if (errno == ENOENT) return;
  ::rename(path.c_str(), backupPath.c_str());
}

void SyncFolder(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (::fsync(fd) != 0) Log::Warning("cannot sync the folder ", dir, ": ", std::strerror(errno));
  ::close(fd);
}

}  // namespace

bool ReplaceFileAtomically(const std::string& path, std::string_view contents,
                           const std::string& backupPath, std::string& error) {
  std::string temp = path + std::string(SaveStore::kTempSuffix);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = ErrnoText("cannot create the temporary file");
    return false;
  }
  bool ok = WriteAll(fd, contents);
  if (!ok) error = ErrnoText("cannot write");
  if (ok && ::fsync(fd) != 0) ok = false, error = ErrnoText("cannot sync");
  if (::close(fd) != 0 && ok) ok = false, error = ErrnoText("cannot close");
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  if (!backupPath.empty()) KeepBackup(path, backupPath);
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    error = ErrnoText("cannot rename the temporary file");
    ::unlink(temp.c_str());
    // The moved-away file (no hard links) goes back into place.
    if (!backupPath.empty() && ::access(path.c_str(), F_OK) != 0) {
      ::link(backupPath.c_str(), path.c_str());
    }
    return false;
  }
  SyncFolder(path);
  return true;
}

}  // namespace engine
