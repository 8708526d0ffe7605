#include "platform/shipped_files.h"

#include <filesystem>
#include <system_error>

namespace engine {
namespace {

// The install rules place the shipped files here, seen from the program's own folder.
#ifdef GEARLINE_SHIPPED_RELATIVE
constexpr const char* kRelative = GEARLINE_SHIPPED_RELATIVE;
#else
constexpr const char* kRelative = "../share/gearline";
#endif
constexpr const char* kMarker = "gearline.toml";

// A build that is never installed (the tests, `make run`) reads the source tree's files; a
// packaged build leaves the fallback out and depends on its own tree alone.
std::string SourceFallback() {
#ifdef GEARLINE_SOURCE_DIR
  return (std::filesystem::path(GEARLINE_SOURCE_DIR) / "config").string();
#else
  return {};
#endif
}

std::string ProgramPath() {
  std::error_code ec;
  // Linux names the running program's file here, symbolic links already followed.
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.string();
}

}  // namespace

std::string ShippedFilesDirectoryFor(const std::string& program, const std::string& relative,
                                     const std::string& marker, const std::string& fallback) {
  if (program.empty()) return fallback;
  std::filesystem::path dir =
      (std::filesystem::path(program).parent_path() / relative).lexically_normal();
  std::error_code ec;
  if (std::filesystem::is_regular_file(dir / marker, ec)) return dir.string();
  // With no source tree to fall back on, the missing file is reported where it belongs.
  return fallback.empty() ? dir.string() : fallback;
}

std::string ShippedFilesDirectory() {
  return ShippedFilesDirectoryFor(ProgramPath(), kRelative, kMarker, SourceFallback());
}

}  // namespace engine
