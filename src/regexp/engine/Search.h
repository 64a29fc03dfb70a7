// One operation's searches (an Execute, Test or Replace with all its searches) over one
// subject, and the order in which the engines are tried, read top to bottom in Search.cpp:
// for the patterns the strategy gives it, the lazy DFA's bounds with the groups over them (for
// some, from the start the reverse DFA finds back from a literal every match ends with), until
// the DFA gives up; the first stage (the sequence search, anchored tries, or the first stage's
// plain search), then, once a stage has spent its budget or reached its memory bound, the
// linear-time executor where it can run the pattern (the lazy DFA's bounds, then the one-pass
// matcher or the simulation for the groups), else from the first stage our backtracking executor
// (for that search alone where the stage gave up on it within its budget). Every engine gives the
// same answers, so escalating changes only the cost. Made by the operation on its stack over the
// object's SearchCache, which it borrows with the strategy.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "regexp/engine/Budget.h"
#include "regexp/engine/SearchCache.h"
#include "regexp/engine/SearchStatus.h"
#include "regexp/engine/Strategy.h"

namespace regexp::engine {

class Search {
  public:
    // Binds `cache` to `subject` for this operation; `subject` must outlive the search. Its
    // length sizes the budgets: work linear in the text always completes. Throws
    // std::bad_alloc when out of memory.
    Search(SearchCache& cache, std::u16string_view subject);

    enum class Result { found, notFound, stopped };
    // Why a search stopped: the budget was spent, or a memory bound reached, with no engine
    // left to go on with; or the first stage failed otherwise (its code in firstStageError()).
    enum class Stop { workLimit, memoryLimit, firstStageFailed };
    // The engines, as answeredBy() names the one whose answer the last search gave.
    enum class Engine {
        dfa,
        literalSet,
        reverseSuffix,
        sequence,
        firstStageAnchored,
        firstStage,
        backtracking,
        linear
    };

    // The leftmost match that starts at or after `start`. When found, offsets() holds (start,
    // end) of the match and of each group, engine::unset for a group that took no part, until
    // the next search. Stopped: stop() tells why.
    [[nodiscard]] Result next(std::size_t start);
    [[nodiscard]] const std::size_t* offsets() const noexcept { return offsets_; }
    [[nodiscard]] Stop stop() const noexcept { return stop_; }
    [[nodiscard]] int firstStageError() const noexcept { return firstStageError_; }
    [[nodiscard]] Engine answeredBy() const noexcept { return answeredBy_; }

    // Where the operation goes on after a run of this many empty matches in a row from the
    // first stage's plain search, if the linear-time executor can take the pattern: the stage
    // counts its work in units that do not count what it reads within one, and a run of empty
    // matches is where that hides most (before each, the ways with the priority may read on to
    // the subject's end: `(.*x)?`), which makes the run quadratic; the simulation reads such a
    // run about once.
    static constexpr std::size_t emptyMatchesBeforeTakeOver = 256;

  private:
    enum class Stage { literalSet, dfaFirst, reverseSuffix, firstStage, backtracking, linear };

    // The stage an operation starts on after the DFA, or without it.
    [[nodiscard]] Stage stageAfterDfa() const noexcept {
        return strategy_.firstStage() != nullptr ? Stage::firstStage : Stage::backtracking;
    }
    [[nodiscard]] SearchStatus searchLiteralSet(std::size_t start);
    [[nodiscard]] std::optional<SearchStatus> searchDfaFirst(std::size_t start,
                                                             bool matchStartsHere = false);
    [[nodiscard]] std::optional<SearchStatus> searchReverseSuffix(std::size_t start);
    [[nodiscard]] SearchStatus searchFirstStage(std::size_t start);
    [[nodiscard]] SearchStatus searchSequence(std::size_t start);
    [[nodiscard]] SearchStatus searchAnchored(std::size_t start);
    [[nodiscard]] SearchStatus searchPlain(std::size_t start);

    SearchCache& cache_;
    const Strategy& strategy_;
    std::u16string_view subject_;
    // The first stage's work units are not all alike (a JIT may give back a long run of one
    // repeated unit within one of them), so it gets a budget of its own, small enough that its
    // worst case stays short; a search that needs more goes on with executors that count every
    // step.
    Budget firstStageBudget_;
    Budget budget_;
    Stage stage_;
    const std::size_t* offsets_;
    std::size_t emptyFirstStageMatches_ = 0;  // in a row, from the plain search
    Stop stop_ = Stop::workLimit;
    int firstStageError_ = 0;
    Engine answeredBy_ = Engine::backtracking;
};

}  // namespace regexp::engine
