#include "Messages.h"

#include <array>
#include <string>

#include "Limits.h"
#include "Pcre2.h"
#include "com/Text.h"

namespace regexp::messages {
namespace {

std::u16string number(long long value) {
    return com::toWide(std::to_string(value));
}

std::u16string pcre2Message(int pcre2Code) {
    std::array<PCRE2_UCHAR16, 256> buffer{};
    const int length = pcre2_get_error_message_16(pcre2Code, buffer.data(), buffer.size());
    if (length < 0)
        return u"error " + number(pcre2Code);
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

std::u16string patternNotSupported(int pcre2Code) {
    switch (pcre2Code) {
        case PCRE2_ERROR_PARENTHESES_NEST_TOO_DEEP:
            return u"The regular expression is nested too deeply for the matching engine";
        case PCRE2_ERROR_PATTERN_TOO_LARGE:
        case PCRE2_ERROR_PATTERN_TOO_COMPLICATED:
        case PCRE2_ERROR_PATTERN_STRING_TOO_LONG:
            return u"The regular expression is too large for the matching engine";
        default:
            return u"The regular expression cannot be compiled: " + pcre2Message(pcre2Code);
    }
}

constexpr std::u16string_view tooComplex = u"The pattern is too complex for the text: ";

std::u16string matchStopped(int pcre2Code) {
    switch (pcre2Code) {
        case PCRE2_ERROR_MATCHLIMIT:
            return std::u16string(tooComplex) + u"matching stopped at the work limit";
        case PCRE2_ERROR_JIT_STACKLIMIT:
        case PCRE2_ERROR_DEPTHLIMIT:
        case PCRE2_ERROR_HEAPLIMIT:
            return std::u16string(tooComplex) + u"matching ran out of backtracking memory";
        default:
            return u"Matching failed: " + pcre2Message(pcre2Code);
    }
}

std::u16string timeLimitReached() {
    return std::u16string(tooComplex) + u"matching stopped at the time limit of " +
           number(limits::operationTime.count()) + u" ms";
}

std::u16string indexOutOfRange(long long index, long long count, std::u16string_view holder,
                               std::u16string_view singular, std::u16string_view plural) {
    std::u16string text = u"Index " + number(index) + u" is out of range: ";
    text += holder;
    text += u' ';
    text += number(count);
    text += u' ';
    text += count == 1 ? singular : plural;
    return text;
}

}  // namespace regexp::messages
