#include "MatchList.h"

#include <algorithm>

namespace regexp {
namespace {

// Pieces are weighed against the text searched so far once they hold this many units: fewer
// say little about the rest of the text.
constexpr std::size_t denseCheckLength = 4096;

}  // namespace

MatchList::MatchList(int groupCount)
    : groupCount_(groupCount), stride_(2 * (static_cast<std::size_t>(groupCount) + 1) + 1) {}

std::u16string_view MatchList::text(std::size_t match, int group) const noexcept {
    const std::int32_t first = start(match, group);
    if (first < 0)
        return {};
    const std::int32_t shift = offsets_[match * stride_];
    return {texts_.data() + (first - shift), static_cast<std::size_t>(end(match, group) - first)};
}

void MatchList::append(const std::size_t* offsets, std::u16string_view subject) {
    std::int32_t* target = offsets_.extend(stride_);
    // The stretch of the subject this match's texts lie in.
    std::int32_t first = static_cast<std::int32_t>(offsets[0]);
    std::int32_t last = static_cast<std::int32_t>(offsets[1]);
    target[1] = first;
    target[2] = last;
    for (std::size_t i = 2; i + 1 < stride_; i += 2) {
        if (offsets[i] == engine::unset) {
            target[i + 1] = -1;
            target[i + 2] = -1;
            continue;
        }
        target[i + 1] = static_cast<std::int32_t>(offsets[i]);
        target[i + 2] = static_cast<std::int32_t>(offsets[i + 1]);
        first = std::min(first, target[i + 1]);
        last = std::max(last, target[i + 2]);
    }
    ++size_;
    target[0] = 0;
    if (wholeSubject_)
        return;

    const bool extendsPiece =
        pieceLast_ >= pieceFirst_ && first >= pieceFirst_ && first <= pieceLast_;
    const std::int32_t copyFrom = extendsPiece ? pieceLast_ : first;
    const std::size_t copyLength = last > copyFrom ? static_cast<std::size_t>(last - copyFrom) : 0;
    // Pieces that would outgrow the subject (lookbehind groups reaching back over earlier
    // matches copy some text twice) give way to one copy of the whole; so do pieces that cover
    // most of the text searched so far, where one copy costs less than a copy per match.
    const std::size_t piecesLength = texts_.size() + copyLength;
    if (piecesLength > subject.size() ||
        (piecesLength >= denseCheckLength && piecesLength > static_cast<std::size_t>(last) / 2)) {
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
    target[0] = pieceShift_;
}

void MatchList::keepWholeSubject(std::u16string_view subject) {
    GrowableArray<char16_t> whole;
    whole.append(subject.data(), subject.size());
    texts_ = std::move(whole);
    for (std::size_t match = 0; match < size_; ++match)
        offsets_.element(match * stride_) = 0;
    wholeSubject_ = true;
}

void MatchList::finish() noexcept {
    offsets_.shrinkToFit();
    texts_.shrinkToFit();
}

}  // namespace regexp
