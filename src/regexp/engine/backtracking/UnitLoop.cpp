// Recognizes the one-unit loops of UnitLoop.h in the code the compiler writes for repeats
// (Compiler.cpp): the plus form `body; split back`, the star form `split; body; jump back` and
// the counted form `loopInit; loopBranch; body; loopEnd`, over a body of an optional clearSlots
// and alternatives as a chain of splits, a dispatch, or a single one.
#include "regexp/engine/backtracking/UnitLoop.h"

#include <algorithm>
#include <utility>

namespace regexp::engine {
namespace {

bool takesOneUnit(const Instruction& instruction) {
    return !instruction.backward &&
           (instruction.opcode == Opcode::unit || instruction.opcode == Opcode::unitClass ||
            instruction.opcode == Opcode::anyUnit);
}

struct HighRange {
    std::uint32_t first;
    std::uint32_t last;
};

// The units at or above 256 the instruction takes, as sorted disjoint ranges.
std::vector<HighRange> highRangesOf(const Program& program, const Instruction& instruction) {
    std::vector<HighRange> ranges;
    switch (instruction.opcode) {
        case Opcode::unit:
            if (instruction.a >= 256)
                ranges.push_back({instruction.a, instruction.a});
            break;
        case Opcode::unitClass:
            for (const auto& range : program.classes[instruction.a].highRanges())
                ranges.push_back({range.first, range.last});
            break;
        default:
            ranges.push_back({256, 0xFFFF});
            break;
    }
    return ranges;
}

// Reads one alternative from `at`: saves, one unit, saves. Its steps count what it runs; the
// caller adds what leads to it and away from it.
class BodyReader {
  public:
    BodyReader(const Program& program, UnitLoop& loop) : program_(program), loop_(loop) {}

    // The instruction after the alternative, or nullopt when it has another shape.
    std::optional<std::uint32_t> readAlternative(std::uint32_t at, std::uint32_t stepsBefore) {
        const auto& code = program_.instructions;
        UnitLoop::Alternative alternative{};
        alternative.savesBegin = static_cast<std::uint32_t>(loop_.saves.size());
        const auto readSaves = [&] {
            while (at < code.size() && code[at].opcode == Opcode::save && !code[at].backward) {
                loop_.saves.push_back(code[at].a);
                ++at;
            }
        };
        readSaves();
        if (at >= code.size() || !takesOneUnit(code[at]))
            return std::nullopt;
        alternative.unit = at++;
        alternative.savesMiddle = static_cast<std::uint32_t>(loop_.saves.size());
        readSaves();
        alternative.savesEnd = static_cast<std::uint32_t>(loop_.saves.size());
        if (at >= code.size() || loop_.alternatives.size() >= UnitLoop::mostAlternatives)
            return std::nullopt;
        alternative.steps = stepsBefore + (alternative.savesEnd - alternative.savesBegin) + 1;
        loop_.alternatives.push_back(alternative);
        return at;
    }

    // Reads alternatives that begin at `starts`, each but the last ending with a jump to their
    // common end; `regions` says where each one's code begins (its own split included), which
    // must be right after the jump of the one before. `choiceSteps(i)` is what choosing
    // alternative i costs. The end, or nullopt.
    template <class ChoiceSteps>
    std::optional<std::uint32_t> readAlternatives(const std::vector<std::uint32_t>& starts,
                                                  const std::vector<std::uint32_t>& regions,
                                                  std::uint32_t stepsBefore,
                                                  const ChoiceSteps& choiceSteps) {
        const auto& code = program_.instructions;
        const std::size_t count = starts.size();
        std::optional<std::uint32_t> end;
        std::uint32_t previousJump = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0 && regions[i] != previousJump + 1)
                return std::nullopt;
            const bool last = i + 1 == count;
            const auto after =
                readAlternative(starts[i], stepsBefore + choiceSteps(i) + (last ? 0 : 1));
            if (!after)
                return std::nullopt;
            if (last)
                return end && *after != *end ? std::nullopt : after;
            if (code[*after].opcode != Opcode::jump || (end && code[*after].a != *end))
                return std::nullopt;
            end = code[*after].a;
            previousJump = *after;
        }
        return std::nullopt;
    }

