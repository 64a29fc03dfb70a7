// The built-in sample content of the six pages: source lines, fixed patterns and the three
// replace cases. The window's layout and the tests both take them from here.
#pragma once

#include <array>
#include <string_view>

#include "StringReplace.h"

namespace operations::samples {

// "Simple Matching"
inline constexpr std::array<std::string_view, 3> simpleMatchingLines{
    "10 green bottles", "there were 3 wise men", "700Mhz Pentium"};
inline constexpr std::u16string_view simpleMatchingPattern = u"[0-9]+";

// "Postcode Matching"
inline constexpr std::array<std::string_view, 4> postcodeLines{"AB1 1XR", "AB10 1XR", "A B 10 1 XR",
                                                               "G2 1XR"};
inline constexpr std::u16string_view postcodePattern =
    u"([A-Z]|[A-Z]{2})([0-9]|[0-9]{2})\\s\\d[A-Z]{2}";

// "More Simple Matching"
inline constexpr std::array<std::string_view, 3> sentenceLines{"The cat sat on the mat",
                                                               "Cats sit on the mat", "The end"};
inline constexpr std::u16string_view sentencePattern = u"^The.*";

// "Scratch": the pattern is whatever its pattern box holds; this is the box's first text.
inline constexpr std::array<std::string_view, 2> scratchLines{"QEX members", "members of QEX"};
inline constexpr std::string_view scratchInitialPattern = "QEX$";

// "String Replace", in the order of its buttons.
inline constexpr ReplaceCase replaceStringCase{"Hello big Blue world", u"Blue", "Red", false};
inline constexpr ReplaceCase augmentStringCase{"How now, brown cow", u"[n|c]ow", "$+ pat", true};
inline constexpr ReplaceCase swapWordsCase{
    "North South East West", u"(\\S+)\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)", "$4 $3 $2 $1", true};

// "Advanced Matching"
inline constexpr std::array<std::string_view, 4> advancedLines{
    "The first 12-345 caused", "23-456 to start looking at", "the third 34-567 and",
    "involved 45-678"};

}  // namespace operations::samples
