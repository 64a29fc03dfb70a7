// A program with lookarounds, cut apart for the linear-time executor: the main program with each
// lookaround's body taken out, so that its lookStart is a position assertion the lookaround
// oracle (LookaroundOracle.h) answers, and each lookaround's mirrored body as a program of its
// own, cut alike, which the oracle runs. Built once per program and read only.
#pragma once

#include <memory>
#include <vector>

#include "regexp/engine/program/Program.h"

namespace regexp::engine::linear {

struct SeparatedLookarounds {
    // Each lookStart's `b` is the next instruction: the thread goes on there when the oracle
    // says the lookaround holds (fails to hold, negated), or fails.
    Program main;
    std::vector<Program> mirrors;  // per Program::lookarounds entry, its mirror from 0
    std::vector<Lookaround> lookarounds;
};

// Null when `program` has no lookaround, has backreferences, or has a lookaround the oracle
// cannot stand in for: a positive one with groups inside (its captures would have to be
// found); or memory runs out.
[[nodiscard]] std::unique_ptr<const SeparatedLookarounds> separateLookarounds(
    const Program& program) noexcept;

// Whether `instruction` (a lookStart) is one whose body was taken out.
[[nodiscard]] constexpr bool isSeparatedLookaround(const Instruction& instruction,
                                                   std::uint32_t pc) noexcept {
    return instruction.opcode == Opcode::lookStart && instruction.b == pc + 1;
}

}  // namespace regexp::engine::linear
