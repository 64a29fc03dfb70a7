// PCRE2's limits, all of them: what a pattern handed to it may hold, and the bounds that keep
// every text from freezing or exhausting the process. Each one is checked before or during the
// search and turns into routing to our program, an escalation to the linear-time executor or a
// clear failure, never a crash or a hang. Work is bounded by the operation's Budget
// (regexp/engine/Budget.h), counted, never timed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace regexp::pcre2::limits {

// PCRE2's parentheses nesting limit. Deeper patterns are routed to our program before they
// reach PCRE2; this leaves room for the wrappers the translation adds.
inline constexpr std::uint32_t parenthesesNesting = 1000;

// Longest translated pattern handed to PCRE2, in code units. Longer ones run on our program
// before PCRE2 spends time on them; the compiled size is further bounded by PCRE2's link size.
inline constexpr std::size_t translatedPatternLength = 1u << 20;

// Groups may nest this deep in a pattern translated for PCRE2 (the dialect itself takes any
// depth; deeper is a breach of PCRE2's limits, see LimitBreach.h). The emitted pattern nests at
// most 2 * groupNesting + 1 deep (a group may gain one wrapper, and a backreference one group),
// which needs PCRE2's parentheses nest limit raised above its default of 250; PCRE2 10.42
// takes no more than about 500 nested non-capturing groups whatever that limit says.
inline constexpr std::size_t groupNesting = 200;

// Largest count a quantifier may carry ({n}, {n,}, {n,m}); PCRE2 takes no more.
inline constexpr std::uint32_t repeatCount = 65535;

// PCRE2 (link size 2) addresses its compiled form with 16-bit offsets: about 64K units. Routing
// estimates a pattern's compiled size and keeps those above this bound on our program.
inline constexpr std::uint64_t compiledSize = 48 * 1024;

// PCRE2 numbers at most this many capturing groups, and looks at most this far behind.
inline constexpr std::uint32_t captureCount = 65535;
inline constexpr std::uint64_t lookbehindLength = 65535;

// PCRE2 counts its work in units that are not all alike: its JIT gives back what a repeated
// unit such as `.*` took, looking for what follows, within one unit, so a unit may cost time
// in proportion to a line. (Repeated groups, whose iterations it does not count at all, never
// reach PCRE2: routing keeps them on our program.) So PCRE2 gets a budget of its own per
// operation, small where the text is short; a search that needs more goes on with our
// executors, which count every step. Ordinary searches need about a unit per start position
// they try, and far fewer where PCRE2 skips ahead to a required unit.
inline constexpr std::uint64_t pcre2FixedUnits = 100'000;
inline constexpr std::uint64_t pcre2UnitsPerCodeUnit = 16;

// PCRE2's match limit for an operation's first search, doubled for the next search after one
// that reached it (Pcre2Search.h), up to the highest level, where it passes what a match
// context holds.
inline constexpr std::uint64_t firstPcre2MatchLimit = 64;
inline constexpr unsigned pcre2HighestLevel = 26;
// Searches in a row within their limit before the next one gets half of it: fewer hand more
// searches on where each needs alike, more charge light searches long after a heavy one.
inline constexpr unsigned pcre2SearchesBeforeLowerLimit = 2;

// Backtracking depth and heap of PCRE2's interpreter, used only when the JIT cannot take a
// pattern.
inline constexpr std::uint32_t interpreterDepth = 1'000'000;
inline constexpr std::uint32_t interpreterHeapKibibytes = 64 * 1024;

// The JIT's machine stack: starts small, grows on demand up to the maximum. Enough for
// about 200,000 iterations of a group such as (a|b)*; deeper searches escalate.
inline constexpr std::size_t jitStackStart = 32 * 1024;
inline constexpr std::size_t jitStackMaximum = 8 * 1024 * 1024;

}  // namespace regexp::pcre2::limits
