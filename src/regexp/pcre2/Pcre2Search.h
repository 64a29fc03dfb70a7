// Searches with one of a pattern's PCRE2 codes: the match data and match context, made once per
// RegExp object and kept between its operations, a JIT stack made only when a search needs more
// than the machine stack's area the JIT uses without one, and the match limit each search gets,
// charged to the operation's Budget. Owned by the object's PCRE2 first-stage cache; borrows the
// code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "regexp/engine/Budget.h"
#include "regexp/engine/SearchStatus.h"
#include "regexp/pcre2/Pcre2.h"

namespace regexp::pcre2 {

class Pcre2Search {
  public:
    // Searches with `code`, by its JIT where `usesJit`; `handsOver`: each search begins with a
    // small match limit (see level_), else it gets the whole remaining budget. Null handles (no
    // memory) show as failed(); the caller reports out of memory.
    Pcre2Search(const pcre2_code_16* code, bool usesJit, bool handsOver);

    [[nodiscard]] bool failed() const noexcept { return !matchData_ || !matchContext_; }
    // A new operation begins: its searches start at the first match limit again, as the first
    // operation's did, so that the same operation is charged alike whatever came before.
    void startOperation() noexcept;

    // Finds the leftmost match at or after `start`, as the engine's executors do. When found,
    // offsets() holds (start, end) of the match and of each group, engine::unset for a group
    // that took no part, until the next search. budgetExhausted: the search reached its match
    // limit, and the budget is spent where that limit was all it held; the search is not made
    // again with a larger limit: the caller goes on with its own executors. memoryExhausted:
    // the JIT stack or the interpreter's heap reached its bound. Any other PCRE2 failure leaves
    // its code in errorCode().
    [[nodiscard]] engine::SearchStatus search(std::u16string_view subject, std::size_t start,
                                              engine::Budget& budget) noexcept;
    // PCRE2's own offsets, read in place: copying them for every match would cost more than
    // some searches do.
    [[nodiscard]] const std::size_t* offsets() const noexcept { return offsets_; }
    [[nodiscard]] int errorCode() const noexcept { return errorCode_; }

  private:
    [[nodiscard]] int match(std::u16string_view subject, std::size_t start,
                            std::uint64_t limit) noexcept;
    // Makes the JIT stack and assigns it; false when out of memory.
    [[nodiscard]] bool makeJitStack() noexcept;

    const pcre2_code_16* code_;
    bool usesJit_;
    MatchContextHandle matchContext_;
    // Made when a search first stops at the JIT's limit on the machine stack, and kept: most
    // searches need no more, and making one maps fresh pages each time.
    JitStackHandle jitStack_;
    MatchDataHandle matchData_;
    const std::size_t* offsets_ = nullptr;
    std::uint32_t matchLimit_ = 0;  // the one set in matchContext_
    // PCRE2 does not say how much work a search took, only whether it stayed within its match
    // limit, so the budget is charged with the limit a search had: an upper bound of the work,
    // the same on every machine. Most searches need little, so a search gets a small limit,
    // and one that needs more is not made again (that would repeat all it did) but left to
    // the caller's executors; the next search gets twice the limit, as the searches of one
    // operation tend to need alike, and one half as large again after searches that needed no
    // more than theirs.
    bool handsOver_;
    unsigned level_ = 0;
    unsigned withinLimit_ = 0;  // searches in a row done within the limit at level_
    int errorCode_ = 0;
};

}  // namespace regexp::pcre2
