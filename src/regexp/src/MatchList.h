// The matches of one Execute, stored compactly: one flat array of (start, end) code-unit
// offsets, for each match its whole match then each group, -1 for a group that took no part,
// and the texts they cover. The texts are kept apart from the caller's subject: the parts of
// it the matches cover when those are a small share of it, else one copy of the whole. The
// match collection owns the MatchList; its matches and their submatch lists read it through
// the collection they keep alive, and make their objects only when asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Pcre2.h"

namespace regexp {

class MatchList {
  public:
    // Offsets are stored in 32 bits, so the subject must be shorter than 2^31 code units.
    explicit MatchList(int groupCount);

    [[nodiscard]] int groupCount() const noexcept { return groupCount_; }
    [[nodiscard]] std::size_t size() const noexcept { return size_; }

    // Group 0 is the whole match. start() is -1 for a group that took no part.
    [[nodiscard]] std::int32_t start(std::size_t match, int group) const noexcept {
        return offsets_.get()[match * stride_ + 2 * static_cast<std::size_t>(group)];
    }
    [[nodiscard]] std::int32_t end(std::size_t match, int group) const noexcept {
        return offsets_.get()[match * stride_ + 2 * static_cast<std::size_t>(group) + 1];
    }
    // The group's text; empty for a group that took no part. Valid once keepTexts has run.
    [[nodiscard]] std::u16string_view text(std::size_t match, int group) const noexcept;

    // Appends a match from PCRE2's offset vector (groupCount + 1 pairs, PCRE2_UNSET for a
    // group that took no part). Throws std::bad_alloc when out of memory.
    void append(const PCRE2_SIZE* offsets);
    // Keeps what the matches' texts need of `subject`, the text every match was found in, so
    // that the list no longer needs it. Called once, after the last append.
    void keepTexts(std::u16string_view subject);

  private:
    struct Free {
        void operator()(std::int32_t* block) const noexcept { std::free(block); }
    };
    // The subject range a match's texts lie in: groups in lookarounds may reach outside it.
    struct Span {
        std::int32_t first;
        std::int32_t last;  // one past the end
    };
    [[nodiscard]] Span spanOf(std::size_t match) const noexcept;
    void grow();

    int groupCount_;
    std::size_t stride_;  // offsets per match
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;  // in matches
    // Grown with realloc, which moves large blocks by remapping pages rather than copying.
    std::unique_ptr<std::int32_t[], Free> offsets_;

    std::u16string texts_;
    // For each match, its subject offset minus the offset of the same unit in texts_; empty
    // when texts_ holds the whole subject.
    std::vector<std::int32_t> textShifts_;
};

}  // namespace regexp
