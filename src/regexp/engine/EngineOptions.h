// How the engine matches, one switch per engine, for the tools that test and measure each one
// (the probe, the fuzzers, the tests, the benchmarks): a plain value given when a pattern is
// compiled, never process-wide. The defaults are the program's own way; the window never
// changes them.
#pragma once

#include <cstdint>
#include <optional>

namespace regexp::engine {

struct EngineOptions {
    bool programOnly = false;  // never route to PCRE2: every pattern runs on our program
    // With programOnly: every pattern the linear-time executor can run runs on it from the
    // first search, without a backtracking stage before it.
    bool linearFirst = false;
    // For a pattern PCRE2 takes that has no choice to make: our one-pass check of the start
    // finder's candidates instead of PCRE2.
    bool sequenceSearch = true;
    // For a pattern PCRE2 takes whose matches begin at line starts or at a unit a backreference
    // repeats: PCRE2's anchored code tried at each candidate instead of its plain search.
    bool anchoredPcre2 = true;
    // A PCRE2 search that needs more than its small first match limit goes on with our
    // executors (the rest of the operation with the linear-time one where it runs the
    // pattern); off: each PCRE2 search gets the operation's whole remaining PCRE2 budget.
    bool pcre2HandsOver = true;
    bool dfa = true;          // the linear-time executor finds the match's bounds first
    bool onePass = true;      // and, where it can, the groups of those without thread lists
    bool relaxedPlan = true;  // a first pass with big counted loops relaxed to prove no match
    // For a pattern the lazy DFA takes whose shape makes the first stage slow (it must end at
    // the text's end, or its repeats can trade units before a part that can fail): the DFA's
    // bounds first, then the groups over them, before the first stage.
    bool dfaFirst = true;
    // For a pattern that is only a choice among literals: the literal set answers it (a nibble
    // scan or an automaton) instead of the first stage.
    bool literalSet = true;
    // The backtracking executor memoizes the states that failed once a search has run long.
    bool memo = true;
    // For a pattern the lazy DFA takes whose matches all end with a literal and are bounded in
    // length (and that does not start on the DFA already): each search starts from the
    // literal's occurrences, the reverse DFA finding where the leftmost match starts.
    bool reverseSuffix = true;
    // Steps every operation's backtracking budget (and PCRE2's) holds instead of the one its
    // text earns.
    std::optional<std::uint64_t> backtrackingBudget;
};

}  // namespace regexp::engine
