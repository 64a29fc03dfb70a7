// Reads a source pattern by the dialect's grammar (ECMAScript, non-Unicode, with the
// web-compatibility grammar) into a ParsedPattern, or the first syntax error found.
//
// Usage:
//     auto parsed = regexp::dialect::parse(u"(\\d+)-(?<word>\\w*)", false, false);
//     if (auto* pattern = std::get_if<regexp::dialect::ParsedPattern>(&parsed)) { ... }
// Runs in time about linear in the pattern's length and never recurses, so any nesting depth
// parses. The dialect itself sets no limit on counts, groups or nesting.
#pragma once

#include <string_view>
#include <variant>

#include "regexp/dialect/ParsedPattern.h"
#include "regexp/dialect/Translator.h"

namespace regexp::dialect {

[[nodiscard]] std::variant<ParsedPattern, SyntaxError> parse(std::u16string_view pattern,
                                                             bool ignoreCase, bool multiline);

}  // namespace regexp::dialect
