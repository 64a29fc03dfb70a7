// The bounds that keep every pattern and every text from freezing or exhausting the process.
// Each one is checked by the engine and turns into a clear failure, never a crash or a hang.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "regexp/dialect/Pcre2Limits.h"
#include "regexp/dialect/Translator.h"

namespace regexp::limits {

// PCRE2's parentheses nesting limit: room for what the translator may emit for its deepest
// accepted pattern.
inline constexpr std::uint32_t parenthesesNesting =
    static_cast<std::uint32_t>(2 * dialect::maximumGroupNesting + 1);

// Longest translated pattern handed to PCRE2, in code units. Larger ones are refused before
// PCRE2 spends time on them; the compiled size is further bounded by PCRE2's link size.
inline constexpr std::size_t translatedPatternLength = dialect::maximumTranslationLength;

// Work units one start position of one search may use (PCRE2's match limit, which both the
// JIT and the interpreter count per start position). About 20-40 ms on the JIT for a runaway
// such as (.*a){25}; legitimate matches stay far below.
inline constexpr std::uint32_t matchWork = 10'000'000;

// A search tries its start positions in windows (PCRE2's offset limit), each window with a
// work limit per position, so that one call into PCRE2 does at most about window x limit units
// of work and the clock is looked at between calls. Ordinary patterns need a few dozen units
// per position and run in wide windows; a window that hits its limit is tried again narrower
// with a higher limit, down to single positions with the full matchWork.
//
// A work unit is not bounded in time: the JIT gives back what an iterator such as .* took one
// code unit at a time within one unit, so a unit may cost time in proportion to the line. The
// narrow windows, whose one call may do much work, therefore match with a variant of the
// pattern that looks at the clock during the match (watchesClock). The JIT counts each of that
// variant's callouts as a unit, a step of the match, tens of them for one unit of the plain
// code; those windows' limits are raised by clockWatchingWorkFactor so that they find what
// the plain code finds within its limits, the clock stopping a runaway among them.
struct SearchWindow {
    std::size_t startPositions;
    std::uint32_t workPerPosition;
    bool watchesClock;
};
inline constexpr SearchWindow searchWindows[] = {{16384, 64, false},
                                                 {1024, 1024, false},
                                                 {64, 16384, true},
                                                 {1, 1'000'000, true},
                                                 {1, matchWork, true}};
inline constexpr std::uint32_t clockWatchingWorkFactor = 64;
static_assert(std::uint64_t{matchWork} * clockWatchingWorkFactor <= UINT32_MAX);

// Backtracking depth and heap of the interpreter, used only when the JIT cannot take a pattern.
inline constexpr std::uint32_t interpreterDepth = 1'000'000;
inline constexpr std::uint32_t interpreterHeapKibibytes = 64 * 1024;

// The JIT's machine stack: starts small, grows on demand up to the maximum. Enough for
// about 200,000 iterations of a group such as (a|b)*.
inline constexpr std::size_t jitStackStart = 32 * 1024;
inline constexpr std::size_t jitStackMaximum = 8 * 1024 * 1024;

// Wall-clock budget of one Execute, Test or Replace. The work limit bounds one start
// position; this bounds the sum over all of them (a runaway that fails at every position
// is quadratic in the text, each position staying under the work limit). It is checked
// between calls into PCRE2, each of which is bounded by its window, and during the calls of
// the windows that watch the clock, so it is overshot by a few milliseconds.
inline constexpr std::chrono::milliseconds operationTime{1000};

}  // namespace regexp::limits
