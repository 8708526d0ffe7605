#pragma once
// CRC-32 with the reflected 0xEDB88320 polynomial, as zip and PNG use it: the closing check of
// the game's binary files (replays, ghost trails).

#include <cstdint>
#include <string_view>

namespace engine {

std::uint32_t Crc32(std::string_view bytes);

}  // namespace engine