    // Reads the body from `at`; its end (the instruction after it), or nullopt.
    std::optional<std::uint32_t> readBody(std::uint32_t at, std::uint32_t loopSteps) {
        const auto& code = program_.instructions;
        if (at >= code.size())
            return std::nullopt;
        std::uint32_t stepsBefore = loopSteps;
        if (code[at].opcode == Opcode::clearSlots) {
            loop_.clearBegin = code[at].a;
            loop_.clearEnd = code[at].b;
            stepsBefore += 1 + (code[at].b - code[at].a);
            if (++at >= code.size())
                return std::nullopt;
        }
        const Instruction& first = code[at];
        if (first.opcode == Opcode::dispatch && !first.backward) {
            const auto& starts = program_.dispatches[first.a].alternatives;
            if (starts.empty() || starts.front() != at + 1)
                return std::nullopt;
            return readAlternatives(starts, starts, stepsBefore + 1,
                                    [](std::size_t) { return 0u; });
        }
        if (first.opcode != Opcode::split || first.backward)
            return readAlternative(at, stepsBefore);
        // A chain: split(its alternative, the rest) before each alternative but the last.
        std::vector<std::uint32_t> starts;
        std::vector<std::uint32_t> regions;
        std::uint32_t split = at;
        while (code[split].opcode == Opcode::split && !code[split].backward &&
               code[split].a == split + 1 && code[split].b > split + 1 &&
               code[split].b < code.size()) {
            regions.push_back(split);
            starts.push_back(split + 1);
            split = code[split].b;
        }
        regions.push_back(split);
        starts.push_back(split);
        const std::size_t splits = starts.size() - 1;
        // Alternative i runs i + 1 splits, the last one as many as there are.
        return readAlternatives(starts, regions, stepsBefore, [&](std::size_t i) {
            return static_cast<std::uint32_t>(std::min(i + 1, splits));
        });
    }

  private:
    const Program& program_;
    UnitLoop& loop_;
};

}  // namespace

std::uint8_t UnitLoop::highAlternativeFor(char16_t unit, const Program& program) const noexcept {
    for (std::size_t i = 0; i < alternatives.size(); ++i)
        if (takesUnit(program, program.instructions[alternatives[i].unit], unit))
            return static_cast<std::uint8_t>(i);
    return noAlternative;
}

std::size_t UnitLoop::scan(const char16_t* text, std::size_t most, const Program& program,
                           std::uint64_t& work) const noexcept {
    std::size_t count = 0;
    for (; count < most; ++count) {
        const std::uint8_t alternative = alternativeFor(text[count], program);
        if (alternative == noAlternative)
            break;
        work += alternatives[alternative].steps;
    }
    return count;
}

