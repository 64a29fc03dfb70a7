// The matches of one Execute, stored compactly: one flat array holding for each match the
// (start, end) code-unit offsets of its whole match and of each group, -1 for a group that took
// no part; and the texts they cover. The texts are kept apart from the caller's subject: the
// pieces of it the matches cover, copied while the search finds them, each match with the shift
// from subject offsets to where its texts lie among the pieces; or one copy of the whole subject
// once the pieces would take more or cover more than half of the text searched so far, and then
// no shifts. After the last text come readAheadUnits more, so a reader may copy a fixed number of
// units from any text's start without looking at its length. The match collection owns the
// MatchList; its matches and their submatch lists read it through the collection they keep
// alive, and make their objects only when asked.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "GrowableArray.h"
#include "regexp/engine/program/Program.h"

namespace regexp {

class MatchList {
  public:
    // Once finished, at least this many units may be read from the start of any text of a match.
    static constexpr std::size_t readAheadUnits = 32;

    // Offsets are stored in 32 bits, so the subject must be shorter than 2^31 code units.
    explicit MatchList(int groupCount);

    [[nodiscard]] int groupCount() const noexcept { return groupCount_; }
    [[nodiscard]] std::size_t size() const noexcept { return size_; }

    // Group 0 is the whole match. start() is -1 for a group that took no part.
    [[nodiscard]] std::int32_t start(std::size_t match, int group) const noexcept {
        return offsets_[match * stride_ + 2 * static_cast<std::size_t>(group)];
    }
    [[nodiscard]] std::int32_t end(std::size_t match, int group) const noexcept {
        return offsets_[match * stride_ + 1 + 2 * static_cast<std::size_t>(group)];
    }
    // The group's text; empty for a group that took no part.
    [[nodiscard]] std::u16string_view text(std::size_t match, int group) const noexcept {
        const std::int32_t first = start(match, group);
        if (first < 0)
            return {};
        return {texts_.data() + (first - shift(match)),
                static_cast<std::size_t>(end(match, group) - first)};
    }

    // Asks the processor to fetch what reading the matches after `match` in order will need: a
    // loop over a collection's items reads both arrays from start to end, farther apart than the
    // caches hold when the matches are many. Only a hint; the addresses stay inside the arrays.
    // (Always inline: g++ takes a function that only prefetches for one without effects and
    // drops its calls.)
    [[gnu::always_inline]] void prefetchAfter(std::size_t match) const noexcept {
        const std::size_t entry = match * stride_;
        __builtin_prefetch(offsets_.data() + std::min(entry + prefetchBytes / sizeof(std::int32_t),
                                                      offsets_.size() - 1));
        const auto text = static_cast<std::size_t>(offsets_[entry] - shift(match));
        __builtin_prefetch(texts_.data() +
                           std::min(text + prefetchBytes / sizeof(char16_t), texts_.size() - 1));
    }

    // Appends a match found in `subject` from a search's offsets (groupCount + 1 pairs,
    // engine::unset for a group that took no part), with the text it covers. Every match of one
    // list comes from the same subject, in order. Throws std::bad_alloc when out of memory.
    void append(const std::size_t* offsets, std::u16string_view subject) {
        std::int32_t* target = offsets_.extend(stride_);
        // The stretch of the subject this match's texts lie in.
        std::int32_t first = static_cast<std::int32_t>(offsets[0]);
        std::int32_t last = static_cast<std::int32_t>(offsets[1]);
        target[0] = first;
        target[1] = last;
        for (std::size_t i = 2; i < stride_; i += 2) {
            if (offsets[i] == engine::unset) {
                target[i] = -1;
                target[i + 1] = -1;
                continue;
            }
            target[i] = static_cast<std::int32_t>(offsets[i]);
            target[i + 1] = static_cast<std::int32_t>(offsets[i + 1]);
            first = std::min(first, target[i]);
            last = std::max(last, target[i + 1]);
        }
        ++size_;
        if (!wholeSubject_)
            keepTexts(first, last, subject);
    }
    // Adds the slack after the texts and gives back the room kept for further matches; called
    // after the last append. Throws std::bad_alloc when out of memory.
    void finish();

  private:
    // How far ahead prefetchAfter asks: a few cache lines, what the reads between two matches'
    // worth of loads take.
    static constexpr std::size_t prefetchBytes = 512;

    // A subject offset of the match's minus the offset of the same unit in texts_.
    [[nodiscard]] std::int32_t shift(std::size_t match) const noexcept {
        return wholeSubject_ ? 0 : shifts_[match];
    }
    // Copies the texts of the match just appended, [first, last) of the subject, and records its
    // shift.
    void keepTexts(std::int32_t first, std::int32_t last, std::u16string_view subject);
    void keepWholeSubject(std::u16string_view subject);

    int groupCount_;
    std::size_t stride_;  // entries per match
    std::size_t size_ = 0;
    // Per match: (start, end) of the match and of each group.
    GrowableArray<std::int32_t> offsets_;
    // Per match, while texts_ holds pieces: its shift. Empty once texts_ holds the whole subject.
    GrowableArray<std::int32_t> shifts_;

    GrowableArray<char16_t> texts_;
    bool wholeSubject_ = false;  // texts_ holds the whole subject, at the subject's offsets
    // The stretch of the subject the last piece in texts_ copies, and its shift: a match whose
    // texts start inside it (lookaround groups may reach outside the match) extends it.
    std::int32_t pieceFirst_ = 0;
    std::int32_t pieceLast_ = -1;  // one past the end; below pieceFirst_ before the first
    std::int32_t pieceShift_ = 0;
};

}  // namespace regexp
