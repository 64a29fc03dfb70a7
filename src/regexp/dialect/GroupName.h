// Group names, `(?<name>...)` and `\k<name>`: an identifier whose characters may be written as
// \uXXXX, \u{X...} or a surrogate pair.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace regexp::dialect {

struct ParsedGroupName {
    std::u16string name;  // the name's characters, escapes decoded
    std::size_t end;      // offset just past the closing '>'
};

// Reads a name that starts at `start` (just past '<') and ends with '>'; nullopt when the text
// there is not one.
std::optional<ParsedGroupName> parseGroupName(std::u16string_view pattern, std::size_t start);

}  // namespace regexp::dialect
