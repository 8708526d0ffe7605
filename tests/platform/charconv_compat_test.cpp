// The browser build's float conversions (cmake/web-include/charconv) against the desktop
// library's: the same texts out, the same values and verdicts in, so a save written in one
// build reads the same in the other.

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "../../cmake/web-include/charconv"

namespace {

// to_chars writes no terminating zero, so the returned pointer marks the end of the text. The
// longest shortest-form double takes 24 characters, so 64 is ample.
template <typename T>
std::string Desktop(T value) {
  char buf[64];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

// The type must stay T throughout, since the shortest text depends on it: 0.1f gives 0.1, but
// widened to double it would give 0.10000000149011612.
template <typename T>
std::string Browser(T value) {
  char buf[64];
  auto res = gearline_charconv::Shortest(buf, buf + sizeof buf, value);
  EXPECT_EQ(res.ec, std::errc());
  return std::string(buf, res.ptr);
}

TEST(CharconvCompat, ShortestTextsOfNotableValuesMatch) {
  // The values cover signed zero, the largest, smallest normal and smallest denormal floats, and
  // the change between plain and exponent form. The shorter form wins and a tie goes to plain, so
  // 0.001 stays as it is but 0.0001 becomes 1e-04.
  const std::vector<float> floats = {
      0.0f,        -0.0f,         1.0f,           -1.0f,       0.1f,        0.2f,       1.5f,
      100.0f,      123456.0f,     1234567.0f,     123456790.f, 16777216.0f, 3e10f,      1e20f,
      1e-5f,       0.0001f,       0.001f,         4267.3f,     0.36f,       1.0f / 3,   2.0f / 3,
      1e38f,       3.4028235e38f, 1.1754944e-38f, 1e-45f,      7e-45f,      9999999.0f, 1e7f,
      12345678.0f, 0.000123f,     65.5f,          -273.15f};
  for (float f : floats)
    EXPECT_EQ(Browser(f), Desktop(f)) << "float bits " << std::bit_cast<uint32_t>(f);
  const std::vector<double> doubles = {
      0.0, -0.0,   0.1,  1.0 / 3, 1e22, 1e23, 5e-324, 1.7976931348623157e308, 123456789012345680.0,
      0.3, 2.5e-8, 1e15, 1e16,    1e17};
  for (double d : doubles)
    EXPECT_EQ(Browser(d), Desktop(d)) << "double bits " << std::bit_cast<uint64_t>(d);
}

TEST(CharconvCompat, ShortestTextsOfRandomValuesMatch) {
  std::mt19937_64 random(20240611);
  int floatMismatches = 0, doubleMismatches = 0;
  for (int i = 0; i < 50000; ++i) {
    // Random bits, unlike random numbers in a range, reach every exponent and the denormals.
    // Infinities and NaNs are passed over.
    float f = std::bit_cast<float>(static_cast<uint32_t>(random()));
    // The increment stands last so that only a real mismatch counts. The first four are printed,
    // and the totals checked after the loop still include the rest.
    if (std::isfinite(f) && Browser(f) != Desktop(f) && ++floatMismatches < 5)
      ADD_FAILURE() << Browser(f) << " != " << Desktop(f);
    double d = std::bit_cast<double>(random());
    if (std::isfinite(d) && Browser(d) != Desktop(d) && ++doubleMismatches < 5)
      ADD_FAILURE() << Browser(d) << " != " << Desktop(d);
  }
  EXPECT_EQ(floatMismatches, 0);
  EXPECT_EQ(doubleMismatches, 0);
}

TEST(CharconvCompat, SevenDigitGeneralTextsMatch) {
  std::mt19937 random(7);
  for (int i = 0; i < 50000; ++i) {
    float f = std::bit_cast<float>(static_cast<uint32_t>(random()));
    if (!std::isfinite(f)) continue;
    char a[64], b[64];
    // General form with seven digits turns to an exponent from ten million up: 1234567 stays
    // plain, while 12345678 becomes 1.234568e+07.
    std::string desktop(a, std::to_chars(a, a + sizeof a, f, std::chars_format::general, 7).ptr);
    std::string browser(
        b, gearline_charconv::Precise(b, b + sizeof b, f, std::chars_format::general, 7).ptr);
    ASSERT_EQ(browser, desktop);
  }
}

template <typename T>
void ExpectSameRead(const std::string& text) {
  // Both start from the same value, which a refused read may leave untouched, so the values are
  // compared only on success.
  T desktop = T(-7), browser = T(-7);
  const char* first = text.data();
  const char* last = first + text.size();
  auto d = std::from_chars(first, last, desktop);
  auto b = gearline_charconv::Read(first, last, browser);
  EXPECT_EQ(b.ec, d.ec) << '"' << text << '"';
  // The stopping point is compared as an offset: 1.5abc stops at 3, and 1e+ stops at 1 because its
  // exponent has no digits.
  EXPECT_EQ(b.ptr - first, d.ptr - first) << '"' << text << '"';
  using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
  if (d.ec == std::errc()) {
    // Comparing bits tells -0 from 0, which == would treat as equal.
    EXPECT_EQ(std::bit_cast<Bits>(browser), std::bit_cast<Bits>(desktop)) << '"' << text << '"';
  }
}

TEST(CharconvCompat, ReadsAcceptAndRefuseAsTheDesktopDoes) {
  // No verdicts are listed, because the desktop library supplies them. Each text is read as both
  // types since the answers can differ: 1e39 is out of range for a float but an ordinary double.
  const std::vector<std::string> texts = {
      "0",     "-0",    "1",      "4267.3", "1e5",          "1E5",  ".5",       "-.5",
      "5.",    "1e",    "1e+",    "1.5abc", " 1",           "+1",   "",         "-",
      ".",     "0x10",  "-0x1p3", "inf",    "-inf",         "nan",  "infinity", "1e39",
      "1e-50", "1e-40", "1e400",  "1e-400", "3.4028235e38", "0.1f", "12,5",     "007"};
  for (const std::string& text : texts) {
    ExpectSameRead<float>(text);
    ExpectSameRead<double>(text);
  }
}

}  // namespace