namespace {

// The loop that begins at `pc`, if any; the plus form only where a later split goes back to it.
std::optional<UnitLoop> unitLoopAt(const Program& program, std::uint32_t pc, bool loopedBackTo) {
    const auto& code = program.instructions;
    const std::size_t size = code.size();
    if (pc >= size)
        return std::nullopt;
    UnitLoop loop;
    BodyReader reader(program, loop);
    const Instruction& here = code[pc];
    if (here.opcode == Opcode::loopInit && pc + 2 < size) {
        const Instruction& branch = code[pc + 1];
        if (branch.opcode != Opcode::loopBranch || branch.a != here.a)
            return std::nullopt;
        const auto end = reader.readBody(pc + 2, 2);  // loopBranch and loopEnd
        if (!end || *end >= size || code[*end].opcode != Opcode::loopEnd ||
            code[*end].a != here.a || code[*end].b != pc + 1 || branch.b != *end + 1)
            return std::nullopt;
        loop.exit = *end + 1;
        loop.minimum = branch.minimum;
        loop.maximum = branch.maximum;
        loop.lazy = branch.lazy;
    } else if (here.opcode == Opcode::split && !here.backward &&
               std::min(here.a, here.b) == pc + 1 && std::max(here.a, here.b) > pc + 2 &&
               std::max(here.a, here.b) <= size) {
        // The star form, or a chain of alternatives that begins a plus form's body.
        const std::uint32_t exit = std::max(here.a, here.b);
        const Instruction& back = code[exit - 1];
        if (back.opcode == Opcode::jump && back.a == pc) {
            const auto end = reader.readBody(pc + 1, 2);  // the split and the jump back
            if (!end || *end != exit - 1)
                return std::nullopt;
            loop.exit = exit;
            loop.lazy = here.a == exit;
        }
    }
    if (loop.alternatives.empty()) {
        if (!loopedBackTo)
            return std::nullopt;
        // The plus form: the body, then a split back to its start.
        loop = UnitLoop{};
        const auto end = reader.readBody(pc, 1);
        if (!end || *end + 1 >= size || code[*end].opcode != Opcode::split || code[*end].backward)
            return std::nullopt;
        const Instruction& split = code[*end];
        if (!((split.a == pc && split.b == *end + 1) || (split.b == pc && split.a == *end + 1)))
            return std::nullopt;
        loop.exit = *end + 1;
        loop.minimum = 1;
        loop.lazy = split.a == *end + 1;
    }
    // Every slot saved must be one each iteration's start unsets.
    for (const std::uint32_t slot : loop.saves)
        if (slot < loop.clearBegin || slot >= loop.clearEnd)
            return std::nullopt;
    // Disjoint units: each unit has at most one alternative.
    loop.lowAlternatives.fill(UnitLoop::noAlternative);
    std::vector<HighRange> high;
    for (std::size_t i = 0; i < loop.alternatives.size(); ++i) {
        const Instruction& unit = code[loop.alternatives[i].unit];
        for (char16_t low = 0; low < 256; ++low) {
            if (!takesUnit(program, unit, low))
                continue;
            if (loop.lowAlternatives[low] != UnitLoop::noAlternative)
                return std::nullopt;
            loop.lowAlternatives[low] = static_cast<std::uint8_t>(i);
        }
        const std::vector<HighRange> ranges = highRangesOf(program, unit);
        high.insert(high.end(), ranges.begin(), ranges.end());
    }
    std::sort(high.begin(), high.end(), [](const HighRange& left, const HighRange& right) {
        return left.first < right.first;
    });
    for (std::size_t i = 1; i < high.size(); ++i)
        if (high[i].first <= high[i - 1].last)
            return std::nullopt;
    loop.takesHighUnits = !high.empty();
    return loop;
}

}  // namespace

std::vector<std::pair<std::uint32_t, UnitLoop>> findUnitLoops(const Program& program) {
    const auto& code = program.instructions;
    // Reading a body from every instruction would cost a long chain of alternatives its length
    // squared: the plus form is read only where a split goes back.
    std::vector<bool> loopedBackTo(code.size(), false);
    for (std::uint32_t pc = 0; pc < code.size(); ++pc) {
        const Instruction& split = code[pc];
        if (split.opcode != Opcode::split)
            continue;
        for (const std::uint32_t target : {split.a, split.b})
            if (target < pc)
                loopedBackTo[target] = true;
    }
    std::vector<std::pair<std::uint32_t, UnitLoop>> loops;
    for (std::uint32_t pc = 0; pc < code.size(); ++pc) {
        const Opcode opcode = code[pc].opcode;
        if (opcode != Opcode::loopInit && opcode != Opcode::split && !loopedBackTo[pc])
            continue;
        if (auto loop = unitLoopAt(program, pc, loopedBackTo[pc]))
            loops.emplace_back(pc, std::move(*loop));
    }
    return loops;
}

}  // namespace regexp::engine
