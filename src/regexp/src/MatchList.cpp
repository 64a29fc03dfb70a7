#include "MatchList.h"

#include <algorithm>

namespace regexp {
namespace {

// Pieces are weighed against the text searched so far once they hold this many units: fewer
// say little about the rest of the text.
constexpr std::size_t denseCheckLength = 4096;
// Keeping a match's piece costs about what copying this many units of the text does (the
// bookkeeping of a piece against one copy at memory speed): where matches come closer than
// that, one copy of the whole subject costs less, however short they are. From this many on.
constexpr std::size_t unitsPerPiece = 64;
constexpr std::size_t denseCheckMatches = 256;

}  // namespace

MatchList::MatchList(int groupCount)
    : groupCount_(groupCount), stride_(2 * (static_cast<std::size_t>(groupCount) + 1)) {}

void MatchList::keepTexts(std::int32_t first, std::int32_t last, std::u16string_view subject) {
    const bool extendsPiece =
        pieceLast_ >= pieceFirst_ && first >= pieceFirst_ && first <= pieceLast_;
    const std::int32_t copyFrom = extendsPiece ? pieceLast_ : first;
    const std::size_t copyLength = last > copyFrom ? static_cast<std::size_t>(last - copyFrom) : 0;
    // Pieces that would outgrow the subject (lookbehind groups reaching back over earlier
    // matches copy some text twice) give way to one copy of the whole; so do pieces that cover
    // most of the text searched so far, where one copy costs less than a copy per match.
    const std::size_t piecesLength = texts_.size() + copyLength;
    if (piecesLength > subject.size() ||
        (piecesLength >= denseCheckLength && piecesLength > static_cast<std::size_t>(last) / 2) ||
        (size_ >= denseCheckMatches && size_ * unitsPerPiece > static_cast<std::size_t>(last))) {
        keepWholeSubject(subject);
        return;
    }
    if (!extendsPiece) {
        pieceShift_ = first - static_cast<std::int32_t>(texts_.size());
        pieceFirst_ = first;
        pieceLast_ = first;
    }
    if (copyLength > 0) {
        texts_.append(subject.data() + copyFrom, copyLength);
        pieceLast_ = last;
    }
    *shifts_.extend(1) = pieceShift_;
}

void MatchList::keepWholeSubject(std::u16string_view subject) {
    GrowableArray<char16_t> whole;
    whole.append(subject.data(), subject.size());
    texts_ = std::move(whole);
    shifts_ = GrowableArray<std::int32_t>();
    wholeSubject_ = true;
}

void MatchList::finish() {
    if (size_ > 0)
        std::fill_n(texts_.extend(readAheadUnits), readAheadUnits, u'\0');
    offsets_.shrinkToFit();
    shifts_.shrinkToFit();
    texts_.shrinkToFit();
}

}  // namespace regexp
