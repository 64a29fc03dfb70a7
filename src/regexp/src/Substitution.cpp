/*
 * Expands a replacement template in one pass from left to right. Plain text is not copied unit by
 * unit: it stays pending from literalStart until a token or the end of the template flushes it,
 * and each token then appends its own text from the subject.
 */
#include "Substitution.h"

namespace regexp {
namespace {

bool isDigit(char16_t unit) noexcept {
    return unit >= u'0' && unit <= u'9';
}

void appendGroup(std::u16string_view subject, const PCRE2_SIZE* offsets, int group,
                 std::u16string& result) {
    // Offsets come in pairs: group 2 starts at offsets[4] and ends at offsets[5].
    const PCRE2_SIZE start = offsets[2 * group];
    if (start != PCRE2_UNSET)
        result.append(subject.substr(start, offsets[2 * group + 1] - start));
}

}  // namespace

void appendSubstitution(std::u16string_view replacement, std::u16string_view subject,
                        const PCRE2_SIZE* offsets, const CompiledPattern& pattern,
                        std::u16string& result) {
    const std::size_t length = replacement.size();
    std::size_t literalStart = 0;  // the pending run of plain text starts here
    std::size_t i = 0;
    const auto flushLiteral = [&](std::size_t upTo) {
        result.append(replacement.substr(literalStart, upTo - literalStart));
    };
    // A token needs at least two units, so a $ at the very end stays text.
    while (i + 1 < length) {
        if (replacement[i] != u'$') {
            ++i;
            continue;
        }
        const char16_t next = replacement[i + 1];
        std::size_t consumed = 0;  // template units the token takes; 0 leaves the $ as text
        if (next == u'$') {
            flushLiteral(i);
            result.push_back(u'$');
            consumed = 2;
        } else if (next == u'&') {
            flushLiteral(i);
            appendGroup(subject, offsets, 0, result);
            consumed = 2;
        } else if (next == u'`') {
            flushLiteral(i);
            result.append(subject.substr(0, offsets[0]));
            consumed = 2;
        } else if (next == u'\'') {
            flushLiteral(i);
            result.append(subject.substr(offsets[1]));
            consumed = 2;
        } else if (isDigit(next)) {
            const int groupCount = pattern.groupCount();
            // Two digits are tried first: "$05" with five groups is group 5 and takes three units.
            std::size_t digits = i + 2 < length && isDigit(replacement[i + 2]) ? 2 : 1;
            int index = next - u'0';
            if (digits == 2) {
                const int twoDigitIndex = index * 10 + (replacement[i + 2] - u'0');
                if (twoDigitIndex > groupCount)
                    digits = 1;  // "$10" with one group is "$1" followed by "0"
                else
                    index = twoDigitIndex;
            }
            // "$0", "$00" and numbers above the group count consume nothing and stay in the text.
            if (index >= 1 && index <= groupCount) {
                flushLiteral(i);
                appendGroup(subject, offsets, index, result);
                consumed = 1 + digits;
            }
        } else if (next == u'<' && pattern.hasNamedGroups()) {
            const std::size_t close = replacement.find(u'>', i + 2);
            // Without a closing '>' the "$<" is plain text.
            if (close != std::u16string_view::npos) {
                flushLiteral(i);
                const int group = pattern.groupNumber(replacement.substr(i + 2, close - i - 2));
                // A name that gives no group number adds nothing, yet the whole token is still
                // consumed.
                if (group > 0)
                    appendGroup(subject, offsets, group, result);
                consumed = close + 1 - i;
            }
        }
        if (consumed == 0) {
            // literalStart stays put, so the $ goes out with the text around it.
            ++i;
        } else {
            i += consumed;
            literalStart = i;
        }
    }
    // Writes what follows the last token, or the whole template if it had none.
    flushLiteral(length);
}

}  // namespace regexp
