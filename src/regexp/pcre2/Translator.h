// The pattern dialect of the RegExp component: ECMAScript (JavaScript) regular expressions in
// their non-Unicode mode, with the web-compatibility grammar, rewritten as PCRE2 patterns.
//
// Usage:
//     auto result = regexp::pcre2::translate(u"(\\d+)-(?<word>\\w*)", false, false);
//     if (auto* translation = std::get_if<regexp::pcre2::Translation>(&result)) {
//         // pcre2_compile_16(translation->pcre2Pattern, ..., translation->compileOptions, ...)
//     }
// The emitted pattern is meant for the 16-bit library WITHOUT PCRE2_UTF: it matches UTF-16 code
// units one by one, as ECMAScript's non-Unicode mode does. Nothing of PCRE2's own syntax in the
// source reaches PCRE2 uninterpreted. The caller owns everything returned; nothing is shared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "regexp/dialect/ParsedPattern.h"
#include "regexp/dialect/SyntaxError.h"

namespace regexp::pcre2 {

struct Translation {
    std::u16string pcre2Pattern;   // PCRE2 syntax, compiled with pcre2_compile_16 WITHOUT PCRE2_UTF
    std::uint32_t compileOptions;  // PCRE2 option bits the pattern needs (values as in pcre2.h)
    int groupCount;                // capturing groups, numbered exactly as the source numbers them
    std::vector<std::pair<std::u16string, int>> groupNames;  // named groups -> number
};

// Translates `pattern` as `new RegExp(pattern, flags)` reads it, flags being "i" for ignoreCase
// and "m" for multiline. Returns the PCRE2 pattern, or the first syntax error found: the
// grammar's (Parser.h) and, after them, the first breach of PCRE2's limits (LimitBreach.h).
// Runs in time linear in the pattern's length and never recurses. PCRE2 may still refuse a
// translation that is too large for its compiled form or a lookbehind it cannot run.
std::variant<Translation, dialect::SyntaxError> translate(std::u16string_view pattern,
                                                          bool ignoreCase, bool multiline);

// Translates a parsed pattern, flags included. Meant for patterns within PCRE2's limits
// (findPcre2LimitBreach finds none); the text of any other may not compile. Linear in the
// tree's size; never recurses.
Translation translate(const dialect::ParsedPattern& pattern);

}  // namespace regexp::pcre2
