#include "platform/store_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>

#include "platform/log.h"

namespace engine {
namespace {

StoreFileRead Refuse(StoreFileRefusal& refusal, StoreFileFault fault, int error, std::string why) {
  refusal.fault = fault;
  refusal.error = error;
  refusal.why = std::move(why);
  return StoreFileRead::Unusable;
}

// Read up to one byte past the limit: a file that grows while it is read is refused too.
StoreFileRead ReadWhole(int fd, std::size_t size, std::size_t maxBytes, std::string& contents,
                        StoreFileRefusal& refusal) {
  contents.resize(size + 1);
  size_t got = 0;
  while (true) {
    if (got == contents.size()) {
      if (contents.size() > maxBytes) break;
      contents.resize(std::min(contents.size() * 2, maxBytes + 1));
    }
    ssize_t n = ::read(fd, contents.data() + got, contents.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      return Refuse(refusal, StoreFileFault::Read, err, std::strerror(err));
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  contents.resize(got);
  if (got > maxBytes) {
    return Refuse(refusal, StoreFileFault::TooLarge, 0,
                  "it grew past the " + std::to_string(maxBytes) +
                      " bytes a store file may have while it was read");
  }
  return StoreFileRead::Read;
}

// Everything but reading: what the file is and how large.
StoreFileRead Check(int fd, std::size_t maxBytes, std::size_t& size, StoreFileRefusal& refusal) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    return Refuse(refusal, StoreFileFault::Stat, err, std::strerror(err));
  }
  if (!S_ISREG(st.st_mode)) {
    return Refuse(refusal, StoreFileFault::NotRegular, 0,
                  S_ISDIR(st.st_mode)    ? "it is a folder, not a regular file"
                  : S_ISFIFO(st.st_mode) ? "it is a pipe, not a regular file"
                                         : "it is a device or other special file, not a "
                                           "regular file");
  }
  if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
    return Refuse(refusal, StoreFileFault::TooLarge, 0,
                  "it holds " + std::to_string(st.st_size) + " bytes, more than the " +
                      std::to_string(maxBytes) + " a store file may have");
  }
  size = static_cast<std::size_t>(st.st_size);
  return StoreFileRead::Read;
}

}  // namespace

StoreFileRead ReadStoreFile(const std::string& path, std::size_t maxBytes, std::string& contents,
                            StoreFileRefusal& refusal) {
  contents.clear();
  refusal = StoreFileRefusal{};
  // O_NONBLOCK: opening a pipe waits for a writer otherwise. O_NOFOLLOW: the stores never
  // make links, and a link may lead to a device.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    int err = errno;
    if (err == ENOENT) return StoreFileRead::Missing;
    return Refuse(refusal, StoreFileFault::Open, err,
                  err == ELOOP ? "it is a symbolic link, and only a regular file is read"
                               : std::strerror(err));
  }
  std::size_t size = 0;
  StoreFileRead result = Check(fd, maxBytes, size, refusal);
  if (result == StoreFileRead::Read) result = ReadWhole(fd, size, maxBytes, contents, refusal);
  ::close(fd);
  if (result != StoreFileRead::Read) contents.clear();
  return result;
}

StoreFileRead ReadStoreFile(const std::string& path, std::string& contents, std::string& why) {
  StoreFileRefusal refusal;
  StoreFileRead result = ReadStoreFile(path, kMaxStoreFileBytes, contents, refusal);
  if (result == StoreFileRead::Unusable) why = std::move(refusal.why);
  return result;
}

namespace {

bool Fail(ReplaceReport& report, ReplaceStep step, const char* what) {
  report.failed = step;
  report.error = errno;
  report.text = std::string(what) + ": " + std::strerror(report.error);
  return false;
}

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

constexpr int kNameAttempts = 64;

// "-<pid>-<8 letters>": different for every writer alive, and not known to anyone in advance.
std::string UniqueSuffix() {
  static std::atomic<std::uint64_t> counter{0};
  std::uint64_t bits = 0;
#ifdef __EMSCRIPTEN__
  // The browser's crypto source; the web's C library has no getrandom.
  if (::getentropy(&bits, sizeof bits) != 0) {
#else
  if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
#endif
    bits = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) *
           0x9E3779B97F4A7C15ull;
  }
  bits ^= (counter.fetch_add(1) + 1) * 0xBF58476D1CE4E5B9ull;
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string out = "-" + std::to_string(::getpid()) + "-";
  for (int i = 0; i < 8; ++i) {
    out += kDigits[bits % 36];
    bits /= 36;
  }
  return out;
}

