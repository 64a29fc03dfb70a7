// Which of PCRE2's limits a parsed pattern breaks, if any: the dialect takes any count, group
// number, nesting depth and lookbehind, PCRE2 does not. The translation into PCRE2 syntax
// reports a breach as a syntax error; routing sends such patterns to our own program.
#pragma once

#include <cstddef>
#include <optional>

#include "regexp/dialect/ParsedPattern.h"
#include "regexp/dialect/SyntaxError.h"
#include "regexp/pcre2/Limits.h"

namespace regexp::pcre2 {

// The first breach of PCRE2's limits in `pattern`, as the error the translation reports:
// "pattern nested too deeply" (groups nested deeper than limits::groupNesting), "repeat count
// too large" (a count above limits::repeatCount, or one that saturated), "too many capturing
// groups", "lookbehind is not of fixed length" or "lookbehind is too long", at the position
// of the group or quantifier concerned. "First" is in the order a left-to-right reading meets
// them: a lookbehind's alternative is judged where it ends. The translation's own length is
// not judged here. Linear in the tree's size; never recurses.
[[nodiscard]] std::optional<dialect::SyntaxError> findPcre2LimitBreach(
    const dialect::ParsedPattern& pattern);

}  // namespace regexp::pcre2
