/*
 * Turns one instruction into the indices a walk visits next, leaving repeats to the walk's marks.
 */
#include "regexp/engine/program/WaysOn.h"

namespace regexp::engine {

bool pushWaysOn(const Program& program, std::uint32_t at, ProgramWalk& walk) {
    const Instruction& instruction = program.instructions[at];
    switch (instruction.opcode) {
        case Opcode::split:
            walk.push(instruction.b);
            walk.push(instruction.a);
            return true;
        case Opcode::jump:
            walk.push(instruction.a);
            return true;
        case Opcode::loopBranch:
            // No loop count is consulted: both ways are pushed, and the body comes off the stack
            // before the exit.
            walk.push(instruction.b);
            walk.push(at + 1);
            return true;
        case Opcode::loopEnd:
            walk.push(instruction.b);
            return true;
        case Opcode::dispatch:
            for (const std::uint32_t alternative : program.dispatches[instruction.a].alternatives)
                walk.push(alternative);
            return true;
        case Opcode::match:
            // True with nothing pushed means the way ends here; false would leave the choice to
            // the caller.
            return true;
        case Opcode::backreference:
        case Opcode::lookStart:
        case Opcode::lookEnd:
            return false;
        default:  // consuming units, saves, clears, loopInit, position assertions
            // Consuming units are stepped over too, so a walk that stops at them must check the
            // opcode itself.
            walk.push(at + 1);
            return true;
    }
}

}  // namespace regexp::engine
