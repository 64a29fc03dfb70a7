// The matches of one Execute, stored compactly: the subject once, and one flat array of
// (start, end) code-unit offsets, for each match its whole match then each group, -1 for a
// group that took no part. The match collection, its matches and their submatch lists share
// one MatchList (through shared_ptr) and make their objects only when asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Pcre2.h"

namespace regexp {

class MatchList {
  public:
    // `subject` must be shorter than 2^31 code units, so that offsets fit 32 bits.
    MatchList(std::u16string subject, int groupCount);

    [[nodiscard]] std::u16string_view subject() const noexcept { return subject_; }
    [[nodiscard]] int groupCount() const noexcept { return groupCount_; }
    [[nodiscard]] std::size_t size() const noexcept { return offsets_.size() / stride(); }

    // Group 0 is the whole match. start() is -1 for a group that took no part.
    [[nodiscard]] std::int32_t start(std::size_t match, int group) const noexcept {
        return offsets_[match * stride() + 2 * static_cast<std::size_t>(group)];
    }
    [[nodiscard]] std::int32_t end(std::size_t match, int group) const noexcept {
        return offsets_[match * stride() + 2 * static_cast<std::size_t>(group) + 1];
    }
    // The group's text; empty for a group that took no part.
    [[nodiscard]] std::u16string_view text(std::size_t match, int group) const noexcept;

    // Appends a match from PCRE2's offset vector (groupCount + 1 pairs, PCRE2_UNSET for a
    // group that took no part).
    void append(const PCRE2_SIZE* offsets);

  private:
    [[nodiscard]] std::size_t stride() const noexcept {
        return 2 * (static_cast<std::size_t>(groupCount_) + 1);
    }

    std::u16string subject_;
    int groupCount_;
    std::vector<std::int32_t> offsets_;
};

}  // namespace regexp
