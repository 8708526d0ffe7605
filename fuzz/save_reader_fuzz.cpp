// Any bytes as a save file: the reader neither crashes nor hangs, and what it reads is
// written back in the format and reads back as the same table, undamaged.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/log.h"
#include "platform/save_store.h"

using engine::SaveStore;

namespace {

bool SameValue(const SaveStore::Value& a, const SaveStore::Value& b) {
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a)) {
    // Seven significant digits: a float reads back within half a unit of the 7th digit.
    float fb = std::get<float>(b);
    return std::fabs(*fa - fb) <= 1e-6f * std::fabs(*fa) || *fa == fb;
  }
  return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    engine::Log::SetStderrEnabled(false);
    return true;
  }();
  (void)quiet;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  SaveStore::Parsed parsed = SaveStore::Parse(bytes, "fuzz");
  if (parsed.entries.empty()) return 0;

  std::string line;
  for (size_t i = 0; i < parsed.entries.size(); ++i) {
    if (i) line += " ; ";
    line += SaveStore::FormatEntry(parsed.entries[i].key, parsed.entries[i].value);
  }
  line += '\n';
  SaveStore::Parsed again = SaveStore::Parse(line, "fuzz-again");
  if (again.damaged != 0 || again.entries.size() != parsed.entries.size()) __builtin_trap();
  for (size_t i = 0; i < parsed.entries.size(); ++i) {
    if (again.entries[i].key != parsed.entries[i].key) __builtin_trap();
    if (!SameValue(again.entries[i].value, parsed.entries[i].value)) __builtin_trap();
  }
  return 0;
}
