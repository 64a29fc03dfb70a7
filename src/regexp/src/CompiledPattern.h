// A pattern compiled for matching: the PCRE2 code (JIT-compiled where the JIT takes it), the
// pattern's groups, and the match resources with the limits that stop a runaway match.
// The RegExp object owns one and keeps it until its pattern or a flag changes. Not for
// sharing between threads: a search writes into the match data held here.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Failure.h"
#include "Limits.h"
#include "Pcre2.h"

namespace regexp {

class CompiledPattern {
  public:
    // Translates and compiles `pattern` as the dialect reads it with the two flags. Fails with
    // patternSyntaxErrorCode (the translator's message and position) or patternNotSupportedCode
    // (PCRE2 refused the translation), or E_OUTOFMEMORY.
    [[nodiscard]] static Outcome<std::unique_ptr<CompiledPattern>> compile(
        std::u16string_view pattern, bool ignoreCase, bool multiline);

    CompiledPattern(const CompiledPattern&) = delete;
    CompiledPattern& operator=(const CompiledPattern&) = delete;

    [[nodiscard]] int groupCount() const noexcept { return groupCount_; }
    [[nodiscard]] bool hasNamedGroups() const noexcept { return !groupNames_.empty(); }
    // The number of the group called `name`, or 0 when no group has that name.
    [[nodiscard]] int groupNumber(std::u16string_view name) const noexcept;
    [[nodiscard]] bool usesJit() const noexcept { return usesJit_; }

    // Starts the time budget of one operation (an Execute, Test or Replace with all its
    // searches). Searches made before the first call have no time budget to speak of.
    void startOperation() noexcept;

    enum class SearchResult { found, notFound, stopped };
    // Searches `subject` for the leftmost match that starts at or after `start` (the whole
    // subject stays visible, so lookbehind and \b see what precedes `start`). When found,
    // offsets() holds (start, end) for the match and each group, PCRE2_UNSET for a group that
    // took no part, until the next search. Stopped: a limit or the operation's time budget
    // stopped the search, or the engine failed; stopFailure() tells which.
    [[nodiscard]] SearchResult search(std::u16string_view subject, std::size_t start) noexcept;
    [[nodiscard]] const PCRE2_SIZE* offsets() const noexcept { return ovector_; }
    // The failure of the last search that stopped: matchTooComplexCode for a limit or the time
    // budget, E_OUTOFMEMORY, or matchFailedCode.
    [[nodiscard]] Failure stopFailure() const;

  private:
    CompiledPattern() = default;
    [[nodiscard]] bool prepareMatching();
    // The code for the window level in use: the clock-watching variant where the level asks
    // for it, compiled on first need; the plain code where it does not, or where the variant
    // could not be compiled.
    [[nodiscard]] const pcre2_code_16* codeForLevel() noexcept;
    void compileClockWatchingCode() noexcept;
    // PCRE2's callout for the clock-watching code: aborts the match once the deadline passed.
    static int onCallout(pcre2_callout_block_16* block, void* self) noexcept;
    // One call into PCRE2 over the start positions from `start` to `lastStart`.
    [[nodiscard]] int matchWindow(std::u16string_view subject, std::size_t start,
                                  std::size_t lastStart) noexcept;
    // Counts the work the last call may have done over `positions` start positions, and
    // looks at the clock once enough of it has gathered.
    [[nodiscard]] bool outOfTime(std::size_t positions) noexcept;
    // The clock's side of outOfTime, kept out of the search loop.
    [[gnu::noinline]] [[nodiscard]] bool deadlinePassed() noexcept;

    CodeHandle code_;
    bool usesJit_ = false;
    // What code_ was compiled from, kept for the clock-watching variant: the same pattern and
    // options with a callout before every item, so that it matches exactly as code_ does.
    std::u16string translatedPattern_;
    std::uint32_t compileOptions_ = 0;
    enum class Variant { notCompiled, compiled, unavailable };
    Variant clockWatching_ = Variant::notCompiled;
    CodeHandle clockWatchingCode_;
    bool clockWatchingUsesJit_ = false;
    std::uint32_t calloutsSinceClockCheck_ = 0;
    int groupCount_ = 0;
    std::vector<std::pair<std::u16string, int>> groupNames_;

    MatchContextHandle matchContext_;
    JitStackHandle jitStack_;
    MatchDataHandle matchData_;
    const PCRE2_SIZE* ovector_ = nullptr;  // the match data's, fixed for its life
    int stopCode_ = 0;  // PCRE2's code for the last stopped search; 0 for the time budget
    // The entry of limits::searchWindows whose work limit the match context holds.
    std::size_t appliedLevel_ = 0;

    std::chrono::nanoseconds deadline_ = std::chrono::nanoseconds::max();  // on the coarse clock
    std::uint64_t workSinceClockCheck_ = 0;  // the most the calls since then may have done
    // The entry of limits::searchWindows in use: it narrows when a window hits its work limit
    // and widens again once the narrower windows have covered the start positions of the
    // window that hit it, which narrowUntil_[level] holds.
    std::size_t windowLevel_ = 0;
    std::array<std::size_t, std::size(limits::searchWindows)> narrowUntil_{};
};

}  // namespace regexp
