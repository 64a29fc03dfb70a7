// The search state of one operation (an Execute, Test or Replace with all its searches): its
// work budgets, and the executors it has used so far. A search starts on the pattern's route
// (PCRE2, or our backtracking executor). When that spends its budget or reaches its memory
// bound, the search goes on, for the rest of the operation, on the linear-time executor where
// it can run the pattern, else from PCRE2 on our backtracking executor: every executor gives
// the same answers, so escalating changes only the cost. Made by the operation on its stack,
// with what the first stage needs, so a search on it does no more than the executor's own
// work; borrows the compiled pattern.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "CompiledPattern.h"
#include "Failure.h"
#include "Pcre2Search.h"
#include "SequenceSearch.h"
#include "regexp/engine/BacktrackingExecutor.h"
#include "regexp/engine/Budget.h"
#include "regexp/engine/LinearExecutor.h"
#include "regexp/engine/StartFinder.h"

namespace regexp {

class Matcher {
  public:
    // `subjectLength` sizes the budget: work linear in the text always completes. Throws
    // std::bad_alloc when out of memory.
    Matcher(const CompiledPattern& pattern, std::size_t subjectLength);

    enum class SearchResult { found, notFound, stopped };
    // Searches `subject` for the leftmost match that starts at or after `start`. When found,
    // offsets() holds (start, end) of the match and of each group, engine::unset for a group
    // that took no part, until the next search. Stopped: failure() tells why.
    [[nodiscard]] SearchResult search(std::u16string_view subject, std::size_t start) {
        // Most searches find or miss on their first stage, PCRE2's most often: that path stays
        // short.
        const engine::SearchStatus status =
            stage_ == Stage::pcre2 ? searchOnPcre2(subject, start) : searchOnStage(subject, start);
        if (status == engine::SearchStatus::found)
            return SearchResult::found;
        if (status == engine::SearchStatus::notFound)
            return SearchResult::notFound;
        return continueAfter(status, subject, start);
    }
    [[nodiscard]] const std::size_t* offsets() const noexcept { return offsets_; }
    [[nodiscard]] const Failure& failure() const noexcept { return *failure_; }

  private:
    enum class Stage { pcre2, backtracking, linear };
    [[nodiscard]] engine::SearchStatus searchOnStage(std::u16string_view subject,
                                                     std::size_t start);
    [[nodiscard]] engine::SearchStatus searchOnPcre2(std::u16string_view subject,
                                                     std::size_t start) {
        if (sequence_ != nullptr)
            return searchSequence(subject, start);
        if (anchoredPcre2_)
            return searchAnchored(subject, start);
        // PCRE2 searches on from the first place a match can begin: no match starts before it,
        // and PCRE2 still sees the text before it for lookbehinds and word boundaries.
        if (starts_) {
            start = starts_->nextCandidate(subject, start);
            if (start == engine::StartFinder::npos)
                return engine::SearchStatus::notFound;
        }
        const engine::SearchStatus status = pcre2_->search(subject, start, pcre2Budget_);
        offsets_ = pcre2_->offsets();
        if (status == engine::SearchStatus::found && offsets_[0] == offsets_[1])
            noteEmptyPcre2Match();
        else
            emptyPcre2Matches_ = 0;
        return status;
    }
    // PCRE2's work units do not count the units its code reads within one of them, and a run of
    // empty matches is where that hides the most: before each, the ways with the priority may
    // read on to the end of the subject (`(.*x)?`), which makes the run quadratic. After
    // emptyMatchesBeforeTakeOver of them in a row, where the linear-time executor can take the
    // pattern, the operation goes on there: it reads such a run about once.
    void noteEmptyPcre2Match() noexcept {
        if (++emptyPcre2Matches_ >= emptyMatchesBeforeTakeOver && pattern_.linearExecutorRuns())
            stage_ = Stage::linear;
    }
    static constexpr std::size_t emptyMatchesBeforeTakeOver = 256;
    // The first stage of a pattern with no choice to make: each candidate the start finder
    // gives checked in one pass, the units looked at charged to PCRE2's budget, which this
    // stage stands in for.
    [[nodiscard]] engine::SearchStatus searchSequence(std::u16string_view subject,
                                                      std::size_t start);
    // The first stage of a pattern whose matches all begin at line starts, or at the start
    // finder's candidates where those are few: PCRE2's anchored code tried at each in turn.
    [[nodiscard]] engine::SearchStatus searchAnchored(std::u16string_view subject,
                                                      std::size_t start);
    // The PCRE2 failure code of the stage that ran last, 0 for none.
    [[nodiscard]] int pcre2ErrorCode() const noexcept;
    // Escalates after a stage ended with `status` (its budget spent or its memory bound
    // reached) and searches on until an executor answers or none is left.
    [[nodiscard]] SearchResult continueAfter(engine::SearchStatus status,
                                             std::u16string_view subject, std::size_t start);
    // Moves on after a budget was spent or a memory bound reached: to the linear-time executor
    // when it can take the pattern, else from PCRE2 to our backtracking executor. False: the
    // search stops.
    [[nodiscard]] bool escalate();
    [[nodiscard]] SearchResult stop(Failure failure);

    const CompiledPattern& pattern_;
    // PCRE2's work units are not all alike: its JIT may give back a long run of one repeated
    // unit within one of them. So PCRE2 gets a budget of its own, small enough that its worst
    // case stays short, and a search that needs more continues on executors that count every
    // step.
    engine::Budget pcre2Budget_;
    engine::Budget budget_;
    Stage stage_;
    std::vector<std::size_t> slots_;  // our executors' offsets
    const std::size_t* offsets_;      // the last match's: slots_, or PCRE2's in place
    std::unique_ptr<Pcre2Search> pcre2_;
    std::unique_ptr<Pcre2Search> anchoredPcre2_;  // for searchAnchored's patterns
    // Where the first stage's searches may begin: for every pattern with no choice to make,
    // and before PCRE2 for patterns with a literal that every match holds, that begin at line
    // starts, or whose start a backreference repeats.
    std::optional<engine::StartFinder> starts_;
    const SequenceSearch* sequence_ = nullptr;  // the pattern's, when it has no choice to make
    std::array<std::size_t, 2> sequenceOffsets_{};
    std::optional<engine::wide::RunMarks> runMarks_;  // for a pattern whose matches are runs
    std::size_t emptyPcre2Matches_ = 0;               // in a row, on PCRE2's plain path
    std::unique_ptr<engine::BacktrackingExecutor> backtracking_;
    std::unique_ptr<engine::LinearExecutor> linear_;
    std::optional<Failure> failure_;
};

}  // namespace regexp
