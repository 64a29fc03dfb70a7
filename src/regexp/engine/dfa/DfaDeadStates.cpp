#include "regexp/engine/dfa/DfaDeadStates.h"

#include <algorithm>

namespace regexp::engine::dfa {

bool DfaDeadStates::beginScan(std::u16string_view subject, std::size_t start,
                              std::uint64_t cacheClears, std::size_t byteBound) {
    if (subject.data() != subjectData_ || subject.size() != subjectLength_ ||
        lastStart_ == static_cast<std::size_t>(-1) || start <= lastStart_ ||
        cacheClears != cacheClears_) {
        subjectData_ = subject.data();
        subjectLength_ = subject.size();
        cacheClears_ = cacheClears;
        firstStart_ = start;
        scanned_ = 0;
        active_ = false;
        states_ = {};
    }
    lastStart_ = start;
    // Scans that stop soon after their match read the subject about once in all; only scans
    // that read on to its end again and again pay for the memo.
    const std::size_t span = subjectLength_ - firstStart_ + 1;
    if (!active_ && scanned_ > 2 * span + 64) {
        base_ = start;
        states_.assign(std::min(subjectLength_ - start + 1, byteBound / sizeof(std::uint32_t)), 0);
        active_ = true;
    }
    return active_;
}

void DfaDeadStates::idsChanged(std::uint64_t cacheClears) {
    cacheClears_ = cacheClears;
    std::fill(states_.begin(), states_.end(), 0);
}

void DfaDeadStates::matchedAt(std::size_t previousEnd, std::size_t end) {
    const std::size_t from = std::max(previousEnd + 1, base_);
    for (std::size_t position = from; position <= end && position - base_ < states_.size();
         ++position)
        states_[position - base_] = 0;
}

}  // namespace regexp::engine::dfa
