// Loops whose every iteration takes exactly one unit, the unit alone choosing the alternative
// that takes it: `(?:(\d)|[a-z])+`, `(?:(a)|b){2,5}?`. The backtracking executor runs such a loop
// as one scan and gives iterations back by moving the position back: the groups of the last
// iteration kept follow from the unit it took, every other group of the body being unset.
// findUnitLoops reads a program and returns a description the executor owns.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "regexp/engine/program/Program.h"

namespace regexp::engine {

struct UnitLoop {
    static constexpr std::uint8_t noAlternative = 0xFF;
    static constexpr std::size_t mostAlternatives = noAlternative;

    struct Alternative {
        std::uint32_t unit;  // the instruction that takes the unit
        // Into `saves`: the slots saved before the unit, [savesBegin, savesMiddle), and after
        // it, [savesMiddle, savesEnd).
        std::uint32_t savesBegin;
        std::uint32_t savesMiddle;
        std::uint32_t savesEnd;
        // The steps one iteration through this alternative costs when run instruction by
        // instruction, so that the scan spends the same budget.
        std::uint32_t steps;
    };

    std::uint32_t exit = 0;  // where the program goes on after the loop
    std::uint32_t minimum = 0;
    std::uint32_t maximum = unboundedCount;
    bool lazy = false;
    // The body's groups' slots, unset at the start of each iteration.
    std::uint32_t clearBegin = 0;
    std::uint32_t clearEnd = 0;
    // Per unit below 256: the alternative that takes it, or noAlternative.
    std::array<std::uint8_t, 256> lowAlternatives{};
    bool takesHighUnits = false;  // whether some alternative takes a unit at or above 256
    std::vector<Alternative> alternatives;
    std::vector<std::uint32_t> saves;

    // The alternative that takes `unit`, or noAlternative.
    [[nodiscard]] std::uint8_t alternativeFor(char16_t unit,
                                              const Program& program) const noexcept {
        if (unit < 256)
            return lowAlternatives[unit];
        if (!takesHighUnits)
            return noAlternative;
        return highAlternativeFor(unit, program);
    }

    // How many iterations the units from `text` allow, up to `most`; adds their steps to
    // `work`.
    [[nodiscard]] std::size_t scan(const char16_t* text, std::size_t most, const Program& program,
                                   std::uint64_t& work) const noexcept;

  private:
    [[nodiscard]] std::uint8_t highAlternativeFor(char16_t unit,
                                                  const Program& program) const noexcept;
};

// The program's loops of that shape, by the instruction each begins at: greedy or lazy loops
// (any counts) over a body that consumes one unit forward per iteration, whose alternatives are
// each saves around one unit or class, take disjoint sets of units, and save only groups the
// iteration's start clears. Linear in the program's size.
[[nodiscard]] std::vector<std::pair<std::uint32_t, UnitLoop>> findUnitLoops(const Program& program);

}  // namespace regexp::engine
