// Replacement templates as ECMAScript's GetSubstitution reads them: $$ $& $` $' $n $nn, and
// $<name> when the pattern names groups; every other $ stands for itself ("$+" stays "$+").
// A group that took no part substitutes as the empty text.
#pragma once

#include <string>
#include <string_view>

#include "CompiledPattern.h"
#include "Pcre2.h"

namespace regexp {

// Appends to `result` the template `replacement` filled in for the match that `offsets`
// describes (as CompiledPattern::offsets()) in `subject`.
void appendSubstitution(std::u16string_view replacement, std::u16string_view subject,
                        const PCRE2_SIZE* offsets, const CompiledPattern& pattern,
                        std::u16string& result);

}  // namespace regexp
