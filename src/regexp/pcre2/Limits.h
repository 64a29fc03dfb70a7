// The bounds that keep every pattern and every text from freezing or exhausting the process.
// Each one is checked by the engine and turns into an escalation to the linear-time executor
// or a clear failure, never a crash or a hang. Work is bounded by the operation's Budget
// (regexp/engine/Budget.h), counted, never timed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "regexp/pcre2/Pcre2Limits.h"

namespace regexp::pcre2::limits {

// PCRE2's parentheses nesting limit. Deeper patterns are routed to our program before they
// reach PCRE2; this leaves room for the wrappers the translation adds.
inline constexpr std::uint32_t parenthesesNesting = 1000;

// Longest translated pattern handed to PCRE2, in code units. Longer ones run on our program
// before PCRE2 spends time on them; the compiled size is further bounded by PCRE2's link size.
inline constexpr std::size_t translatedPatternLength = maximumTranslationLength;

// PCRE2 counts its work in units that are not all alike: its JIT gives back what a repeated
// unit such as `.*` took, looking for what follows, within one unit, so a unit may cost time
// in proportion to a line. (Repeated groups, whose iterations it does not count at all, never
// reach PCRE2: routing keeps them on our program.) So PCRE2 gets a budget of its own per
// operation, small where the text is short; a search that needs more goes on with our
// executors, which count every step. Ordinary searches need about a unit per start position
// they try, and far fewer where PCRE2 skips ahead to a required unit.
inline constexpr std::uint64_t pcre2FixedUnits = 100'000;
inline constexpr std::uint64_t pcre2UnitsPerCodeUnit = 16;

// PCRE2's match limit for the first try of a search, doubled on each retry (Pcre2Search.h).
inline constexpr std::uint64_t firstPcre2MatchLimit = 64;
// Searches in a row that need no retry before the next one tries half the limit: fewer spend
// a retry on most searches where each needs alike, more charge light searches long after a
// heavy one.
inline constexpr unsigned pcre2FirstTriesBeforeLowerLimit = 2;

// Backtracking depth and heap of PCRE2's interpreter, used only when the JIT cannot take a
// pattern.
inline constexpr std::uint32_t interpreterDepth = 1'000'000;
inline constexpr std::uint32_t interpreterHeapKibibytes = 64 * 1024;

// The JIT's machine stack: starts small, grows on demand up to the maximum. Enough for
// about 200,000 iterations of a group such as (a|b)*; deeper searches escalate.
inline constexpr std::size_t jitStackStart = 32 * 1024;
inline constexpr std::size_t jitStackMaximum = 8 * 1024 * 1024;

}  // namespace regexp::pcre2::limits
