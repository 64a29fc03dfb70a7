// The matches of one Execute, stored compactly: one flat array holding for each match where its
// texts lie in the kept text, then the (start, end) code-unit offsets of its whole match and of
// each group, -1 for a group that took no part; and the texts they cover. The texts are kept apart
// from the caller's subject: the pieces of it the matches cover, copied while the search finds
// them, or one copy of the whole subject once the pieces would take more or cover more than half
// of the text searched so far. The match collection owns
// the MatchList; its matches and their submatch lists read it through the collection they keep
// alive, and make their objects only when asked.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "GrowableArray.h"
#include "regexp/engine/Program.h"

namespace regexp {

class MatchList {
  public:
    // Offsets are stored in 32 bits, so the subject must be shorter than 2^31 code units.
    explicit MatchList(int groupCount);

    [[nodiscard]] int groupCount() const noexcept { return groupCount_; }
    [[nodiscard]] std::size_t size() const noexcept { return size_; }

    // Group 0 is the whole match. start() is -1 for a group that took no part.
    [[nodiscard]] std::int32_t start(std::size_t match, int group) const noexcept {
        return offsets_[match * stride_ + 1 + 2 * static_cast<std::size_t>(group)];
    }
    [[nodiscard]] std::int32_t end(std::size_t match, int group) const noexcept {
        return offsets_[match * stride_ + 2 + 2 * static_cast<std::size_t>(group)];
    }
    // The group's text; empty for a group that took no part.
    [[nodiscard]] std::u16string_view text(std::size_t match, int group) const noexcept {
        const std::int32_t first = start(match, group);
        if (first < 0)
            return {};
        const std::int32_t shift = offsets_[match * stride_];
        return {texts_.data() + (first - shift),
                static_cast<std::size_t>(end(match, group) - first)};
    }

    // Appends a match found in `subject` from a search's offsets (groupCount + 1 pairs,
    // engine::unset for a group that took no part), with the text it covers. Every match of one
    // list comes from the same subject, in order. Throws std::bad_alloc when out of memory.
    void append(const std::size_t* offsets, std::u16string_view subject) {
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
        if (!wholeSubject_)
            keepTexts(target, first, last, subject);
    }
    // Gives back the room kept for further matches; called after the last append.
    void finish() noexcept;

  private:
    // Copies the texts of the match just appended, [first, last) of the subject, and sets its
    // text shift in target[0].
    void keepTexts(std::int32_t* target, std::int32_t first, std::int32_t last,
                   std::u16string_view subject);
    void keepWholeSubject(std::u16string_view subject);

    int groupCount_;
    std::size_t stride_;  // entries per match
    std::size_t size_ = 0;
    // Per match: its text shift (a subject offset minus the offset of the same unit in texts_;
    // 0 once texts_ holds the whole subject), then (start, end) of the match and each group.
    GrowableArray<std::int32_t> offsets_;

    GrowableArray<char16_t> texts_;
    bool wholeSubject_ = false;  // texts_ holds the whole subject, at the subject's offsets
    // The stretch of the subject the last piece in texts_ copies, and its shift: a match whose
    // texts start inside it (lookaround groups may reach outside the match) extends it.
    std::int32_t pieceFirst_ = 0;
    std::int32_t pieceLast_ = -1;  // one past the end; below pieceFirst_ before the first
    std::int32_t pieceShift_ = 0;
};

}  // namespace regexp
