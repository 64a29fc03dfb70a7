#include "regexp/pcre2/Pcre2Search.h"

#include <algorithm>
#include <type_traits>

#include "regexp/engine/program/Program.h"
#include "regexp/pcre2/Limits.h"

namespace regexp::pcre2 {

// offsets() hands out PCRE2's ovector as the engine's offsets: the same type, the same mark
// for a group that took no part.
static_assert(std::is_same_v<PCRE2_SIZE, std::size_t>);
static_assert(PCRE2_UNSET == engine::unset);

Pcre2Search::Pcre2Search(const pcre2_code_16* code, bool usesJit, bool handsOver)
    : code_(code),
      usesJit_(usesJit),
      matchContext_(pcre2_match_context_create_16(nullptr)),
      matchData_(pcre2_match_data_create_from_pattern_16(code_, nullptr)),
      handsOver_(handsOver) {
    if (failed())
        return;
    offsets_ = pcre2_get_ovector_pointer_16(matchData_.get());
    pcre2_set_depth_limit_16(matchContext_.get(), limits::interpreterDepth);
    pcre2_set_heap_limit_16(matchContext_.get(), limits::interpreterHeapKibibytes);
}

void Pcre2Search::startOperation() noexcept {
    level_ = 0;
    withinLimit_ = 0;
    errorCode_ = 0;
}

bool Pcre2Search::makeJitStack() noexcept {
    jitStack_.reset(
        pcre2_jit_stack_create_16(limits::jitStackStart, limits::jitStackMaximum, nullptr));
    if (!jitStack_)
        return false;
    pcre2_jit_stack_assign_16(matchContext_.get(), nullptr, jitStack_.get());
    return true;
}

inline int Pcre2Search::match(std::u16string_view subject, std::size_t start,
                              std::uint64_t limit) noexcept {
    if (limit != matchLimit_) {
        matchLimit_ = static_cast<std::uint32_t>(limit);
        pcre2_set_match_limit_16(matchContext_.get(), matchLimit_);
    }
    return usesJit_ ? pcre2_jit_match_16(code_, codeUnits(subject), subject.size(), start, 0,
                                         matchData_.get(), matchContext_.get())
                    : pcre2_match_16(code_, codeUnits(subject), subject.size(), start, 0,
                                     matchData_.get(), matchContext_.get());
}

engine::SearchStatus Pcre2Search::search(std::u16string_view subject, std::size_t start,
                                         engine::Budget& budget) noexcept {
    if (level_ > 0 && withinLimit_ >= limits::pcre2SearchesBeforeLowerLimit) {
        --level_;
        withinLimit_ = 0;
    }
    std::uint64_t limit = budget.remaining();
    if (handsOver_)
        limit = std::min(limit, limits::firstPcre2MatchLimit << level_);
    if (limit == 0)
        return engine::SearchStatus::budgetExhausted;
    limit = std::min<std::uint64_t>(limit, UINT32_MAX);
    int result = match(subject, start, limit);
    // Without a stack of its own the JIT has a small area of the machine stack, which only
    // makes deep backtracking reach its bound sooner: the search is made again on a stack of
    // its own. The try that stopped is not charged, so that a search costs the same budget
    // whichever stack it began on.
    if (result == PCRE2_ERROR_JIT_STACKLIMIT && usesJit_ && !jitStack_ && makeJitStack())
        result = match(subject, start, limit);
    (void)budget.spend(limit);
    if (result == PCRE2_ERROR_MATCHLIMIT) {
        level_ = std::min(level_ + 1, limits::pcre2HighestLevel);
        withinLimit_ = 0;
        return engine::SearchStatus::budgetExhausted;
    }
    ++withinLimit_;
    if (result >= 0)
        return engine::SearchStatus::found;
    switch (result) {
        case PCRE2_ERROR_NOMATCH:
            return engine::SearchStatus::notFound;
        case PCRE2_ERROR_JIT_STACKLIMIT:
        case PCRE2_ERROR_DEPTHLIMIT:
        case PCRE2_ERROR_HEAPLIMIT:
            return engine::SearchStatus::memoryExhausted;
        default:
            errorCode_ = result;
            return engine::SearchStatus::memoryExhausted;
    }
}

}  // namespace regexp::pcre2
