// Finds the groups of a match whose start is known, for programs where at most one thread is
// alive after each unit: from every place a thread can stand after consuming, the unit read next
// picks at most one way on. Such a program needs no thread lists: a table gives, per place and
// unit class, the one way and the slot writes along it. The linear-time executor runs it anchored
// at the start the lazy DFA found; its answer is the simulation's. Built once per program and
// then read only, so one matcher serves many executors: the caller keeps the one thread's slots.
// It owns its tables and shares the program's unit partition with the lazy DFA.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "regexp/engine/dfa/UnitPartition.h"
#include "regexp/engine/program/Program.h"

namespace regexp::engine::linear {

class OnePassMatcher {
  public:
    // Programs beyond these sizes are left to the simulation: the work of building the tables
    // grows with the square of the first (a pattern's strategy builds them once), their size
    // with the second (table entries, and slot writes on all ways together).
    static constexpr std::size_t maximumInstructions = 1024;
    static constexpr std::size_t maximumTableEntries = std::size_t{1} << 18;

    // The matcher for `program`, or null when the program is not one-pass: it holds
    // instructions other than units, classes, splits, jumps, saves and slot clears (loops,
    // assertions, dispatches), or some unit could go on two ways from one place.
    [[nodiscard]] static std::unique_ptr<OnePassMatcher> make(const Program& program);
    // The same over the program's partition (null: there is none).
    [[nodiscard]] static std::unique_ptr<OnePassMatcher> make(
        const Program& program, std::shared_ptr<const dfa::UnitPartition> partition);

    // The groups of the match from `start` to `end`, when the simulation anchored at `start`
    // and stopped at `end` would end its match there (as where the DFA found the match's
    // bounds); its slots go to `slots` (as many as fit). False when it would not. `thread` is
    // the caller's scratch for the one thread's slots.
    [[nodiscard]] bool match(std::u16string_view subject, std::size_t start, std::size_t end,
                             std::span<std::size_t> slots, std::vector<std::size_t>& thread) const;

    // Use make(); public for it.
    OnePassMatcher(std::shared_ptr<const dfa::UnitPartition> partition, std::size_t slotCount);

  private:
    // A slot write on a way: slots [first, last) := the position, or unset when `clears`.
    struct Write {
        std::uint32_t first;
        std::uint32_t last;
        bool clears;
    };
    // A way from a place: its writes, then the place after its unit (none: the match).
    struct Way {
        std::uint32_t writesBegin;
        std::uint32_t writesEnd;
        std::uint32_t nextPlace;
    };
    static constexpr std::uint32_t noWay = 0xFFFFFFFFu;
    static constexpr std::uint32_t matchPlace = 0xFFFFFFFFu;

    bool addPlaces(const Program& program);
    void apply(const Way& way, std::size_t position, std::size_t* values) const;

    std::shared_ptr<const dfa::UnitPartition> sharedPartition_;
    const dfa::UnitPartition& partition_;
    std::size_t slotCount_;
    std::uint32_t columns_;                 // unit classes per place
    std::vector<std::uint32_t> ways_;       // per place and unit class: the index of its way
    std::vector<std::uint32_t> matchWays_;  // per place: the way to the match, or noWay
    std::vector<Way> wayList_;
    std::vector<Write> writes_;
};

}  // namespace regexp::engine::linear
