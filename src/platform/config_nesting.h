#pragma once
// How deeply a settings text nests, found by a flat scan before the text is parsed: the TOML
// parser and the settings merge recurse once per level, so a file of a few kilobytes could
// otherwise exhaust the stack.

#include <cstddef>
#include <string_view>

namespace engine {

/// The deepest level the text reaches: each part of a dotted key or a table header, each
/// array and each inline table is one level. The scan stops once it passes `limit` and
/// returns limit + 1 then. Strings and comments do not count; a text that is not valid TOML
/// still gets an answer (the parser reports its errors).
std::size_t TomlNestingDepth(std::string_view text, std::size_t limit);

}  // namespace engine
