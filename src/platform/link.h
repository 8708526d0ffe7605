#pragma once
// What a link becomes before it leaves the game for the system's opener.

#include <string>
#include <string_view>

namespace engine {

/// Percent-encodes every byte that a URL may not carry as it is (spaces, quotes, angle
/// brackets, control characters, non-ASCII bytes, a "%" that starts no escape), and drops
/// the query of a `mailto:` link, whose fields (attachments, extra recipients) would let a
/// configured link make the mail program do more than open a message to one address.
std::string PrepareLink(std::string_view url);

}  // namespace engine
