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
// program with `source`'s classes, counts and flags; a target at `end` goes to a match appended
// when `endsInMatch`. False when a target leaves the range.
bool cut(const Program& source, const std::vector<Instruction>& code, std::uint32_t begin,
         std::uint32_t end, bool endsInMatch, Program& result) {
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
        pc = instruction.b;
    }
    moved[end - begin] = static_cast<std::uint32_t>(result.instructions.size());
    if (endsInMatch)
        result.instructions.push_back({.opcode = Opcode::match});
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

// Turns a lookbehind's body, which reads leftwards, into one that reads the reversed subject
// forwards: the unit before a position is the unit at the mirrored one, and each edge assertion
// becomes its opposite (word boundaries look both ways alike).
void turn(Program& body) {
    for (Instruction& instruction : body.instructions) {
        instruction.backward = false;
        switch (instruction.opcode) {
            case Opcode::inputStart:
                instruction.opcode = Opcode::inputEnd;
                break;
            case Opcode::inputEnd:
                instruction.opcode = Opcode::inputStart;
                break;
            case Opcode::lineStart:
                instruction.opcode = Opcode::lineEnd;
                break;
            case Opcode::lineEnd:
                instruction.opcode = Opcode::lineStart;
                break;
            default:
                break;
        }
    }
}

// The bodies of the positive lookarounds with groups, wherever they lie (in the program's main
// instructions, inside one another). False past a few times the program's size: bodies nested
// deep would each be read once per enclosing one.
bool cutBodies(const Program& program, SeparatedLookarounds& separated) {
    separated.bodies.resize(program.lookarounds.size());
    const auto& code = program.instructions;
    std::size_t read = 0;
    for (std::uint32_t pc = 0; pc < code.size(); ++pc) {
        const Instruction& instruction = code[pc];
        if (instruction.opcode != Opcode::lookStart ||
            !keepsGroups(program.lookarounds[instruction.a]) ||
            separated.bodies[instruction.a] != nullptr)
            continue;
        if (instruction.b < pc + 2 || code[instruction.b - 1].opcode != Opcode::lookEnd)
            return false;
        read += instruction.b - pc;
        if (read > 4 * code.size() + 4096)
            return false;
        auto body = std::make_unique<Program>();
        if (!cut(program, code, pc + 1, instruction.b - 1, true, *body))
            return false;
        if (instruction.behind)
            turn(*body);
        separated.bodies[instruction.a] = std::move(body);
    }
    return true;
}

}  // namespace

std::unique_ptr<const SeparatedLookarounds> separateLookarounds(const Program& program) noexcept {
    if (program.lookarounds.empty() || program.instructions.empty() || program.hasBackreferences)
        return nullptr;
    try {
        auto separated = std::make_unique<SeparatedLookarounds>();
        if (!cut(program, program.instructions, 0,
                 static_cast<std::uint32_t>(program.instructions.size()), false, separated->main) ||
            !cutBodies(program, *separated))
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
            if (!cut(program, program.mirrors, begin, end, false, separated->mirrors[index]))
                return nullptr;
        }
        return separated;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace regexp::engine::linear
