#include "CompiledPattern.h"

#include <time.h>

#include <algorithm>
#include <new>
#include <variant>

#include "Limits.h"
#include "Messages.h"
#include "regexp/ErrorCodes.h"
#include "regexp/dialect/Translator.h"

namespace regexp {
namespace {

// How much work (start positions tried times their work limit) may pass between two looks at
// the clock: the deadline is overshot by at most this much, a few milliseconds, while a run
// of quick matches looks at the clock only every few thousand of them.
constexpr std::uint64_t workPerClockCheck = 1'000'000;

// The coarse monotonic clock (a few milliseconds' resolution) costs a fraction of the precise
// one, which matters at millions of calls; the budget is a second.
std::chrono::nanoseconds coarseNow() noexcept {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

constexpr std::size_t windowLevels = std::size(limits::searchWindows);

PCRE2_SPTR16 codeUnits(std::u16string_view text) noexcept {
    static constexpr char16_t empty[] = u"";
    return reinterpret_cast<PCRE2_SPTR16>(text.data() == nullptr ? empty : text.data());
}

Failure outOfMemory() {
    return Failure{com::E_OUTOFMEMORY, std::u16string(messages::outOfMemory)};
}

Failure failureOf(int pcre2Code) {
    switch (pcre2Code) {
        case PCRE2_ERROR_NOMEMORY:
            return outOfMemory();
        case PCRE2_ERROR_MATCHLIMIT:
        case PCRE2_ERROR_JIT_STACKLIMIT:
        case PCRE2_ERROR_DEPTHLIMIT:
        case PCRE2_ERROR_HEAPLIMIT:
            return Failure{matchTooComplexCode, messages::matchStopped(pcre2Code)};
        default:
            return Failure{matchFailedCode, messages::matchStopped(pcre2Code)};
    }
}

}  // namespace

Outcome<std::unique_ptr<CompiledPattern>> CompiledPattern::compile(std::u16string_view pattern,
                                                                   bool ignoreCase,
                                                                   bool multiline) {
    auto translated = dialect::translate(pattern, ignoreCase, multiline);
    if (const auto* error = std::get_if<dialect::SyntaxError>(&translated))
        return Failure{patternSyntaxErrorCode,
                       messages::syntaxError(error->position, error->message)};
    auto& translation = std::get<dialect::Translation>(translated);
    if (translation.pcre2Pattern.size() > limits::translatedPatternLength)
        return Failure{patternNotSupportedCode,
                       messages::patternNotSupported(PCRE2_ERROR_PATTERN_TOO_LARGE)};

    const std::u16string& pcre2Pattern = translation.pcre2Pattern;
    CompileContextHandle context{pcre2_compile_context_create_16(nullptr)};
    if (!context)
        return outOfMemory();
    pcre2_set_parens_nest_limit_16(context.get(), limits::parenthesesNesting);
    pcre2_set_max_pattern_length_16(context.get(), pcre2Pattern.size());

    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    std::unique_ptr<CompiledPattern> compiled{new CompiledPattern};
    // The offset limit bounds the start positions one call may try (see matchWindow).
    compiled->code_.reset(pcre2_compile_16(codeUnits(pcre2Pattern), pcre2Pattern.size(),
                                           translation.compileOptions | PCRE2_USE_OFFSET_LIMIT,
                                           &errorCode, &errorOffset, context.get()));
    if (!compiled->code_) {
        if (errorCode == PCRE2_ERROR_HEAP_FAILED)
            return outOfMemory();
        return Failure{patternNotSupportedCode, messages::patternNotSupported(errorCode)};
    }
    // A pattern the JIT does not take (or cannot take for lack of memory) is still matched,
    // by the interpreter with its own limits.
    compiled->usesJit_ = pcre2_jit_compile_16(compiled->code_.get(), PCRE2_JIT_COMPLETE) == 0;
    compiled->groupCount_ = translation.groupCount;
    compiled->groupNames_ = std::move(translation.groupNames);
    if (!compiled->prepareMatching())
        return outOfMemory();
    return compiled;
}

bool CompiledPattern::prepareMatching() {
    matchContext_.reset(pcre2_match_context_create_16(nullptr));
    matchData_.reset(pcre2_match_data_create_from_pattern_16(code_.get(), nullptr));
    if (!matchContext_ || !matchData_)
        return false;
    ovector_ = pcre2_get_ovector_pointer_16(matchData_.get());
    pcre2_set_match_limit_16(matchContext_.get(), limits::searchWindows[0].workPerPosition);
    pcre2_set_depth_limit_16(matchContext_.get(), limits::interpreterDepth);
    pcre2_set_heap_limit_16(matchContext_.get(), limits::interpreterHeapKibibytes);
    if (usesJit_) {
        jitStack_.reset(
            pcre2_jit_stack_create_16(limits::jitStackStart, limits::jitStackMaximum, nullptr));
        if (!jitStack_)
            return false;
        pcre2_jit_stack_assign_16(matchContext_.get(), nullptr, jitStack_.get());
    }
    return true;
}

int CompiledPattern::groupNumber(std::u16string_view name) const noexcept {
    const auto found = std::find_if(groupNames_.begin(), groupNames_.end(),
                                    [name](const auto& entry) { return entry.first == name; });
    return found == groupNames_.end() ? 0 : found->second;
}

void CompiledPattern::startOperation() noexcept {
    deadline_ = coarseNow() + limits::operationTime;
    workSinceClockCheck_ = 0;
    windowLevel_ = 0;
}

// Inline: it runs once per match, and nearly always only adds.
inline bool CompiledPattern::outOfTime(std::size_t positions) noexcept {
    workSinceClockCheck_ += positions * limits::searchWindows[windowLevel_].workPerPosition;
    if (workSinceClockCheck_ < workPerClockCheck) [[likely]]
        return false;
    return deadlinePassed();
}

bool CompiledPattern::deadlinePassed() noexcept {
    workSinceClockCheck_ = 0;
    return coarseNow() >= deadline_;
}

int CompiledPattern::matchWindow(std::u16string_view subject, std::size_t start,
                                 std::size_t lastStart) noexcept {
    if (appliedLevel_ != windowLevel_) {
        pcre2_set_match_limit_16(matchContext_.get(),
                                 limits::searchWindows[windowLevel_].workPerPosition);
        appliedLevel_ = windowLevel_;
    }
    pcre2_set_offset_limit_16(matchContext_.get(), lastStart);
    return usesJit_ ? pcre2_jit_match_16(code_.get(), codeUnits(subject), subject.size(), start, 0,
                                         matchData_.get(), matchContext_.get())
                    : pcre2_match_16(code_.get(), codeUnits(subject), subject.size(), start, 0,
                                     matchData_.get(), matchContext_.get());
}

CompiledPattern::SearchResult CompiledPattern::search(std::u16string_view subject,
                                                      std::size_t start) noexcept {
    const std::size_t end = subject.size();
    while (start <= end) {
        const std::size_t window = limits::searchWindows[windowLevel_].startPositions;
        const std::size_t lastStart = end - start < window ? end : start + window - 1;
        const int result = matchWindow(subject, start, lastStart);
        if (result >= 0 || result == PCRE2_ERROR_NOMATCH) {
            const std::size_t tried = (result >= 0 ? ovector_[0] : lastStart) - start + 1;
            if (outOfTime(tried)) {
                stopCode_ = 0;
                return SearchResult::stopped;
            }
            if (windowLevel_ > 0 && lastStart >= narrowUntil_[windowLevel_])
                --windowLevel_;
            if (result >= 0)
                return SearchResult::found;
            start = lastStart + 1;
        } else if (result == PCRE2_ERROR_MATCHLIMIT && windowLevel_ + 1 < windowLevels) {
            if (outOfTime(lastStart - start + 1)) {
                stopCode_ = 0;
                return SearchResult::stopped;
            }
            // The same start positions again, fewer at a time with more work each.
            narrowUntil_[++windowLevel_] = lastStart;
        } else {
            stopCode_ = result;
            return SearchResult::stopped;
        }
    }
    return SearchResult::notFound;
}

Failure CompiledPattern::stopFailure() const {
    if (stopCode_ == 0)
        return Failure{matchTooComplexCode, messages::timeLimitReached()};
    return failureOf(stopCode_);
}

}  // namespace regexp
