#pragma once
// Whole-file reads and crash-safe replaces of the engine's own files in the data directory:
// the save file, the settings and the play-games records.

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// Far above any real save or settings file (the whole progress record is about 21 KB): a
/// larger file is not one of ours, and reading it is refused rather than filling memory.
inline constexpr std::size_t kMaxStoreFileBytes = std::size_t{4} << 20;

/// What follows a file's name in the names of a replace's temporary files: "a.bin.tmp-…".
inline constexpr std::string_view kStoreTempSuffix = ".tmp";

enum class StoreFileRead { Missing, Unusable, Read };

/// The check that refused a store file, for a caller that words the reason its own way.
enum class StoreFileFault { None, Open, Stat, NotRegular, TooLarge, Read };

/// Why a store file was Unusable.
struct StoreFileRefusal {
  StoreFileFault fault = StoreFileFault::None;
  int error = 0;    ///< errno of a failed open, stat or read
  std::string why;  ///< the reason as the save and settings stores log it
};

/// Reads a store file whole. Only a regular file of at most `maxBytes` is read: a symbolic
/// link, a device, a pipe or a folder is refused without waiting on it (the stores only ever
/// write regular files). When Unusable, `refusal` says why.
StoreFileRead ReadStoreFile(const std::string& path, std::size_t maxBytes, std::string& contents,
                            StoreFileRefusal& refusal);
/// ReadStoreFile with the limit kMaxStoreFileBytes; when Unusable, `why` says why.
StoreFileRead ReadStoreFile(const std::string& path, std::string& contents, std::string& why);

/// The step at which a replace failed (Refused: the write check said no).
enum class ReplaceStep { None, Refused, Create, Write, Sync, Close, Rename };

/// A check every replace makes before it writes: the app's, that this game still holds its
/// data directory. A false answer refuses the write and `why` is the reason. One for the
/// whole process, set while the app holds the directory; none by default.
void SetStoreWriteCheck(std::function<bool(std::string& why)> check);

/// Called after each replace that succeeded: the browser build writes its data folder out to
/// the browser's store then. One for the whole process; none by default.
void SetStoreReplacedHook(std::function<void()> hook);

/// How a replace went, beyond its answer.
struct ReplaceReport {
  ReplaceStep failed = ReplaceStep::None;
  int error = 0;            ///< errno of the failed step
  std::string text;         ///< the failure as a sentence: "cannot sync: …"
  bool backupKept = false;  ///< the replaced file now stands at the backup path
};

/// Replaces `path` with `contents` so that a crash at any moment leaves either the old or
/// the new file: a uniquely named temporary file in the same folder, created exclusively
/// with `mode` (never through an existing name or link), fsync, rename, fsync of the folder.
/// Two writers at once each rename a whole file of their own. With a `backupPath`, the file
/// being replaced is kept there. On failure the old file stays, the temporary file is
/// removed, `report` says why, and the answer is false.
bool ReplaceFileAtomically(const std::string& path, std::string_view contents,
                           const std::string& backupPath, mode_t mode, ReplaceReport& report);
/// ReplaceFileAtomically with mode 0644; on failure `error` says why.
bool ReplaceFileAtomically(const std::string& path, std::string_view contents,
                           const std::string& backupPath, std::string& error);

/// "a.bin.tmp-…": the names of the temporary files a replace of `path` may leave behind when
/// the process dies between creating and renaming one.
bool IsTemporaryFileOf(std::string_view name, std::string_view fileName);

}  // namespace engine
