/*
 * Builds the UTF-16 descriptions of errors by joining fixed wording with numbers and, for a failed
 * match, PCRE2's own text for its code. Each function returns a new string that the caller owns.
 */
#include "Messages.h"

#include <array>
#include <string>

#include "com/Text.h"
#include "regexp/pcre2/Pcre2.h"

namespace regexp::messages {
namespace {

std::u16string number(long long value) {
    return com::toWide(std::to_string(value));
}

std::u16string pcre2Message(int pcre2Code) {
    std::array<PCRE2_UCHAR16, 256> buffer{};
    const int length = pcre2_get_error_message_16(pcre2Code, buffer.data(), buffer.size());
    // Negative when PCRE2 does not know the code or its text does not fit in the 256 units; the
    // description then carries the bare number.
    if (length < 0)
        return u"error " + number(pcre2Code);
    // The length leaves out the terminating zero.
    return std::u16string(reinterpret_cast<const char16_t*>(buffer.data()),
                          static_cast<std::size_t>(length));
}

}  // namespace

std::u16string syntaxError(std::size_t position, std::u16string_view problem) {
    std::u16string text = u"Syntax error in regular expression at position ";
    text += number(static_cast<long long>(position));
    text += u": ";
    text += problem;
    return text;
}

constexpr std::u16string_view tooComplex = u"The pattern is too complex for the text: ";

std::u16string matchFailed(int pcre2Code) {
    return u"Matching failed: " + pcre2Message(pcre2Code);
}

std::u16string workLimitReached() {
    return std::u16string(tooComplex) + u"matching stopped at the work limit";
}

std::u16string memoryLimitReached() {
    return std::u16string(tooComplex) + u"matching ran out of backtracking memory";
}

std::u16string indexOutOfRange(long long index, long long count, std::u16string_view holder,
                               std::u16string_view singular, std::u16string_view plural) {
    std::u16string text = u"Index " + number(index) + u" is out of range: ";
    text += holder;
    text += u' ';
    text += number(count);
    text += u' ';
    // Just a count of 1 takes the singular: index 3 gives "holds 1 match" for count 1, but "holds
    // 0 matches" for count 0.
    text += count == 1 ? singular : plural;
    return text;
}

}  // namespace regexp::messages
