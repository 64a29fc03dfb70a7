// What the simulation's earlier searches over one subject proved: at a position, the visit marks
// (LinearPlan.h's keys) from which no match can be reached. A global search asks again from each
// position after an empty match; where higher-priority threads run on to the subject's end and
// die there, each such search would rescan the rest of the subject. Once the runs have stepped
// over the subject twice, the memo lets a later run drop a thread at a proven-dead key at once.
// Owned by the simulation's Scratch; its rows live in a ring within a byte bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace regexp::engine::linear {

class DeadKeyMemo {
  public:
    // A run from `start` over `subject`, whose keys have `marks` values, begins; the memo is
    // forgotten on a new subject or a start that is not later than the last one (a new
    // operation). Returns whether the memo is in use for this run; `records` says whether the
    // run may add to it (only runs that go on until no thread of a higher priority lives).
    bool beginRun(std::u16string_view subject, std::size_t start, std::size_t marks,
                  std::size_t byteBound, bool records);
    // The run ended, having stepped up to `lastPosition`: with its final match ending at
    // `matchEnd` (npos: none), or cut off (`completed` false), in which case nothing it noted
    // is kept.
    void endRun(std::size_t lastPosition, std::size_t matchEnd, bool completed);

    // Whether the key `mark` at `position` was proven dead by an earlier run; if not, and the
    // run records and `full` (the thread may go every way from there), notes that this run
    // reached it.
    [[nodiscard]] bool dead(std::size_t position, std::size_t mark, bool full) {
        const std::size_t row = position % rowCount_;
        const Row& header = rows_[row];
        std::uint64_t* bits = words_.data() + row * rowWords_;
        const std::uint64_t bit = std::uint64_t{1} << (mark % 64);
        if (header.position == position && header.run != 0 && header.run != run_)
            return (bits[mark / 64] & bit) != 0;
        if (records_ && full) {
            if (header.position != position || header.run != run_)
                takeRow(row, position);
            bits[mark / 64] |= bit;
        }
        return false;
    }

    [[nodiscard]] std::size_t bytes() const noexcept {
        return words_.capacity() * sizeof(std::uint64_t) + rows_.capacity() * sizeof(Row);
    }

    static constexpr std::size_t npos = std::size_t(-1);

  private:
    struct Row {
        std::size_t position = npos;
        std::uint32_t run = 0;  // the run that wrote it; 0: nothing proven
    };
    void takeRow(std::size_t row, std::size_t position);
    void forget();

    const char16_t* subjectData_ = nullptr;
    std::size_t subjectLength_ = 0;
    std::size_t marks_ = 0;
    std::size_t firstStart_ = 0;
    std::size_t lastStart_ = npos;
    std::size_t stepped_ = 0;  // positions the runs since forget() stepped over, together
    std::size_t runStart_ = 0;
    std::uint32_t run_ = 0;
    bool records_ = false;
    bool active_ = false;
    std::size_t rowWords_ = 0;
    std::size_t rowCount_ = 0;
    std::vector<Row> rows_;
    std::vector<std::uint64_t> words_;
};

}  // namespace regexp::engine::linear
