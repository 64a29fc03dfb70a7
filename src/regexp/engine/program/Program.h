// Our compiled form of a pattern: one compact instruction list that both of our executors run
// (BacktrackingExecutor, LinearExecutor), with the code-unit classes it tests against. The
// compiler (Compiler.h) builds it from a ParsedPattern; the compiled pattern owns it, and the
// executors only read it, so one program may serve any number of executors.
//
// Execution model. A thread has a position in the subject, a program counter, capture slots
// and loop registers. Slots 2g and 2g+1 hold where group g starts and ends (g from 1; the
// executor itself fills slots 0 and 1 for the whole match), `unset` while the group has not
// taken part. Each counted loop owns two registers: its iteration count and the position its
// current iteration began at, which the empty check compares against. Instructions marked
// `backward` belong to a lookbehind's body: they consume the unit before the position and
// move left, as ECMAScript's matcher reads a lookbehind from right to left.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "regexp/dialect/CodeUnitSet.h"

namespace regexp::engine {

inline constexpr std::size_t unset = std::numeric_limits<std::size_t>::max();
inline constexpr std::uint32_t unboundedCount = std::numeric_limits<std::uint32_t>::max();

enum class Opcode : std::uint8_t {
    unit,        // the unit `a` (ignore-case is compiled into a class instead)
    unitClass,   // a unit of classes[a]
    anyUnit,     // any unit
    split,       // go on at `a`; when that fails, at `b` (a has the priority)
    jump,        // go on at `a`
    save,        // slot `a` := position
    clearSlots,  // slots [a, b) := unset (ECMAScript's capture reset at each iteration)
    // inputStart to notWordBoundary only test the position's surroundings; they stay together
    // (isPositionAssertion).
    inputStart,  // at position 0
    inputEnd,    // at the subject's end
    lineStart,   // at 0 or after \n \r U+2028 U+2029 (multi-line `^`)
    lineEnd,     // at the end or before one of those (multi-line `$`)
    wordBoundary,
    notWordBoundary,
    backreference,  // the text of group `a` (empty while unset); `b` = 1: compared ignoring case
    // Counted loop over a body, loop registers `a`. loopInit sets the count to 0 and goes on.
    // loopBranch decides with count c against `minimum`/`maximum`: c < minimum: enter the body;
    // c == maximum: leave to `b`; else enter and leave in the order `lazy` gives. Entering the
    // body records the iteration's start position and goes on at the next instruction. The body
    // ends with loopEnd (registers `a`, loopBranch at `b`): when the iteration began with
    // c >= minimum and the position has not moved, the thread fails (ECMAScript's empty check);
    // otherwise the count grows by one and the thread goes back to loopBranch.
    loopInit,
    loopBranch,
    loopEnd,
    // Lookaround: the body runs from the next instruction (backward for a lookbehind) up to its
    // lookEnd; `b` is the instruction after that lookEnd, `a` the lookaround's entry in
    // Program::lookarounds. A lookaround is atomic: the first way its body matches is kept,
    // captures included, and is never retried. Negated: the thread goes on only when the body
    // cannot match, with the body's captures unset.
    lookStart,
    lookEnd,
    match,
    // An alternation dispatched on the unit at the position (before it when `backward`): goes
    // on with the alternatives of dispatches[a] that unit can begin, tried in priority order as
    // a chain of splits would try them. An alternative whose first unit is not known (it can
    // match empty, or begins with an assertion or lookaround) is in every list, so the answer
    // is the chain's; the list for no unit at all (the subject's edge) holds only those.
    dispatch,
};

// Whether the instruction only tests the units around the position: inputStart to
// notWordBoundary.
[[nodiscard]] constexpr bool isPositionAssertion(Opcode opcode) noexcept {
    return opcode >= Opcode::inputStart && opcode <= Opcode::notWordBoundary;
}

struct Instruction {
    Opcode opcode;
    bool backward = false;  // consumes leftwards (inside a lookbehind body)
    bool lazy = false;      // loopBranch: leave before entering
    bool negated = false;   // lookStart
    bool behind = false;    // lookStart: a lookbehind
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    std::uint32_t minimum = 0;  // loopBranch
    std::uint32_t maximum = 0;  // loopBranch; unboundedCount for no maximum
};

// Whether the instruction consumes exactly one unit: unit, unitClass or anyUnit (takesUnit()
// tells which units).
[[nodiscard]] constexpr bool consumesOneUnit(const Instruction& instruction) noexcept {
    return instruction.opcode == Opcode::unit || instruction.opcode == Opcode::unitClass ||
           instruction.opcode == Opcode::anyUnit;
}

// A set of code units with a constant-time test for the units below 256 (nearly every text's
// and pattern's) and a binary search over ranges above.
class UnitClass {
  public:
    explicit UnitClass(const dialect::CodeUnitSet& set);
    [[nodiscard]] bool contains(char16_t unit) const noexcept {
        if (unit < 256)
            return (low_[unit >> 6] >> (unit & 63)) & 1u;
        return containsHigh(unit);
    }
    // Whether any unit at or above 256 is in the class.
    [[nodiscard]] bool hasHighUnits() const noexcept { return !high_.empty(); }
    // The class's ranges at or above 256, sorted and disjoint (the units below are `contains`').
    [[nodiscard]] const std::vector<dialect::CodeUnitSet::Range>& highRanges() const noexcept {
        return high_;
    }

