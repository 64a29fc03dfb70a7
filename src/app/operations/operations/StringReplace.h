// The string-replace operation: shows one fixed case's input before and its result after
// the component's replace. Only the global flag is set (always explicitly).
#pragma once

#include <string_view>

#include "TextTargets.h"

namespace operations {

struct ReplaceCase {
    std::string_view input;        // narrow text shown in the before box and replaced
    std::u16string_view pattern;   // handed to the component unchanged
    std::string_view replacement;  // template, reaches the component character for character
    bool global;
};

// Writes `replaceCase.input` to `before`, calls replace, then writes its answer to `after`.
// A failure before replace answers leaves `after` as it was.
void replaceString(const ReplaceCase& replaceCase, TextTarget& before, TextTarget& after);

}  // namespace operations
