#include "platform/data_dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/log.h"
#include "platform/prefs_store.h"
#include "platform/save_store.h"
#include "platform/store_file.h"

namespace engine {

DataDirLock::Result DataDirLock::Acquire(const std::string& dir, std::string& message) {
  Release();
  std::string path = dir + "/" + std::string(kFileName);
  // O_CLOEXEC: a program the game starts (the opener of a link) must not keep the lock.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    message = "cannot open the lock file " + path + ": " + std::strerror(errno);
    return Result::Failed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    if (err == EWOULDBLOCK) {
      // The holder wrote its process id; a read that races its start finds none.
      char buf[32] = {};
      ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
      std::string pid = n > 0 ? std::string(buf, static_cast<size_t>(n)) : "";
      while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
      ::close(fd);
      message = "the data directory " + dir + " is in use by another Gearline" +
                (pid.empty() ? "" : " (process " + pid + ")") +
                "; close it, or give this one another --data-dir";
      return Result::Busy;
    }
    ::close(fd);
    message = "cannot lock the data directory " + dir + ": " + std::strerror(err);
    return Result::Failed;
  }
  fd_ = fd;
  std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
    Log::Warning("cannot write the process id into ", path, ": ", std::strerror(errno));
  }
  RemoveLeftoverTemporaryFiles(dir);
  message.clear();
  return Result::Held;
}

void DataDirLock::Release() {
  if (fd_ < 0) return;
  // The file stays: removed, a game that had just opened it would lock the old file while
  // the next one locks a new file of the same name.
  ::close(fd_);
  fd_ = -1;
}

void RemoveLeftoverTemporaryFiles(const std::string& dir) {
  const std::string names[] = {
      std::string(SaveStore::kFileName),
      std::string(SaveStore::kFileName) + std::string(SaveStore::kBackupSuffix),
      std::string(PrefsStore::kFileName),
      std::string(PrefsStore::kFileName) + std::string(SaveStore::kBackupSuffix)};
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    std::string name = entry.path().filename().string();
    for (const std::string& file : names) {
      if (!IsTemporaryFileOf(name, file)) continue;
      std::error_code removeError;
      std::filesystem::remove(entry.path(), removeError);
      if (removeError) {
        Log::Warning("cannot remove the leftover file ", entry.path().string(), ": ",
                     removeError.message());
      }
      break;
    }
  }
}

}  // namespace engine
