/*
 * Turns link text into a URL in one pass over its bytes: a mail link first loses everything from
 * its first question mark, then each byte is either copied or written as a percent sign and two
 * hex digits.
 */
#include "platform/link.h"

#include <cctype>

namespace engine {
namespace {

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Unreserved and reserved characters of a URL; everything else is escaped.
bool AllowedAsIs(unsigned char c) {
  if (std::isalnum(c)) return true;
  for (char allowed : std::string_view("-._~:/?#[]@!$&'()*+,;="))
    if (c == static_cast<unsigned char>(allowed)) return true;
  return false;
}

bool IsMailto(std::string_view url) {
  constexpr std::string_view kScheme = "mailto:";
  if (url.size() < kScheme.size()) return false;
  for (size_t i = 0; i < kScheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
  return true;
}

}  // namespace

std::string PrepareLink(std::string_view url) {
  if (IsMailto(url)) url = url.substr(0, url.find('?'));
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(url.size());
  for (size_t i = 0; i < url.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(url[i]);
    // An existing escape is kept so it isn't encoded twice: "%20" stays as it is, while "100%"
    // becomes "100%25". The bound on i makes sure both digits exist before they are read.
    bool escape = c == '%' && i + 2 < url.size() && IsHex(url[i + 1]) && IsHex(url[i + 2]);
    if (AllowedAsIs(c) || escape) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kDigits[c >> 4]);
      out.push_back(kDigits[c & 15]);
    }
  }
  return out;
}

}  // namespace engine
