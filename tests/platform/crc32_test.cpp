// The files' closing check must be the standard CRC-32, so that a replay or a ghost trail
// can be checked by any tool, and a table slip shows at once.

#include "platform/crc32.h"

#include <gtest/gtest.h>

#include <string>

TEST(Crc32, MatchesTheStandardCheckValues) {
  struct Case {
    std::string bytes;
    std::uint32_t crc;
  };
  for (const Case& c :
       {Case{"", 0u}, Case{"123456789", 0xCBF43926u},
        Case{"The quick brown fox jumps over the lazy dog", 0x414FA339u},
        Case{std::string(1, '\0'), 0xD202EF8Du}, Case{std::string(4, '\xff'), 0xFFFFFFFFu}})
    EXPECT_EQ(engine::Crc32(c.bytes), c.crc) << '"' << c.bytes << '"';
}
