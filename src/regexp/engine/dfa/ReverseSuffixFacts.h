// Facts of a program that let a search start from a literal every match ends with: the literal
// (a few variants per unit) and the most units a match can take. With both, the reverse DFA run
// back from each occurrence near the first one finds the leftmost match's start without trying
// the pattern at every position. Pure functions of the program and its automaton; the Strategy
// asks them once.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "regexp/engine/dfa/UnrolledAutomaton.h"
#include "regexp/engine/program/Program.h"
#include "regexp/engine/scan/Ranges.h"

namespace regexp::engine::dfa {

struct ReverseSuffix {
    std::vector<scan::Variants> literal;  // every match's last units, at least one
    std::size_t maximumLength = 0;        // no match takes more units
};

// A cheap look at the program alone: false where no match-ending literal can exist (lookaround,
// backreferences, matches that can be empty, a last unit with many values, programs above
// maximumInstructionsForSuffix), so the automaton need not be asked.
[[nodiscard]] bool mayEndWithLiteral(const Program& program);
inline constexpr std::size_t maximumInstructionsForSuffix = 2048;

// The suffix of `automaton` (written out from `program`): the longest literal of at most
// maximumSuffixUnits units that every match ends with, where no match is longer than
// maximumLengthForSuffix units. None where either fails.
[[nodiscard]] std::optional<ReverseSuffix> reverseSuffixOf(const Program& program,
                                                           const UnrolledAutomaton& automaton);
inline constexpr std::size_t maximumSuffixUnits = 16;
inline constexpr std::size_t maximumLengthForSuffix = 128;

}  // namespace regexp::engine::dfa
