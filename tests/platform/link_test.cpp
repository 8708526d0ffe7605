// Links are made safe before they leave the game.

#include "platform/link.h"

#include <gtest/gtest.h>

#include "platform/device.h"

namespace {

// `given` is the link as the game has it, `sent` the text that has to come out of PrepareLink.
struct LinkCase {
  const char* given;
  const char* sent;
};

TEST(PrepareLink, EncodesWhatAUrlMayNotCarryAndDropsTheQueryOfAMailLink) {
  // A percent sign is kept when two hex digits follow, so %20 is not encoded twice, while %zz
  // becomes %25zz and a trailing %4 becomes %254. Bytes above ASCII are encoded one by one, so the
  // two bytes of the accented letter give %C3%A9. mailto is recognised in upper case too, but just
  // as the scheme: further along in a web link it changes nothing, and the query stays.
  const LinkCase cases[] = {
      {"https://play.google.com/store/apps/details?id=com.a.b&hl=en",
       "https://play.google.com/store/apps/details?id=com.a.b&hl=en"},
      {"market://details?id=com.gearline.game", "market://details?id=com.gearline.game"},
      {"https://example.com/a b", "https://example.com/a%20b"},
      {"https://example.com/\"quoted\"<tag>", "https://example.com/%22quoted%22%3Ctag%3E"},
      {"https://example.com/{x}|y^z`\\", "https://example.com/%7Bx%7D%7Cy%5Ez%60%5C"},
      {"https://example.com/caf\xc3\xa9", "https://example.com/caf%C3%A9"},
      {"https://example.com/\n\t\x7f", "https://example.com/%0A%09%7F"},
      {"https://example.com/100%", "https://example.com/100%25"},
      {"https://example.com/%zz%4", "https://example.com/%25zz%254"},
      {"https://example.com/already%20encoded", "https://example.com/already%20encoded"},
      {"https://example.com/$(id);`rm`", "https://example.com/$(id);%60rm%60"},
      {"mailto:team@example.com?attach=/etc/passwd&cc=x@y", "mailto:team@example.com"},
      {"MAILTO:team@example.com?subject=Hi", "MAILTO:team@example.com"},
      {"mailto:team@example.com", "mailto:team@example.com"},
      {"https://example.com/?mailto:x?y", "https://example.com/?mailto:x?y"},
      {"", ""},
  };
  for (const LinkCase& c : cases) EXPECT_EQ(engine::PrepareLink(c.given), c.sent) << c.given;
}

TEST(PrepareLink, DeviceOpensAndRecordsTheSafeForm) {
  // The list of opened links is static, so entries from earlier calls would upset the count and
  // the indices below.
  engine::Device::Reset();
  engine::Device::OpenURL("mailto:a@b.c?body=x y");
  engine::Device::OpenURL("https://x.y/a b");
  ASSERT_EQ(engine::Device::OpenedURLs().size(), 2u);
  // The space sat in the dropped query, so no %20 is left of it.
  EXPECT_EQ(engine::Device::OpenedURLs()[0], "mailto:a@b.c");
  EXPECT_EQ(engine::Device::OpenedURLs()[1], "https://x.y/a%20b");
  // Leaves no opened links behind for later tests in the process.
  engine::Device::Reset();
}

}  // namespace
