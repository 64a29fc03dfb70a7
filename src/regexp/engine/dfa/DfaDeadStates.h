// What the lazy DFA's earlier forward scans over one subject proved: at a position, a state
// whose threads all die without a match. After its match a scan goes on while threads with the
// priority over it live; where they run to the subject's end every time (a global search after
// each empty match of `(.*x)?`), each scan would read the rest of the subject again. A later scan
// that, its match found, meets such a state at the same position stops there: its threads are
// the same ones. Used only once the scans have read the subject twice over. Owned by LazyDfa.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace regexp::engine::dfa {

class DfaDeadStates {
  public:
    // A forward scan from `start` begins; `cacheClears` tells the state ids' generation. Returns
    // whether the memo is in use for this scan. It is forgotten on a new subject, a start not
    // later than the last one (a new operation) or new ids.
    bool beginScan(std::u16string_view subject, std::size_t start, std::uint64_t cacheClears,
                   std::size_t byteBound);
    // The scan read up to `stop`.
    void endScan(std::size_t start, std::size_t stop) { scanned_ += stop - start + 1; }
    // Forgets everything stored: the next scan is over a subject of its own.
    void forget() noexcept {
        subjectData_ = nullptr;
        lastStart_ = static_cast<std::size_t>(-1);
        active_ = false;
    }
    // The state ids changed under the scan (the cache was cleared): nothing stored holds.
    void idsChanged(std::uint64_t cacheClears);

    // Whether `state`, met at `position` after the scan's match, was proven dead there.
    [[nodiscard]] bool dead(std::size_t position, std::uint32_t state) const {
        const std::size_t index = position - base_;
        return index < states_.size() && states_[index] == state + 1;
    }
    // The scan, its match found, holds `state` at `position`: dead unless a later match of
    // the same scan ends at or after it (matchedAt).
    void note(std::size_t position, std::uint32_t state) {
        const std::size_t index = position - base_;
        if (index < states_.size())
            states_[index] = state + 1;
    }
    // The scan found a match ending at `end`: what it noted up to there lies on that match's way.
    void matchedAt(std::size_t previousEnd, std::size_t end);

  private:
    const char16_t* subjectData_ = nullptr;
    std::size_t subjectLength_ = 0;
    std::uint64_t cacheClears_ = 0;
    std::size_t firstStart_ = 0;
    std::size_t lastStart_ = static_cast<std::size_t>(-1);
    std::size_t scanned_ = 0;  // units the scans since the memo was forgotten read, together
    bool active_ = false;
    std::size_t base_ = 0;
    std::vector<std::uint32_t> states_;  // per position from base_: a dead state's id + 1, or 0
};

}  // namespace regexp::engine::dfa
