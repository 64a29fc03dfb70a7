// Reads a source pattern by the dialect's grammar (ECMAScript, non-Unicode, with the
// web-compatibility grammar) into a ParsedPattern, or the first syntax error found.
//
// Usage:
//     auto parsed = regexp::dialect::parse(u"(\\d+)-(?<word>\\w*)", false, false);
//     if (auto* pattern = std::get_if<regexp::dialect::ParsedPattern>(&parsed)) { ... }
// Runs in time about linear in the pattern's length and never recurses, so any nesting depth
// parses. The dialect itself sets no limit on counts, groups or nesting.
//
// The tree's shape: a disjunction (the whole pattern, or a group's body) of two or more
// alternatives is an alternation node; of one, that alternative itself. An alternative of two
// or more terms is a sequence node; of one term, that term; of none, an empty node. A
// quantified atom is a repeat node over it, even where the count means it never runs (`{0}`).
// Counts saturate at 2^31 - 1 as in ECMAScript engines; a maximum that saturates reads as
// unbounded (Node::maximumOverflowed says so), a minimum keeps the saturated value. A
// capturing group counts itself among the groups inside it (firstGroup is its own number);
// a node without groups inside has groupCount 0 and firstGroup the number the next group
// opened after it would take.
#pragma once

#include <string_view>
#include <variant>

#include "regexp/dialect/ParsedPattern.h"
#include "regexp/dialect/SyntaxError.h"

namespace regexp::dialect {

[[nodiscard]] std::variant<ParsedPattern, SyntaxError> parse(std::u16string_view pattern,
                                                             bool ignoreCase, bool multiline);

}  // namespace regexp::dialect
