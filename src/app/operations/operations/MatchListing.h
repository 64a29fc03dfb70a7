// The match-listing operation: every match of a pattern in a source text, one per line.
// Global and multi-line are set on, ignore-case is left as a new RegExp object has it.
// Component failures leave as VBScript_RegExp_55_TLB::ComError; every object is released.
#pragma once

#include <string_view>

#include "TextTargets.h"

namespace operations {

// Runs execute over `sourceText` (UTF-8) and lists each match's value in `results`.
// `results` is emptied only once execute has returned its collection, so a failure before
// that leaves it untouched; a later failure leaves the lines appended so far.
void listMatches(std::u16string_view pattern, std::string_view sourceText, ResultsBox& results);

}  // namespace operations
