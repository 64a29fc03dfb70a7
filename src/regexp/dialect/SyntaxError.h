// What the parser answers for a pattern that breaks the dialect's grammar, and what the
// translator answers for one beyond PCRE2's limits: the problem and where it is. A plain value.
#pragma once

#include <cstddef>
#include <string>

namespace regexp::dialect {

struct SyntaxError {
    std::u16string message;  // lower-case phrase naming the problem, e.g. u"unterminated group"
    std::size_t position;    // code-unit offset in the source pattern, counted from 0
};

}  // namespace regexp::dialect
