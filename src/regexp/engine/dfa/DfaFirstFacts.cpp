#include "regexp/engine/dfa/DfaFirstFacts.h"

#include <cstdint>
#include <vector>

#include "regexp/engine/program/ProgramWalk.h"
#include "regexp/engine/program/WaysOn.h"

namespace regexp::engine::dfa {

namespace {

bool followable(const Program& program) {
    return !program.hasLookaround && !program.hasBackreferences;
}

// Whether `at` lies on a cycle that no bounded count closes: the walk from its successor comes
// back to it. A loop with a maximum bounds the splits a backtracking matcher can try in it.
bool repeated(const Program& program, std::uint32_t at, ProgramWalk& walk) {
    walk.restart(at + 1);
    for (std::uint32_t next = 0; walk.next(next);) {
        if (next == at)
            return true;
        const Instruction& instruction = program.instructions[next];
        if (instruction.opcode == Opcode::loopEnd &&
            program.instructions[instruction.b].maximum != unboundedCount)
            continue;
        pushWaysOn(program, next, walk);
    }
    return false;
}

// Whether some unit both consuming instructions take.
bool shareAUnit(const Program& program, const Instruction& first, const Instruction& second) {
    if (first.opcode == Opcode::anyUnit || second.opcode == Opcode::anyUnit)
        return true;
    if (first.opcode == Opcode::unit)
        return takesUnit(program, second, static_cast<char16_t>(first.a));
    if (second.opcode == Opcode::unit)
        return takesUnit(program, first, static_cast<char16_t>(second.a));
    const UnitClass& one = program.classes[first.a];
    const UnitClass& other = program.classes[second.a];
    for (char16_t unit = 0; unit < 256; ++unit)
        if (one.contains(unit) && other.contains(unit))
            return true;
    for (const auto& range : one.highRanges())
        for (const auto& against : other.highRanges())
            if (range.first <= against.last && against.first <= range.last)
                return true;
    return false;
}

}  // namespace

bool endsAtInputEnd(const Program& program) {
    if (!followable(program) || program.instructions.empty())
        return false;
    ProgramWalk walk(program.instructions.size());
    walk.restart(0);
    for (std::uint32_t at = 0; walk.next(at);) {
        const Opcode opcode = program.instructions[at].opcode;
        if (opcode == Opcode::match)
            return false;  // reached without passing the end
        if (opcode != Opcode::inputEnd)
            pushWaysOn(program, at, walk);
    }
    return true;
}

bool hasTradingRepeats(const Program& program) {
    const std::size_t size = program.instructions.size();
    if (!followable(program) || size > maximumInstructionsForTradingRepeats)
        return false;
    ProgramWalk walk(size);
    std::vector<bool> isRepeated(size, false);
    for (std::uint32_t at = 0; at < size; ++at)
        isRepeated[at] = consumesOneUnit(program.instructions[at]) && repeated(program, at, walk);
    // Whether the match is reached from `at`'s successor consuming nothing and passing no
    // assertion: then nothing after `at` can fail.
    const auto endsFreely = [&](std::uint32_t at) {
        walk.restart(at + 1);
        for (std::uint32_t next = 0; walk.next(next);) {
            const Opcode opcode = program.instructions[next].opcode;
            if (opcode == Opcode::match)
                return true;
            if (!consumesOneUnit(program.instructions[next]) && !isPositionAssertion(opcode))
                pushWaysOn(program, next, walk);
        }
        return false;
    };
    std::vector<std::uint32_t> following;
    for (std::uint32_t first = 0; first < size; ++first) {
        if (!isRepeated[first])
            continue;
        // The repeated units reached from it consuming nothing between.
        following.clear();
        walk.restart(first + 1);
        for (std::uint32_t next = 0; walk.next(next);) {
            if (consumesOneUnit(program.instructions[next])) {
                if (next != first && isRepeated[next])
                    following.push_back(next);
            } else {
                pushWaysOn(program, next, walk);
            }
        }
        for (const std::uint32_t second : following)
            if (shareAUnit(program, program.instructions[first], program.instructions[second]) &&
                !endsFreely(second))
                return true;
    }
    return false;
}

}  // namespace regexp::engine::dfa
