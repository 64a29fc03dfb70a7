// Runs a Program by backtracking, step by step as ECMAScript's matcher does, so it is exact for
// every feature (captures reset per iteration, the empty check, backreferences, lookaround in
// both directions). Its backtracking stack is on the heap, never the thread's stack, and is
// bounded; every step is counted against the caller's Budget. It borrows the program, which
// must outlive it, and keeps its scratch memory between searches of one operation.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "regexp/engine/Budget.h"
#include "regexp/engine/Program.h"
#include "regexp/engine/SearchStatus.h"

namespace regexp::engine {

class BacktrackingExecutor {
  public:
    static constexpr std::size_t defaultMemoryBytes = std::size_t{256} << 20;

    explicit BacktrackingExecutor(const Program& program,
                                  std::size_t memoryBytes = defaultMemoryBytes);

    // Finds the leftmost match starting at or after `start` (the whole subject stays visible
    // to assertions and lookbehinds). On found, `slots` (program.slotCount() entries) holds the
    // match in slots 0 and 1 and each group's offsets, `unset` for groups that took no part.
    [[nodiscard]] SearchStatus search(std::u16string_view subject, std::size_t start,
                                      Budget& budget, std::span<std::size_t> slots);

  private:
    const Program& program_;
    std::size_t memoryBytes_;
    // scratch state kept between searches: the implementer's choice
};

}  // namespace regexp::engine
