// Facts of a program's shape that decide whether a search starts on the lazy DFA rather than
// on the first stage: whether every match must end at the subject's end (then the reverse DFA,
// run from there, finds the leftmost match's start at once), and whether its repeats can trade
// units before a part that can fail (where a backtracking matcher tries each split of a run
// between them, at every start). Pure functions of the program; the Strategy asks them once.
#pragma once

#include "regexp/engine/program/Program.h"
#include "regexp/engine/program/ProgramWalk.h"

namespace regexp::engine::dfa {

// True when every way to the match passes the subject's end (`$` without multi-line), so every
// match ends there. False for programs with lookaround or backreferences.
[[nodiscard]] bool endsAtInputEnd(const Program& program);

// True when two repeated units with a unit in common follow one another with nothing to
// consume between them, and the second is followed by something that can fail before the
// match: `.*.*=`, `\s*x?\s*\d`. Programs above maximumInstructions are not looked at (false).
[[nodiscard]] bool hasTradingRepeats(const Program& program);
inline constexpr std::size_t maximumInstructionsForTradingRepeats = 2048;

}  // namespace regexp::engine::dfa
