// Any bytes as a settings file: the reader neither crashes nor hangs, and what it reads is
// written back and reads back exactly, undamaged.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/log.h"
#include "platform/prefs_store.h"

using engine::PrefsStore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    engine::Log::SetStderrEnabled(false);
    return true;
  }();
  (void)quiet;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  PrefsStore::Parsed parsed = PrefsStore::Parse(bytes, "fuzz");
  if (parsed.cutShort) parsed.values.insert(*parsed.cutShort);

  std::string text = PrefsStore::Serialise(parsed.values);
  PrefsStore::Parsed again = PrefsStore::Parse(text, "fuzz-again");
  if (again.damaged != 0 || !again.usable || again.cutShort) __builtin_trap();
  if (again.values != parsed.values) __builtin_trap();
  return 0;
}
