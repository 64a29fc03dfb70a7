// A program with lookarounds, cut apart for the linear-time executor: the main program with each
// lookaround's body taken out, so that its lookStart is a position assertion the lookaround
// oracle (LookaroundOracle.h) answers; each lookaround's mirrored body as a program of its own,
// cut alike, which the oracle runs; and for each positive lookaround with groups inside, its
// body alone, which finds those groups where the match passed it. Built once per program and
// read only.
#pragma once

#include <memory>
#include <vector>

#include "regexp/engine/program/Program.h"

namespace regexp::engine::linear {

// A thread that passes a positive lookaround with groups inside holds, in each of those groups'
// start slots, this bit with the position where it passed, and in the end slots the
// lookaround's index: the groups are found once the match is known (LinearExecutor.cpp).
inline constexpr std::size_t passedLookaround = std::size_t{1} << (8 * sizeof(std::size_t) - 1);

struct SeparatedLookarounds {
    // Each lookStart's `b` is the next instruction: the thread goes on there when the oracle
    // says the lookaround holds (fails to hold, negated), or fails.
    Program main;
    std::vector<Program> mirrors;  // per Program::lookarounds entry, its mirror from 0
    std::vector<Lookaround> lookarounds;
    // Per lookaround, for a positive one with groups inside: its body from 0 to a match, its own
    // lookarounds cut out alike. A lookbehind's body is turned to read forwards, with the edge
    // assertions swapped, so that it runs over the subject reversed (null: none).
    std::vector<std::unique_ptr<const Program>> bodies;
};

// Null when `program` has no lookaround, has backreferences, or memory runs out.
[[nodiscard]] std::unique_ptr<const SeparatedLookarounds> separateLookarounds(
    const Program& program) noexcept;

// Whether `instruction` (a lookStart) is one whose body was taken out.
[[nodiscard]] constexpr bool isSeparatedLookaround(const Instruction& instruction,
                                                   std::uint32_t pc) noexcept {
    return instruction.opcode == Opcode::lookStart && instruction.b == pc + 1;
}

// Whether the lookaround's groups are found after the match (a positive one with groups).
[[nodiscard]] constexpr bool keepsGroups(const Lookaround& lookaround) noexcept {
    return !lookaround.negated && lookaround.groupCount > 0;
}

}  // namespace regexp::engine::linear
