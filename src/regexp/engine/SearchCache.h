// The scratch of the engines one RegExp object's operations use, kept between operations so
// that an object reused over many texts (a line at a time, say) makes nothing again: the first
// stage's match data and stacks, the start finder's cursor, the executors with their stacks,
// thread lists and the lazy DFA's states. Each engine's part is made on its first use only.
// Owned by the RegExp object beside the compiled pattern whose Strategy it borrows, and dropped
// with it; a Search binds it to one subject for one operation and resets what a subject taught.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "regexp/engine/FirstStage.h"
#include "regexp/engine/Strategy.h"
#include "regexp/engine/backtracking/BacktrackingExecutor.h"
#include "regexp/engine/linear/LinearExecutor.h"
#include "regexp/engine/scan/Scan.h"
#include "regexp/engine/scan/StartFinder.h"

namespace regexp::engine {

class SearchCache {
  public:
    // Borrows `strategy`, which must outlive the cache. Makes nothing yet.
    explicit SearchCache(const Strategy& strategy);
    ~SearchCache();
    SearchCache(const SearchCache&) = delete;
    SearchCache& operator=(const SearchCache&) = delete;

    [[nodiscard]] const Strategy& strategy() const noexcept { return strategy_; }

  private:
    friend class Search;

    // Before an operation's first search: what an earlier subject taught is forgotten (a new
    // text may lie at the old one's address). Throws std::bad_alloc.
    void startOperation();
    [[nodiscard]] BacktrackingExecutor& backtracking();
    [[nodiscard]] LinearExecutor& linear();

    const Strategy& strategy_;
    std::unique_ptr<FirstStage::Cache> firstStage_;
    std::optional<StartFinder> starts_;                   // fronting the first stage
    std::optional<scan::RunMarks> runMarks_;              // for a sequence whose matches are runs
    std::unique_ptr<BacktrackingExecutor> backtracking_;  // each made on first use, then kept
    std::unique_ptr<LinearExecutor> linear_;
    std::vector<std::size_t> slots_;  // our executors' offsets
    std::array<std::size_t, 2> sequenceOffsets_{};
};

}  // namespace regexp::engine
