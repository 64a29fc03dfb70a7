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
    bool dfa = true;          // the linear-time executor finds the match's bounds first
    bool onePass = true;      // and, where it can, the groups of those without thread lists
    bool relaxedPlan = true;  // a first pass with big counted loops relaxed to prove no match
    // Steps every operation's backtracking budget (and PCRE2's) holds instead of the one its
    // text earns.
    std::optional<std::uint64_t> backtrackingBudget;
};

}  // namespace regexp::engine
