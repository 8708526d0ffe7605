#pragma once
// The file-backed typed key-value store behind the progress record: one table in memory,
// read from "a.bin" in the data directory at first use and written back by Flush().
//
// The file is one line of entries "key : value : type" joined by " ; ", with ":" and ";"
// escaped as "\:" and "\;". Flush replaces the file atomically and keeps the previous good
// file as "a.bin.bak", which is read when "a.bin" is missing, empty or unusable. When "a.bin"
// has damaged entries, the keys it lacks come from the backup, and that file is never kept
// as the backup: the next save replaces it and leaves the good backup where it is.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/store_file.h"

namespace engine {

class SaveStore {
 public:
  static constexpr std::string_view kFileName = "a.bin";
  static constexpr std::string_view kBackupSuffix = ".bak";
  static constexpr std::string_view kTempSuffix = kStoreTempSuffix;

  using Value = std::variant<std::int32_t, float, bool, std::string>;
  struct Entry {
    std::string key;
    Value value;
  };

  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetBool(std::string_view key, bool value);
  static void SetString(std::string_view key, std::string_view value);

  /// Returns the stored value; a missing key (or one stored with another type) is entered
  /// with the default, which is returned.
  static int GetInt(std::string_view key, int defaultValue);
  static float GetFloat(std::string_view key, float defaultValue);
  static bool GetBool(std::string_view key, bool defaultValue);
  static std::string GetString(std::string_view key, std::string_view defaultValue);

  static bool HasKey(std::string_view key);

  /// Writes the table to the file when anything was written since it was read.
  static void Flush();
  /// Called after each successful write of the file, until Reset() (tests: what each write
  /// left on disk).
  static void SetWriteObserver(std::function<void()> observer);

  /// The table in enumeration (file) order.
  static const std::vector<Entry>& Entries();
  static bool Changed();

  /// "a.bin" in the current data directory.
  static std::string FilePath();
  static std::string BackupPath();

  /// Forgets the table, so the next operation reads the file again (a fresh run).
  static void Reset();

  /// For a run that must leave the file as it found it (the demo): Flush writes nothing and
  /// the table only lives in memory. Reset() ends it.
  static void SetReadOnly(bool readOnly);
  static bool ReadOnly();

  /// Line format, shared with tools that read the file on disk.
  static std::string Unescape(std::string_view text);
  static std::string FormatFloat(float value);
  static bool ParseFloat(std::string_view text, float& out);
  static std::string FormatEntry(std::string_view key, const Value& value);
  /// Splits the first line of a file's contents into its entry texts (still escaped).
  static std::vector<std::string_view> SplitEntries(std::string_view line);

  /// What a file's bytes hold: the good entries in file order (a repeated key keeps its last
  /// value) and how many things were wrong with them.
  struct Parsed {
    std::vector<Entry> entries;
    int damaged = 0;  // entries skipped or repaired, an empty line, a line cut short
    std::vector<std::string> damagedKeys;  // keys of skipped entries, where one could be read
  };
  /// Reads the first line of `contents` (any bytes); each fault is logged under `path`.
  static Parsed Parse(std::string_view contents, std::string_view path);
};

/// A log-sized piece of `text`: the start and the length when it is long.
std::string LogExcerpt(std::string_view text);
/// "3 keys (A, B, C)", with at most a dozen names.
std::string LogKeyList(const std::vector<std::string>& keys);

}  // namespace engine
