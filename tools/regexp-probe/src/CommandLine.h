// The probe's command line: developer switches that choose how the component matches (every
// pattern on our program, a fixed backtracking budget, engines left out). Parsing is kept apart
// from the process so that tests can drive it; main() hands the result to the component.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace probe {

struct CommandLine {
    bool programOnly = false;                         // --engine program (or linear)
    bool linearFirst = false;                         // --engine linear
    std::optional<std::uint64_t> backtrackingBudget;  // --backtracking-budget N
    // --without NAME (repeated): the engines left out, each on by default.
    bool sequenceSearch = true;  // --without sequence
    bool anchoredPcre2 = true;   // --without anchored
    bool dfa = true;             // --without dfa
    bool onePass = true;         // --without one-pass
    bool relaxedPlan = true;     // --without relaxed-plan
    bool dfaFirst = true;        // --without dfa-first
    bool reverseSuffix = true;   // --without reverse-suffix
    bool pcre2HandsOver = true;  // --without pcre2-hand-over
    bool literalSet = true;      // --without literal-set
    bool memo = true;            // --without memo
    bool helpWanted = false;     // --help: print the usage and stop
};

class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads the arguments after the program's name. Throws UsageError naming the argument it
// cannot use.
[[nodiscard]] CommandLine parseCommandLine(const std::vector<std::string_view>& arguments);

// What the probe takes, for the message that goes with a UsageError.
[[nodiscard]] std::string usageText();

}  // namespace probe
