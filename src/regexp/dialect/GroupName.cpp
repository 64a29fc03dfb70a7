/*
 * Decodes a group name one code point at a time and checks each against the identifier rules.
 * readNameCharacter turns escapes and surrogate pairs into code points, parseGroupName tests them
 * as a start or a later character, and appendCodePoint writes them back as UTF-16. Names spelled
 * differently but meaning the same characters thus compare equal.
 */
#include "regexp/dialect/GroupName.h"

#include <algorithm>
#include <span>

#include "regexp/dialect/HexDigit.h"
#include "regexp/dialect/IdentifierCharacterTable.h"

namespace regexp::dialect {
namespace {

// Needs ranges sorted by `first` and disjoint: the only candidate is the range just before the
// first one that starts after `point`.
bool inRanges(std::span<const CodePointRange> ranges, std::uint32_t point) {
    auto found = std::upper_bound(
        ranges.begin(), ranges.end(), point,
        [](std::uint32_t value, const CodePointRange& r) { return value < r.first; });
    return found != ranges.begin() && std::prev(found)->last >= point;
}

bool isIdentifierStart(std::uint32_t point) {
    return point == u'$' || point == u'_' || inRanges(identifierStartRanges, point);
}

bool isIdentifierPart(std::uint32_t point) {
    // 0x200C and 0x200D are the zero-width non-joiner and joiner, accepted after the first
    // character but not as the first.
    return point == u'$' || point == 0x200C || point == 0x200D ||
           inRanges(identifierPartRanges, point);
}

bool isLeadSurrogate(std::uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isTrailSurrogate(std::uint32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Reads exactly four hex digits at `position`.
std::optional<std::uint32_t> fourHexDigits(std::u16string_view text, std::size_t position) {
    if (position + 4 > text.size())
        return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        auto digit = hexDigitValue(text[position + i]);
        if (!digit)
            return std::nullopt;
        value = value * 16 + *digit;
    }
    return value;
}

// One code point of a name at `position`: an escape, a surrogate pair or a single unit.
std::optional<std::uint32_t> readNameCharacter(std::u16string_view text, std::size_t& position) {
    // `position` must lie inside the text. It moves only on success; every failing path leaves it
    // where it was.
    const char16_t unit = text[position];
    if (unit == u'\\') {
        if (position + 1 >= text.size() || text[position + 1] != u'u')
            return std::nullopt;
        std::size_t cursor = position + 2;
        if (cursor < text.size() && text[cursor] == u'{') {
            std::uint32_t value = 0;
            std::size_t digits = 0;
            for (++cursor; cursor < text.size() && text[cursor] != u'}'; ++cursor, ++digits) {
                auto digit = hexDigitValue(text[cursor]);
                if (!digit)
                    return std::nullopt;
                value = value * 16 + *digit;
                // Testing the limit after each digit keeps `value` from overflowing 32 bits
                // however many digits are written, and still lets leading zeros through.
                if (value > 0x10FFFF)
                    return std::nullopt;
            }
            if (digits == 0 || cursor >= text.size())
                return std::nullopt;
            position = cursor + 1;
            return value;
        }
        auto value = fourHexDigits(text, cursor);
        if (!value)
            return std::nullopt;
        cursor += 4;
        if (isLeadSurrogate(*value) && cursor + 1 < text.size() && text[cursor] == u'\\' &&
            text[cursor + 1] == u'u') {
            auto trail = fourHexDigits(text, cursor + 2);
            if (trail && isTrailSurrogate(*trail)) {
                position = cursor + 6;
                return 0x10000 + ((*value - 0xD800) << 10) + (*trail - 0xDC00);
            }
        }
        position = cursor;
        return value;
    }
    if (isLeadSurrogate(unit) && position + 1 < text.size() &&
        isTrailSurrogate(text[position + 1])) {
        const std::uint32_t point =
            0x10000 + ((unit - 0xD800u) << 10) + (text[position + 1] - 0xDC00u);
        position += 2;
        return point;
    }
    ++position;
    return unit;
}

void appendCodePoint(std::u16string& out, std::uint32_t point) {
    // The reverse of the pair decoding above: 0x1F600 becomes 0xD83D and 0xDE00.
    if (point >= 0x10000) {
        point -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (point >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (point & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(point));
    }
}

}  // namespace

std::optional<ParsedGroupName> parseGroupName(std::u16string_view pattern, std::size_t start) {
    ParsedGroupName result;
    std::size_t position = start;
    while (position < pattern.size() && pattern[position] != u'>') {
        auto point = readNameCharacter(pattern, position);
        if (!point)
            return std::nullopt;
        // An empty result means this is the first character, which has the stricter rule: a digit
        // may follow but not lead.
        const bool valid =
            result.name.empty() ? isIdentifierStart(*point) : isIdentifierPart(*point);
        if (!valid)
            return std::nullopt;
        appendCodePoint(result.name, *point);
    }
    // Fails when the pattern ends before '>' and when nothing stands between the brackets.
    if (position >= pattern.size() || result.name.empty())
        return std::nullopt;
    result.end = position + 1;
    return result;
}

}  // namespace regexp::dialect