// A new file of our own next to `path`: O_EXCL with O_NOFOLLOW never opens an existing file
// or follows a link planted under the name.
int CreateTemporaryFile(const std::string& path, mode_t mode, std::string& temp) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temp = path + std::string(kStoreTempSuffix) + UniqueSuffix();
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Keeps the file about to be replaced as the backup; true when it now stands there. A hard
// link keeps `path` in place the whole time; where links are not offered, the file is
// moved, and a reader that finds no `path` in that short window reads the backup.
bool KeepBackup(const std::string& path, const std::string& backupPath) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string staging = backupPath + std::string(kStoreTempSuffix) + UniqueSuffix();
    if (::link(path.c_str(), staging.c_str()) == 0) {
      // When the backup already is this file (another writer kept it a moment ago), the
      // rename does nothing and leaves the staging name, which goes too.
      bool kept = ::rename(staging.c_str(), backupPath.c_str()) == 0;
      ::unlink(staging.c_str());
      return kept;
    }
    if (errno == EEXIST) continue;
    if (errno == ENOENT) return false;
    return ::rename(path.c_str(), backupPath.c_str()) == 0;
  }
  return false;
}

void SyncFolder(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (::fsync(fd) != 0) Log::Warning("cannot sync the folder ", dir, ": ", std::strerror(errno));
  ::close(fd);
}

std::function<bool(std::string&)>& WriteCheck() {
  static std::function<bool(std::string&)> check;
  return check;
}

std::function<void()>& ReplacedHook() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace

void SetStoreWriteCheck(std::function<bool(std::string& why)> check) {
  WriteCheck() = std::move(check);
}

void SetStoreReplacedHook(std::function<void()> hook) { ReplacedHook() = std::move(hook); }

bool ReplaceFileAtomically(const std::string& path, std::string_view contents,
                           const std::string& backupPath, mode_t mode, ReplaceReport& report) {
  report = ReplaceReport{};
  if (const auto& check = WriteCheck()) {
    std::string why;
    if (!check(why)) {
      report.failed = ReplaceStep::Refused;
      report.text = why;
      return false;
    }
  }
  std::string temp;
  int fd = CreateTemporaryFile(path, mode, temp);
  if (fd < 0) return Fail(report, ReplaceStep::Create, "cannot create the temporary file");
  bool ok = WriteAll(fd, contents) || Fail(report, ReplaceStep::Write, "cannot write");
  if (ok && ::fsync(fd) != 0) ok = Fail(report, ReplaceStep::Sync, "cannot sync");
  if (::close(fd) != 0 && ok) ok = Fail(report, ReplaceStep::Close, "cannot close");
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  if (!backupPath.empty()) report.backupKept = KeepBackup(path, backupPath);
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    Fail(report, ReplaceStep::Rename, "cannot rename the temporary file");
    ::unlink(temp.c_str());
    // The moved-away file (no hard links) goes back into place.
    if (!backupPath.empty() && ::access(path.c_str(), F_OK) != 0) {
      ::link(backupPath.c_str(), path.c_str());
    }
    return false;
  }
  SyncFolder(path);
  if (const auto& hook = ReplacedHook()) hook();
  return true;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view contents,
                           const std::string& backupPath, std::string& error) {
  ReplaceReport report;
  if (ReplaceFileAtomically(path, contents, backupPath, 0644, report)) return true;
  error = std::move(report.text);
  return false;
}

bool IsTemporaryFileOf(std::string_view name, std::string_view fileName) {
  if (!name.starts_with(fileName)) return false;
  name.remove_prefix(fileName.size());
  if (!name.starts_with(kStoreTempSuffix)) return false;
  name.remove_prefix(kStoreTempSuffix.size());
  return name.empty() || name.front() == '-';
}

}  // namespace engine
