#pragma once
// One game at a time on a data directory: an advisory lock (flock) on "DIR/.lock", held for
// the life of the game. Two games on one directory would each save over the other's record.
// The app session takes it; engine worlds and tests do not, so they never wait on it.

#include <string>
#include <string_view>

namespace engine {

class DataDirLock {
 public:
  static constexpr std::string_view kFileName = ".lock";
  /// Held: ours. Busy: another game holds it. Failed: the lock file cannot be used (a link,
  /// a folder, no access); the game must not start unguarded. Unsupported: the filesystem
  /// offers no locks (or is read-only); the game may run without the lock.
  enum class Result { Held, Busy, Failed, Unsupported };

  DataDirLock() = default;
  ~DataDirLock() { Release(); }
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;

  /// Takes the lock of `dir` without waiting. Unless Held, `message` is one line that names
  /// the directory or the lock file, with any bytes read from the file escaped. Once held,
  /// temporary files that a save cut short left behind are removed: no other game can be
  /// writing them.
  Result Acquire(const std::string& dir, std::string& message);
  bool Held() const { return fd_ >= 0; }
  void Release();

  /// Whether the lock still guards the directory. A lock on a file that was removed since
  /// (with its directory, say) guards nothing, so the lock is taken again on a new file;
  /// when another game took the directory meanwhile, the answer is false from then on and
  /// `message` says so. True when nothing is held (a filesystem without locks).
  bool Confirm(std::string& message);

 private:
  int fd_ = -1;
  std::string dir_;
  std::string lost_;  // why the directory is no longer this game's, once it is not
};

/// What a game says when another one holds `dir`; `holder` tells which, if known ("process
/// 42"), and may be empty.
std::string DataDirBusyMessage(const std::string& dir, const std::string& holder);

/// Removes what a replace of a store file cut short left in `dir` ("a.bin.tmp-…" and the
/// like). Only safe while no other game writes there.
void RemoveLeftoverTemporaryFiles(const std::string& dir);

}  // namespace engine
