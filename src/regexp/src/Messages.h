// The descriptions the component leaves in the error information, built in one place so the
// wording stays consistent between the objects.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace regexp::messages {

// "Syntax error in regular expression at position 5: unterminated character class"
[[nodiscard]] std::u16string syntaxError(std::size_t position, std::u16string_view problem);
// PCRE2's compile error `pcre2Code` for the translated pattern, as a sentence for a person.
[[nodiscard]] std::u16string patternNotSupported(int pcre2Code);
// The description for PCRE2's match error `pcre2Code`.
[[nodiscard]] std::u16string matchStopped(int pcre2Code);
// The description for an operation stopped by its time budget.
[[nodiscard]] std::u16string timeLimitReached();
// "Index 4 is out of range: the collection holds 3 matches"
[[nodiscard]] std::u16string indexOutOfRange(long long index, long long count,
                                             std::u16string_view holder,
                                             std::u16string_view singular,
                                             std::u16string_view plural);

inline constexpr std::u16string_view nullPointer = u"A required pointer argument is null";
inline constexpr std::u16string_view outOfMemory =
    u"There is not enough memory for the regular expression operation";
inline constexpr std::u16string_view unexpectedException =
    u"The regular expression operation failed unexpectedly";
inline constexpr std::u16string_view textTooLong =
    u"The text is too long for the regular expression operation";
inline constexpr std::u16string_view notImplemented =
    u"Enumeration is not implemented: use Count and Item";

}  // namespace regexp::messages
