// The descriptions the component leaves in the error information, built in one place so the
// wording stays consistent between the objects.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace regexp::messages {

// "Syntax error in regular expression at position 5: unterminated character class"
[[nodiscard]] std::u16string syntaxError(std::size_t position, std::u16string_view problem);
// The description for a PCRE2 match error that is none of the limits (not expected).
[[nodiscard]] std::u16string matchFailed(int pcre2Code);
// The descriptions for an operation stopped by its work budget or its memory bound.
[[nodiscard]] std::u16string workLimitReached();
[[nodiscard]] std::u16string memoryLimitReached();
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
