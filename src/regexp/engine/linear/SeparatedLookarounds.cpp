// Cutting lookaround bodies out of a program (SeparatedLookarounds.h). Every body lies between
// its lookStart and its lookEnd, and no jump leads into it from outside, so the instructions
// kept are renumbered in order and every target moves with them.
#include "regexp/engine/linear/SeparatedLookarounds.h"

#include <limits>
#include <new>

namespace regexp::engine::linear {
namespace {

constexpr std::uint32_t cutOut = std::numeric_limits<std::uint32_t>::max();

// The instructions of `code` from `begin` up to `end` with each lookaround body cut out, as a
// program with `source`'s classes, counts and flags. False when a target leaves the range, or,
// where the captures matter, a positive lookaround with groups is met.
bool cut(const Program& source, const std::vector<Instruction>& code, std::uint32_t begin,
         std::uint32_t end, bool capturesMatter, Program& result) {
    result.classes = source.classes;
    result.groupCount = source.groupCount;
    result.loopCount = source.loopCount;
    result.ignoreCase = source.ignoreCase;
    result.hasBackreferences = source.hasBackreferences;
    result.hasLookaround = source.hasLookaround;
    std::vector<std::uint32_t> moved(end - begin + 1, cutOut);
    for (std::uint32_t pc = begin; pc < end;) {
        const Instruction& instruction = code[pc];
        moved[pc - begin] = static_cast<std::uint32_t>(result.instructions.size());
        result.instructions.push_back(instruction);
        if (instruction.opcode != Opcode::lookStart) {
            ++pc;
            continue;
        }
        if (instruction.a >= source.lookarounds.size() || instruction.b <= pc ||
            instruction.b > end)
            return false;
        const Lookaround& lookaround = source.lookarounds[instruction.a];
        if (capturesMatter && !lookaround.negated && lookaround.hasGroups)
            return false;
        pc = instruction.b;
    }
    moved[end - begin] = static_cast<std::uint32_t>(result.instructions.size());
    bool sound = true;
    auto move = [&](std::uint32_t& target) {
        if (target < begin || target > end || moved[target - begin] == cutOut)
            sound = false;
        else
            target = moved[target - begin];
    };
    for (std::uint32_t pc = 0; pc < result.instructions.size(); ++pc) {
        Instruction& instruction = result.instructions[pc];
        switch (instruction.opcode) {
            case Opcode::split:
                move(instruction.a);
                move(instruction.b);
                break;
            case Opcode::jump:
                move(instruction.a);
                break;
            case Opcode::loopBranch:
            case Opcode::loopEnd:
                move(instruction.b);
                break;
            case Opcode::lookStart:
                instruction.b = pc + 1;
                break;
            case Opcode::dispatch: {
                if (instruction.a >= source.dispatches.size())
                    return false;
                DispatchTable table = source.dispatches[instruction.a];
                for (std::uint32_t& target : table.targets)
                    move(target);
                for (std::uint32_t& target : table.alternatives)
                    move(target);
                instruction.a = static_cast<std::uint32_t>(result.dispatches.size());
                result.dispatches.push_back(std::move(table));
                break;
            }
            case Opcode::lookEnd:
                return false;  // a body's end outside any body
            default:
                break;
        }
    }
    return sound;
}

}  // namespace

std::unique_ptr<const SeparatedLookarounds> separateLookarounds(const Program& program) noexcept {
    if (program.lookarounds.empty() || program.instructions.empty() || program.hasBackreferences)
        return nullptr;
    try {
        auto separated = std::make_unique<SeparatedLookarounds>();
        if (!cut(program, program.instructions, 0,
                 static_cast<std::uint32_t>(program.instructions.size()), true, separated->main))
            return nullptr;
        separated->main.minimumLength = program.minimumLength;
        separated->lookarounds = program.lookarounds;
        const std::size_t count = program.lookarounds.size();
        separated->mirrors.resize(count);
        for (std::size_t index = 0; index < count; ++index) {
            const std::uint32_t begin = program.lookarounds[index].mirrorStart;
            const std::uint32_t end = index + 1 < count
                                          ? program.lookarounds[index + 1].mirrorStart
                                          : static_cast<std::uint32_t>(program.mirrors.size());
            if (begin >= end || end > program.mirrors.size())
                return nullptr;
            // Captures inside a mirror do not matter: it only tells where the body matches.
            if (!cut(program, program.mirrors, begin, end, false, separated->mirrors[index]))
                return nullptr;
        }
        return separated;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace regexp::engine::linear
