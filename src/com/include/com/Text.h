// The one pair of conversions between the narrow text of the window (UTF-8) and the wide text
// of the components (UTF-16). Valid text round-trips unchanged; each maximal ill-formed UTF-8
// subsequence and each lone surrogate becomes one U+FFFD. Both run in linear time with a fast
// path for ASCII, since they carry whole source texts of many megabytes.
#pragma once

#include <string>
#include <string_view>

#include "com/Bstr.h"

namespace com {

[[nodiscard]] std::u16string toWide(std::string_view utf8);
[[nodiscard]] std::string toNarrow(std::u16string_view utf16);

// toWide straight into a BSTR, saving the copy of a large text. Throws std::bad_alloc.
[[nodiscard]] Bstr toBstr(std::string_view utf8);

// Appending forms, for callers that reuse one buffer.
void appendWide(std::string_view utf8, std::u16string& target);
void appendNarrow(std::u16string_view utf16, std::string& target);

}  // namespace com
