// The search state of one operation (an Execute, Test or Replace with all its searches): its
// work budget, and the executors it has used so far. A search starts on the pattern's route
// (PCRE2, or our backtracking executor) and, when that spends the budget or reaches its memory
// bound on a pattern the linear-time executor can run, goes on there for the rest of the
// operation: every executor gives the same answers, so escalating changes only the cost.
// Made by the operation on its stack; borrows the compiled pattern.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "CompiledPattern.h"
#include "Failure.h"
#include "Pcre2Search.h"
#include "regexp/engine/BacktrackingExecutor.h"
#include "regexp/engine/Budget.h"
#include "regexp/engine/LinearExecutor.h"

namespace regexp {

class Matcher {
  public:
    // `subjectLength` sizes the budget: work linear in the text always completes.
    Matcher(const CompiledPattern& pattern, std::size_t subjectLength);

    enum class SearchResult { found, notFound, stopped };
    // Searches `subject` for the leftmost match that starts at or after `start`. When found,
    // offsets() holds (start, end) of the match and of each group, engine::unset for a group
    // that took no part, until the next search. Stopped: failure() tells why.
    [[nodiscard]] SearchResult search(std::u16string_view subject, std::size_t start);
    [[nodiscard]] const std::size_t* offsets() const noexcept { return slots_.data(); }
    [[nodiscard]] const Failure& failure() const noexcept { return *failure_; }

  private:
    enum class Stage { pcre2, backtracking, linear };
    [[nodiscard]] engine::SearchStatus searchOnStage(std::u16string_view subject,
                                                     std::size_t start);
    // Moves on after `status` (the budget spent or a memory bound reached): to the linear-time
    // executor when it can take the pattern, else from PCRE2 to our backtracking executor when
    // only PCRE2's memory ran out. False: the search stops.
    [[nodiscard]] bool escalate(engine::SearchStatus status);
    [[nodiscard]] SearchResult stop(Failure failure);

    const CompiledPattern& pattern_;
    engine::Budget budget_;
    Stage stage_;
    std::vector<std::size_t> slots_;
    std::unique_ptr<Pcre2Search> pcre2_;
    std::unique_ptr<engine::BacktrackingExecutor> backtracking_;
    std::unique_ptr<engine::LinearExecutor> linear_;
    std::optional<Failure> failure_;
};

}  // namespace regexp
