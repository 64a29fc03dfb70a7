// The ways on from one instruction that consume nothing, as a walk over the program takes them:
// written once here for the walks that learn facts of a program (what a match can begin or end
// with, where a lookaround's body first consumes), so each reads only what it looks for.
#pragma once

#include <cstdint>

#include "regexp/engine/program/Program.h"
#include "regexp/engine/program/ProgramWalk.h"

namespace regexp::engine {

// Pushes where instruction `at` goes on, the way with the priority last: a split's two ways, a
// jump's target, a loop's body and exit, a dispatch's alternatives, the next instruction after
// anything else; nothing after the match. False, with nothing pushed, for the instructions whose
// way on depends on more than the program (backreferences, lookaround starts and ends): the
// walk decides for itself.
bool pushWaysOn(const Program& program, std::uint32_t at, ProgramWalk& walk);

}  // namespace regexp::engine