  private:
    [[nodiscard]] bool containsHigh(char16_t unit) const noexcept;
    std::array<std::uint64_t, 4> low_{};
    std::vector<dialect::CodeUnitSet::Range> high_;  // the ranges at or above 256
};

// The alternatives a dispatch instruction chooses among, by unit: each list holds instruction
// indices in priority order, as spans of `targets`. The units from lowFirst below 256 that begin
// some alternative have a bucket each; units above 255 have sorted disjoint ranges; any other
// unit, and no unit at all, gets `otherList` (the alternatives in every list).
struct DispatchTable {
    struct List {
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
    };
    struct HighRange {
        std::uint32_t first;
        std::uint32_t last;
        List list;
    };
    std::uint32_t lowFirst = 0;
    std::vector<std::uint32_t> lowOffsets;  // bucket lowFirst + i: [lowOffsets[i], [i + 1])
    std::vector<HighRange> highRanges;
    List otherList;
    std::vector<std::uint32_t> targets;
    std::vector<std::uint32_t> alternatives;  // every alternative's start, in priority order

    [[nodiscard]] List listFor(char16_t unit) const noexcept {
        const std::uint32_t bucket = std::uint32_t{unit} - lowFirst;  // wraps below lowFirst
        if (!lowOffsets.empty() && bucket < lowOffsets.size() - 1)
            return {lowOffsets[bucket], lowOffsets[bucket + 1]};
        if (unit < 256)
            return otherList;
        return highListFor(unit);
    }

  private:
    [[nodiscard]] List highListFor(char16_t unit) const noexcept;
};

// One lookaround of the pattern (every copy of it in the program shares the entry): its body
// compiled to run the other way, from `mirrorStart` in Program::mirrors to a match, so that one
// pass over the subject in that direction tells where the body can match (the linear-time
// executor's oracle: a lookahead's body read right to left from every end it may have).
struct Lookaround {
    std::uint32_t mirrorStart = 0;
    bool behind = false;  // a lookbehind: its mirror runs forward
    bool negated = false;
    // The capturing groups inside its body: [firstGroup, firstGroup + groupCount).
    std::uint32_t firstGroup = 0;
    std::uint32_t groupCount = 0;
};

struct Program {
    std::vector<Instruction> instructions;  // execution starts at 0 and ends at a match
    std::vector<Lookaround> lookarounds;
    // The lookarounds' mirrored bodies, each ending in a match; their lookStart instructions
    // are the program's own kind, over Program::lookarounds. Only the linear-time executor
    // reads them. Empty where they would have been too big (lookarounds nested deep).
    std::vector<Instruction> mirrors;
    std::vector<UnitClass> classes;
    std::vector<DispatchTable> dispatches;
    std::uint32_t groupCount = 0;    // capturing groups; slots = 2 * (groupCount + 1)
    std::uint32_t loopCount = 0;     // counted loops; registers = 2 * loopCount
    bool ignoreCase = false;         // how backreferences compare
    bool hasBackreferences = false;  // the linear executor runs only programs without these
    bool hasLookaround = false;      // the lazy DFA and one-pass matcher, without these
    // The fewest units any match consumes (lookarounds and backreferences count as none), so
    // no match starts within this many units of the subject's end.
    std::size_t minimumLength = 0;

    [[nodiscard]] std::size_t slotCount() const noexcept {
        return 2 * (std::size_t{groupCount} + 1);
    }
};

// Whether the consuming instruction `instruction` (unit, unitClass or anyUnit) of `program`
// takes `unit`.
[[nodiscard]] inline bool takesUnit(const Program& program, const Instruction& instruction,
                                    char16_t unit) noexcept {
    switch (instruction.opcode) {
        case Opcode::unit:
            return unit == instruction.a;
        case Opcode::unitClass:
            return program.classes[instruction.a].contains(unit);
        default:
            return true;  // anyUnit
    }
}

}  // namespace regexp::engine
