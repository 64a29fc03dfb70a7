/*
 * Runs one pattern's PCRE2 code under work and memory bounds. The constructor prepares the match
 * context, match data and JIT stack that the searches share; each search then retries with a
 * doubling match limit, charging every try to the caller's budget, until PCRE2 answers or a bound
 * is reached.
 */
#include "Pcre2Search.h"

#include <algorithm>

#include "Limits.h"

namespace regexp {

Pcre2Search::Pcre2Search(const CompiledPattern& pattern)
    : pattern_(pattern),
      matchContext_(pcre2_match_context_create_16(nullptr)),
      matchData_(pcre2_match_data_create_from_pattern_16(pattern.pcre2Code(), nullptr)) {
    // The setters below need a real context, so a failed allocation ends here and the caller has
    // to ask failed() before searching.
    if (failed())
        return;
    pcre2_set_depth_limit_16(matchContext_.get(), limits::interpreterDepth);
    pcre2_set_heap_limit_16(matchContext_.get(), limits::interpreterHeapKibibytes);
    if (pattern.pcre2UsesJit()) {
        jitStack_.reset(
            pcre2_jit_stack_create_16(limits::jitStackStart, limits::jitStackMaximum, nullptr));
        // Without a stack of its own the JIT uses a small one on the machine stack, which
        // only makes deep backtracking reach its bound sooner.
        if (jitStack_)
            pcre2_jit_stack_assign_16(matchContext_.get(), nullptr, jitStack_.get());
    }
}

int Pcre2Search::match(std::u16string_view subject, std::size_t start,
                       std::uint64_t limit) noexcept {
    pcre2_set_match_limit_16(matchContext_.get(), static_cast<std::uint32_t>(limit));
    const pcre2_code_16* code = pattern_.pcre2Code();
    // The direct JIT entry skips the argument checks of pcre2_match, so start must not lie past
    // the end of the subject.
    return pattern_.pcre2UsesJit()
               ? pcre2_jit_match_16(code, codeUnits(subject), subject.size(), start, 0,
                                    matchData_.get(), matchContext_.get())
               : pcre2_match_16(code, codeUnits(subject), subject.size(), start, 0,
                                matchData_.get(), matchContext_.get());
}

engine::SearchStatus Pcre2Search::search(std::u16string_view subject, std::size_t start,
                                         engine::Budget& budget,
                                         std::span<std::size_t> slots) noexcept {
    // Starts one level below where the last search ended: after one that needed level 3, this one
    // first tries level 2.
    level_ = level_ > 0 ? level_ - 1 : 0;
    while (true) {
        const std::uint64_t levelLimit = limits::firstPcre2MatchLimit << level_;
        // Capped at 32 bits because PCRE2 takes its match limit as a uint32_t, which keeps the
        // cast in match() lossless.
        const std::uint64_t limit =
            std::min({levelLimit, budget.remaining(), std::uint64_t{UINT32_MAX}});
        if (limit == 0)
            return engine::SearchStatus::budgetExhausted;
        const int result = match(subject, start, limit);
        (void)budget.spend(limit);
        if (result >= 0) {
            const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer_16(matchData_.get());
            // Offsets are copied out because the next search overwrites the match data; slots must
            // hold no more entries than the pattern's offset vector.
            std::copy_n(offsets, slots.size(), slots.begin());
            return engine::SearchStatus::found;
        }
        switch (result) {
            case PCRE2_ERROR_NOMATCH:
                return engine::SearchStatus::notFound;
            case PCRE2_ERROR_MATCHLIMIT:
                if (budget.exhausted())
                    return engine::SearchStatus::budgetExhausted;
                // With a first limit of L and a budget of 10L, the tries get L, 2L, 4L and then
                // the remaining 3L.
                ++level_;
                break;
            case PCRE2_ERROR_JIT_STACKLIMIT:
            case PCRE2_ERROR_DEPTHLIMIT:
            case PCRE2_ERROR_HEAPLIMIT:
                return engine::SearchStatus::memoryExhausted;
            default:
                // Shares its status with the memory bounds, so the stored code is what tells the
                // two apart.
                errorCode_ = result;
                return engine::SearchStatus::memoryExhausted;
        }
    }
}

}  // namespace regexp
