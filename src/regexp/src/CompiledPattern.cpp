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

// How many callouts of the clock-watching code pass between two looks at the clock: each is
// one step of the match, some nanoseconds, so the deadline is overshot by microseconds.
constexpr std::uint32_t calloutsPerClockCheck = 1024;

PCRE2_SPTR16 codeUnits(std::u16string_view text) noexcept {
    static constexpr char16_t empty[] = u"";
    return reinterpret_cast<PCRE2_SPTR16>(text.data() == nullptr ? empty : text.data());
}

Failure outOfMemory() {
    return Failure{com::E_OUTOFMEMORY, std::u16string(messages::outOfMemory)};
}

// Compiles the translated pattern; null with errorCode set when PCRE2 refuses it.
CodeHandle compileCode(std::u16string_view pcre2Pattern, std::uint32_t options,
                       int& errorCode) noexcept {
    CompileContextHandle context{pcre2_compile_context_create_16(nullptr)};
    if (!context) {
        errorCode = PCRE2_ERROR_HEAP_FAILED;
        return nullptr;
    }
    pcre2_set_parens_nest_limit_16(context.get(), limits::parenthesesNesting);
    pcre2_set_max_pattern_length_16(context.get(), pcre2Pattern.size());
    PCRE2_SIZE errorOffset = 0;
    return CodeHandle{pcre2_compile_16(codeUnits(pcre2Pattern), pcre2Pattern.size(), options,
                                       &errorCode, &errorOffset, context.get())};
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

    int errorCode = 0;
    std::unique_ptr<CompiledPattern> compiled{new CompiledPattern};
    // The offset limit bounds the start positions one call may try (see matchWindow).
    compiled->compileOptions_ = translation.compileOptions | PCRE2_USE_OFFSET_LIMIT;
    compiled->code_ = compileCode(translation.pcre2Pattern, compiled->compileOptions_, errorCode);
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
    compiled->translatedPattern_ = std::move(translation.pcre2Pattern);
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
    // Only the clock-watching code has callouts; the plain code never calls this.
    pcre2_set_callout_16(matchContext_.get(), &CompiledPattern::onCallout, this);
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

void CompiledPattern::compileClockWatchingCode() noexcept {
    int errorCode = 0;
    clockWatchingCode_ =
        compileCode(translatedPattern_, compileOptions_ | PCRE2_AUTO_CALLOUT, errorCode);
    // Without the variant (the callouts may make the code too large, or memory may be short)
    // the narrow windows use the plain code, bounded by their work limits alone.
    clockWatching_ = clockWatchingCode_ ? Variant::compiled : Variant::unavailable;
    if (clockWatchingCode_)
        clockWatchingUsesJit_ =
            pcre2_jit_compile_16(clockWatchingCode_.get(), PCRE2_JIT_COMPLETE) == 0;
    translatedPattern_ = std::u16string();
}

const pcre2_code_16* CompiledPattern::codeForLevel() noexcept {
    if (!limits::searchWindows[windowLevel_].watchesClock) [[likely]]
        return code_.get();
    if (clockWatching_ == Variant::notCompiled)
        compileClockWatchingCode();
    return clockWatching_ == Variant::compiled ? clockWatchingCode_.get() : code_.get();
}

int CompiledPattern::onCallout(pcre2_callout_block_16* /*block*/, void* self) noexcept {
    auto& pattern = *static_cast<CompiledPattern*>(self);
    if (++pattern.calloutsSinceClockCheck_ < calloutsPerClockCheck) [[likely]]
        return 0;
    pattern.calloutsSinceClockCheck_ = 0;
    return coarseNow() >= pattern.deadline_ ? PCRE2_ERROR_CALLOUT : 0;
}

int CompiledPattern::matchWindow(std::u16string_view subject, std::size_t start,
                                 std::size_t lastStart) noexcept {
    if (appliedLevel_ != windowLevel_) {
        const limits::SearchWindow& level = limits::searchWindows[windowLevel_];
        pcre2_set_match_limit_16(matchContext_.get(),
                                 level.watchesClock
                                     ? level.workPerPosition * limits::clockWatchingWorkFactor
                                     : level.workPerPosition);
        appliedLevel_ = windowLevel_;
    }
    pcre2_set_offset_limit_16(matchContext_.get(), lastStart);
    const pcre2_code_16* code = codeForLevel();
    const bool jit = code == code_.get() ? usesJit_ : clockWatchingUsesJit_;
    return jit ? pcre2_jit_match_16(code, codeUnits(subject), subject.size(), start, 0,
                                    matchData_.get(), matchContext_.get())
               : pcre2_match_16(code, codeUnits(subject), subject.size(), start, 0,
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
            // The clock-watching code's callout aborts with this code at the deadline.
            stopCode_ = result == PCRE2_ERROR_CALLOUT ? 0 : result;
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
