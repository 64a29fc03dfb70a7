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

// How many start attempts pass between two looks at the clock: each attempt is bounded by
// the work limit, so the deadline is overshot by at most this many of them.
constexpr std::uint32_t startAttemptsPerClockCheck = 4;

// The coarse monotonic clock (a few milliseconds' resolution) costs a fraction of the precise
// one, which matters at millions of start attempts; the budget is a second.
std::chrono::nanoseconds coarseNow() noexcept {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The callout at the head of every pattern runs once per start position tried, which is
// where the time budget is checked; the non-capturing group keeps the pattern's alternatives
// under it and adds no group number.
constexpr std::u16string_view patternHead = u"(?C1)(?:";
constexpr std::u16string_view patternTail = u")";

PCRE2_SPTR16 codeUnits(std::u16string_view text) noexcept {
    static constexpr char16_t empty[] = u"";
    return reinterpret_cast<PCRE2_SPTR16>(text.data() == nullptr ? empty : text.data());
}

Failure outOfMemory() {
    return Failure{com::E_OUTOFMEMORY, std::u16string(messages::outOfMemory)};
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

    std::u16string wrapped;
    wrapped.reserve(patternHead.size() + translation.pcre2Pattern.size() + patternTail.size());
    wrapped.append(patternHead).append(translation.pcre2Pattern).append(patternTail);

    CompileContextHandle context{pcre2_compile_context_create_16(nullptr)};
    if (!context)
        return outOfMemory();
    pcre2_set_parens_nest_limit_16(context.get(), limits::parenthesesNesting);
    pcre2_set_max_pattern_length_16(context.get(), wrapped.size());

    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    std::unique_ptr<CompiledPattern> compiled{new CompiledPattern};
    compiled->code_.reset(pcre2_compile_16(codeUnits(wrapped), wrapped.size(),
                                           translation.compileOptions, &errorCode, &errorOffset,
                                           context.get()));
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
    pcre2_set_match_limit_16(matchContext_.get(), limits::matchWork);
    pcre2_set_depth_limit_16(matchContext_.get(), limits::interpreterDepth);
    pcre2_set_heap_limit_16(matchContext_.get(), limits::interpreterHeapKibibytes);
    pcre2_set_callout_16(matchContext_.get(), &CompiledPattern::onStartAttempt, this);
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
    startAttempts_ = 0;
}

int CompiledPattern::onStartAttempt(pcre2_callout_block_16*, void* self) {
    auto& pattern = *static_cast<CompiledPattern*>(self);
    if (++pattern.startAttempts_ % startAttemptsPerClockCheck != 0)
        return 0;
    return coarseNow() < pattern.deadline_ ? 0 : PCRE2_ERROR_CALLOUT;
}

Outcome<bool> CompiledPattern::search(std::u16string_view subject, std::size_t start) {
    const int result = usesJit_
                           ? pcre2_jit_match_16(code_.get(), codeUnits(subject), subject.size(),
                                                start, 0, matchData_.get(), matchContext_.get())
                           : pcre2_match_16(code_.get(), codeUnits(subject), subject.size(), start,
                                            0, matchData_.get(), matchContext_.get());
    if (result >= 0) {
        offsets_ = pcre2_get_ovector_pointer_16(matchData_.get());
        return true;
    }
    offsets_ = nullptr;
    switch (result) {
        case PCRE2_ERROR_NOMATCH:
            return false;
        case PCRE2_ERROR_NOMEMORY:
            return outOfMemory();
        case PCRE2_ERROR_MATCHLIMIT:
        case PCRE2_ERROR_JIT_STACKLIMIT:
        case PCRE2_ERROR_DEPTHLIMIT:
        case PCRE2_ERROR_HEAPLIMIT:
        case PCRE2_ERROR_CALLOUT:
            return Failure{matchTooComplexCode, messages::matchStopped(result)};
        default:
            return Failure{matchFailedCode, messages::matchStopped(result)};
    }
}

}  // namespace regexp
