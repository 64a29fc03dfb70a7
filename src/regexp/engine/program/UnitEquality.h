// Whether two code units are the same unit ignoring case, as a backreference compared without
// regard to case compares them (ECMAScript's canonicalization without the Unicode flag). Shared
// by the executors and the start finder, which must agree on it; owns nothing.
#pragma once

#include "regexp/dialect/CaseFolding.h"

namespace regexp::engine {

[[nodiscard]] inline bool sameIgnoringCase(char16_t left, char16_t right) {
    if (left == right)
        return true;
    if (left < 128 && right < 128) {  // ASCII folds to ASCII only
        const auto upper = [](char16_t unit) {
            return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 32) : unit;
        };
        return upper(left) == upper(right);
    }
    if (left < 128 || right < 128)  // nothing non-ASCII folds onto ASCII
        return false;
    return dialect::canonicalize(left) == dialect::canonicalize(right);
}

}  // namespace regexp::engine
