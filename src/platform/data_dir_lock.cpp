#include "platform/data_dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/log.h"
#include "platform/prefs_store.h"
#include "platform/save_store.h"
#include "platform/store_file.h"

namespace engine {

namespace {

// The holder's process id as read from its lock file: digits as they are, anything else
// escaped (the file may hold any bytes) and cut short.
std::string ShownProcessId(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  std::string out;
  for (unsigned char c : text.substr(0, 20)) {
    if (c >= 0x21 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  if (text.size() > 20) out += "...";
  return out;
}

// Errors that say the filesystem offers no locks at all, rather than that this file cannot
// be locked: a game there runs unguarded, as it has no other choice.
bool FilesystemCannotLock(int err) {
  return err == ENOLCK || err == EOPNOTSUPP || err == ENOTSUP || err == ENOSYS || err == EROFS;
}

std::string OpenFailure(const std::string& path, int err) {
  if (err == ELOOP) return "the lock file " + path + " is a symbolic link";
  if (err == EISDIR) return "the lock file " + path + " is a folder";
  return "cannot open the lock file " + path + ": " + std::strerror(err);
}

}  // namespace

std::string DataDirBusyMessage(const std::string& dir, const std::string& holder) {
  return "the data directory " + dir + " is in use by another Gearline" +
         (holder.empty() ? "" : " (" + holder + ")") +
         "; close it, or give this one another --data-dir";
}

DataDirLock::Result DataDirLock::Acquire(const std::string& dir, std::string& message) {
  Release();
  lost_.clear();
  std::string path = dir + "/" + std::string(kFileName);
  // O_CLOEXEC: a program the game starts (the opener of a link) must not keep the lock.
  // O_NONBLOCK: a pipe planted as the lock file must not hold the start up.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) {
    int err = errno;
    message = OpenFailure(path, err);
    return FilesystemCannotLock(err) ? Result::Unsupported : Result::Failed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    message = "the lock file " + path + " is not a regular file";
    return Result::Failed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    if (err == EWOULDBLOCK) {
      // The holder wrote its process id; a read that races its start finds none.
      char buf[64] = {};
      ssize_t n = ::pread(fd, buf, sizeof buf, 0);
      std::string pid = ShownProcessId(std::string_view(buf, n > 0 ? static_cast<size_t>(n) : 0));
      ::close(fd);
      message = DataDirBusyMessage(dir, pid.empty() ? "" : "process " + pid);
      return Result::Busy;
    }
    ::close(fd);
    message = "cannot lock the data directory " + dir + ": " + std::strerror(err);
    return FilesystemCannotLock(err) ? Result::Unsupported : Result::Failed;
  }
  fd_ = fd;
  dir_ = dir;
  std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
    Log::Warning("cannot write the process id into ", path, ": ", std::strerror(errno));
  }
  RemoveLeftoverTemporaryFiles(dir);
  message.clear();
  return Result::Held;
}

bool DataDirLock::Confirm(std::string& message) {
  if (!lost_.empty()) {
    message = lost_;
    return false;
  }
  if (fd_ < 0) return true;
  std::string path = dir_ + "/" + std::string(kFileName);
  struct stat named {
  }, held{};
  if (::lstat(path.c_str(), &named) == 0 && ::fstat(fd_, &held) == 0 &&
      named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
    return true;
  }
  std::string dir = dir_;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::string why;
  Result again = Acquire(dir, why);
  if (again == Result::Held || again == Result::Unsupported) {
    Log::Warning("the lock file ", path, " was removed while the game ran; it is taken again",
                 again == Result::Held ? "" : " (" + why + ")");
    return true;
  }
  dir_ = dir;
  lost_ = again == Result::Busy
              ? "another Gearline took the data directory " + dir + " while this one ran"
              : "the lock of the data directory " + dir + " was lost and cannot be taken again (" +
                    why + ")";
  Log::Error(lost_, "; this game saves nothing more there");
  message = lost_;
  return false;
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
