#include "regexp/engine/backtracking/DeadKeyMemo.h"

#include <algorithm>

namespace regexp::engine::linear {

void DeadKeyMemo::forget() {
    active_ = false;
    stepped_ = 0;
    run_ = 0;
    rowCount_ = 0;
    rows_ = {};
    words_ = {};
}

bool DeadKeyMemo::beginRun(std::u16string_view subject, std::size_t start, std::size_t marks,
                           std::size_t byteBound, bool records) {
    if (subject.data() != subjectData_ || subject.size() != subjectLength_ || marks != marks_ ||
        lastStart_ == npos || start <= lastStart_) {
        forget();
        subjectData_ = subject.data();
        subjectLength_ = subject.size();
        marks_ = marks;
        firstStart_ = start;
    }
    lastStart_ = start;
    runStart_ = start;
    records_ = false;
    // Runs that stop soon after their match step over the subject about once in all; only
    // runs that go on to its end again and again pay for the memo.
    const std::size_t span = subjectLength_ - firstStart_ + 1;
    if (!active_ && records && marks > 0 && stepped_ > 2 * span + 64) {
        rowWords_ = (marks + 63) / 64;
        const std::size_t rowBytes = rowWords_ * sizeof(std::uint64_t) + sizeof(Row);
        rowCount_ = std::min(subjectLength_ - start + 2, byteBound / rowBytes);
        if (rowCount_ < 2)
            return false;
        rows_.assign(rowCount_, Row{});
        words_.assign(rowCount_ * rowWords_, 0);
        active_ = true;
    }
    if (!active_)
        return false;
    if (++run_ == 0) {  // run numbers wrapped: nothing proven stays
        std::fill(rows_.begin(), rows_.end(), Row{});
        run_ = 1;
    }
    records_ = records;
    return true;
}

void DeadKeyMemo::takeRow(std::size_t row, std::size_t position) {
    rows_[row] = {position, run_};
    std::fill_n(words_.begin() + row * rowWords_, rowWords_, 0);
}

// A key this run reached at or before its final match's end may lie on that match's way; past
// it, every thread left had the priority over the match and found none, so all it reached there
// is dead.
void DeadKeyMemo::endRun(std::size_t lastPosition, std::size_t matchEnd, bool completed) {
    stepped_ += lastPosition - runStart_ + 1;
    if (!active_ || !records_)
        return;
    records_ = false;
    const std::size_t invalidUpTo = completed ? matchEnd : npos;
    if (invalidUpTo == npos && completed)
        return;
    const std::size_t last = std::min(lastPosition + 1, invalidUpTo);
    for (std::size_t position = runStart_; position <= last; ++position) {
        Row& row = rows_[position % rowCount_];
        if (row.run == run_ && row.position == position)
            row.run = 0;
    }
}

}  // namespace regexp::engine::linear
