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
  enum class Result { Held, Busy, Failed };

  DataDirLock() = default;
  ~DataDirLock() { Release(); }
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;

  /// Takes the lock of `dir` without waiting. Busy: another game holds it. Failed: the lock
  /// file cannot be opened or the folder offers no locks. Either way `message` is one line
  /// that names the directory. Once held, temporary files that a save cut short left behind
  /// are removed: no other game can be writing them.
  Result Acquire(const std::string& dir, std::string& message);
  bool Held() const { return fd_ >= 0; }
  void Release();

 private:
  int fd_ = -1;
};

/// Removes what a replace of a store file cut short left in `dir` ("a.bin.tmp-…" and the
/// like). Only safe while no other game writes there.
void RemoveLeftoverTemporaryFiles(const std::string& dir);

}  // namespace engine
