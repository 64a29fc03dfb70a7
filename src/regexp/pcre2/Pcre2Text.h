// Writing PCRE2 pattern text: code units as literals PCRE2 cannot misread, and code-unit sets
// as classes.
#pragma once

#include <string>

#include "regexp/dialect/CodeUnitSet.h"

namespace regexp::pcre2 {

// Appends `unit` as a literal: ASCII letters and digits as themselves, all else as \x{hhhh}.
void appendLiteral(std::u16string& out, char16_t unit);

// Appends an atom that matches one unit of `set`. With `caseless` (the pattern is compiled with
// PCRE2_CASELESS, which folds ASCII letters) the set must be closed under case folding, and an
// ASCII letter's pair {x, X} is written as the bare letter.
void appendSet(std::u16string& out, const dialect::CodeUnitSet& set, bool caseless);

}  // namespace regexp::pcre2
