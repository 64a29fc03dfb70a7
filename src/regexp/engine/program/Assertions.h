// What the program's position assertions (inputStart to notWordBoundary) read of a subject: line
// terminators, word units, and whether an assertion holds at a position. Every executor and
// scan tests them through these, so they agree on them; they own nothing.
#pragma once

#include <cstddef>
#include <string_view>

#include "regexp/engine/program/Program.h"

namespace regexp::engine {

// \n \r U+2028 U+2029: what multi-line `^` and `$` see a line end at.
[[nodiscard]] constexpr bool isLineTerminator(char16_t unit) noexcept {
    return unit == u'\n' || unit == u'\r' || unit == 0x2028 || unit == 0x2029;
}

// ECMAScript's word characters without the Unicode flag: ASCII letters, digits and `_`.
[[nodiscard]] constexpr bool isWordUnit(char16_t unit) noexcept {
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
           (unit >= u'0' && unit <= u'9') || unit == u'_';
}

// Whether a word unit is on one side of `position` and none on the other.
[[nodiscard]] inline bool isAtWordBoundary(std::u16string_view subject,
                                           std::size_t position) noexcept {
    const bool before = position > 0 && isWordUnit(subject[position - 1]);
    const bool after = position < subject.size() && isWordUnit(subject[position]);
    return before != after;
}

// Whether the position assertion `assertion` (isPositionAssertion) holds at `position` of
// `subject`; false for any other opcode.
[[nodiscard]] inline bool assertionHolds(Opcode assertion, std::u16string_view subject,
                                         std::size_t position) noexcept {
    switch (assertion) {
        case Opcode::inputStart:
            return position == 0;
        case Opcode::inputEnd:
            return position == subject.size();
        case Opcode::lineStart:
            return position == 0 || isLineTerminator(subject[position - 1]);
        case Opcode::lineEnd:
            return position == subject.size() || isLineTerminator(subject[position]);
        case Opcode::wordBoundary:
            return isAtWordBoundary(subject, position);
        case Opcode::notWordBoundary:
            return !isAtWordBoundary(subject, position);
        default:
            return false;
    }
}

}  // namespace regexp::engine
