// The PCRE2 half of an operation's matcher: the match data, match context and JIT stack for
// searches with one pattern's PCRE2 code, made once per operation, and the accounting that
// charges each search to the operation's Budget. Owned by the Matcher of one operation; borrows
// the compiled pattern.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "CompiledPattern.h"
#include "Pcre2.h"
#include "regexp/engine/Budget.h"
#include "regexp/engine/SearchStatus.h"

namespace regexp {

class Pcre2Search {
  public:
    // Searches with the pattern's PCRE2 code, or with its anchored code (which must exist),
    // whose searches match only at their start. Null handles (no memory) show as failed(); the
    // caller reports out of memory.
    explicit Pcre2Search(const CompiledPattern& pattern, bool anchored = false);

    [[nodiscard]] bool failed() const noexcept { return !matchData_ || !matchContext_; }

    // Finds the leftmost match at or after `start`, as the engine's executors do. When found,
    // offsets() holds (start, end) of the match and of each group, engine::unset for a group
    // that took no part, until the next search. budgetExhausted: the budget ran out;
    // memoryExhausted: the JIT stack or the interpreter's heap reached its bound. Any other
    // PCRE2 failure leaves its code in errorCode().
    [[nodiscard]] engine::SearchStatus search(std::u16string_view subject, std::size_t start,
                                              engine::Budget& budget) noexcept;
    // PCRE2's own offsets, read in place: copying them for every match would cost more than
    // some searches do.
    [[nodiscard]] const std::size_t* offsets() const noexcept { return offsets_; }
    [[nodiscard]] int errorCode() const noexcept { return errorCode_; }

  private:
    [[nodiscard]] int match(std::u16string_view subject, std::size_t start,
                            std::uint64_t limit) noexcept;

    const pcre2_code_16* code_;
    bool usesJit_;
    MatchContextHandle matchContext_;
    JitStackHandle jitStack_;
    MatchDataHandle matchData_;
    const std::size_t* offsets_ = nullptr;
    std::uint32_t matchLimit_ = 0;  // the one set in matchContext_
    // PCRE2 does not say how much work a search took, only whether it stayed within its match
    // limit. So each search gets a limit that doubles until the search completes, and the
    // budget is charged with the limits it used: an upper bound of the work, and the same on
    // every machine. The searches of one operation tend to need alike, so the next search
    // starts at the level the last one needed, and tries one lower only after searches that
    // needed no more than their first try: a retry costs a search that much again.
    unsigned level_ = 0;
    unsigned firstTries_ = 0;  // searches in a row done on their first try at level_
    int errorCode_ = 0;
};

}  // namespace regexp
