/*
 * Parses a replacement template into pieces once, then measures and writes the substitution for
 * any number of matches. The constructor scans for $ tokens and collects runs of plain text
 * through addLiteral(); length() and write() walk the same pieces with a match's offsets. The two
 * must agree unit for unit, since the caller allocates by length() and write() checks no bounds.
 * Literal pieces are positions in text_, not copies.
 */
#include "ReplacementTemplate.h"

#include <algorithm>
#include <cstring>

namespace regexp {
namespace {

bool isDigit(char16_t unit) noexcept {
    return unit >= u'0' && unit <= u'9';
}

}  // namespace

ReplacementTemplate::ReplacementTemplate(std::u16string_view text, const CompiledPattern& pattern)
    : text_(text) {
    const std::size_t length = text.size();
    const int groupCount = pattern.groupCount();
    int highestGroup = 0;
    std::size_t literalStart = 0;  // the pending run of plain text starts here
    std::size_t i = 0;
    // Stops one unit short of the end: a $ in last place has nothing after it to form a token and
    // stays plain text.
    while (i + 1 < length) {
        if (text[i] != u'$') {
            ++i;
            continue;
        }
        const char16_t next = text[i + 1];
        std::size_t consumed = 0;  // template units the token takes; 0 leaves the $ as text
        // Starts as group 0, the whole match, so the $& case has only its size to set.
        Piece piece{Kind::group, 0, 0, 0};
        bool substitutes = true;  // false: the token stands for nothing ($<unknown>)
        if (next == u'$') {
            // Points at the second $ of the template, so the literal needs no storage of its own.
            piece = Piece{Kind::literal, 0, i + 1, 1};
            consumed = 2;
        } else if (next == u'&') {
            consumed = 2;
        } else if (next == u'`') {
            piece.kind = Kind::textBefore;
            consumed = 2;
        } else if (next == u'\'') {
            piece.kind = Kind::textAfter;
            consumed = 2;
        } else if (isDigit(next)) {
            std::size_t digits = i + 2 < length && isDigit(text[i + 2]) ? 2 : 1;
            int index = next - u'0';
            if (digits == 2) {
                const int twoDigitIndex = index * 10 + (text[i + 2] - u'0');
                if (twoDigitIndex > groupCount)
                    digits = 1;  // "$10" with one group is "$1" followed by "0"
                else
                    index = twoDigitIndex;
            }
            // "$0" and numbers above the group count leave consumed at 0 and stay text. "$01" is
            // group 1: its two digits give 1, and the token takes three units.
            if (index >= 1 && index <= groupCount) {
                piece.group = index;
                consumed = 1 + digits;
            }
        } else if (next == u'<' && pattern.hasNamedGroups()) {
            const std::size_t close = text.find(u'>', i + 2);
            // Without a closing > the $ is plain text. With one, an unknown name still takes up
            // the whole token but adds no piece.
            if (close != std::u16string_view::npos) {
                piece.group = pattern.groupNumber(text.substr(i + 2, close - i - 2));
                substitutes = piece.group > 0;
                consumed = close + 1 - i;
            }
        }
        // Only the $ is stepped over; literalStart stays, so the $ becomes part of the pending
        // run.
        if (consumed == 0) {
            ++i;
            continue;
        }
        addLiteral(literalStart, i - literalStart);
        if (substitutes) {
            if (piece.kind == Kind::literal)
                addLiteral(piece.first, piece.literalSize);
            else
                pieces_.push_back(piece);
            if (piece.kind == Kind::group)
                highestGroup = std::max(highestGroup, piece.group);
        }
        i += consumed;
        literalStart = i;
    }
    addLiteral(literalStart, length - literalStart);
    // One pair for the whole match and one for each group up to the highest named: "$1-$3" gives 2
    // * (3 + 1) = 8.
    offsetsPerMatch_ = 2 * (static_cast<std::size_t>(highestGroup) + 1);
}

void ReplacementTemplate::addLiteral(std::size_t first, std::size_t size) {
    if (size == 0)
        return;
    // "$$" leaves its second $ as a literal that continues the text before it.
    if (!pieces_.empty() && pieces_.back().kind == Kind::literal &&
        pieces_.back().first + pieces_.back().literalSize == first) {
        // In "a$$b" the second $ is stored as a piece at 2 with size 1; "b" starts at 3, right
        // where it ends, so both become one piece of size 2. The "a" stays apart, as the first $
        // lies between.
        pieces_.back().literalSize += size;
        return;
    }
    pieces_.push_back(Piece{Kind::literal, 0, first, size});
}

std::size_t ReplacementTemplate::length(std::u16string_view subject,
                                        const std::int32_t* offsets) const noexcept {
    std::size_t total = 0;
    for (const Piece& piece : pieces_) {
        switch (piece.kind) {
            case Kind::literal:
                total += piece.literalSize;
                break;
            case Kind::group:
                // A group that took no part has -1 for its start and adds nothing; write() skips
                // it by the same test.
                if (offsets[2 * piece.group] >= 0)
                    total += static_cast<std::size_t>(offsets[2 * piece.group + 1] -
                                                      offsets[2 * piece.group]);
                break;
            case Kind::textBefore:
                total += static_cast<std::size_t>(offsets[0]);
                break;
            case Kind::textAfter:
                // For a match at 1 to 2 in "abc", the text after it is 3 - 2 = 1 unit long, and
                // the text before it is 1.
                total += subject.size() - static_cast<std::size_t>(offsets[1]);
                break;
        }
    }
    return total;
}

char16_t* ReplacementTemplate::write(std::u16string_view subject, const std::int32_t* offsets,
                                     char16_t* target) const noexcept {
    // Captures target by reference, so each copy moves the write position on for the next piece
    // and for the returned end.
    const auto copy = [&target](const char16_t* from, std::size_t count) {
        if (count == 0)
            return;  // `from` may be null for an empty subject
        std::memcpy(target, from, count * sizeof(char16_t));
        target += count;
    };
    for (const Piece& piece : pieces_) {
        switch (piece.kind) {
            case Kind::literal:
                copy(text_.data() + piece.first, piece.literalSize);
                break;
            case Kind::group:
                if (const std::int32_t start = offsets[2 * piece.group]; start >= 0)
                    copy(subject.data() + start,
                         static_cast<std::size_t>(offsets[2 * piece.group + 1] - start));
                break;
            case Kind::textBefore:
                copy(subject.data(), static_cast<std::size_t>(offsets[0]));
                break;
            case Kind::textAfter:
                copy(subject.data() + offsets[1],
                     subject.size() - static_cast<std::size_t>(offsets[1]));
                break;
        }
    }
    return target;
}

}  // namespace regexp
