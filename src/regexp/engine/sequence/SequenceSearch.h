// Patterns without a choice to make, matched without PCRE2: a row of single units (each one
// unit or a class of units) and assertions, with at most one repeat of a single class, and no
// groups. Such a pattern matches at a position in one way only, so a match can be checked in a
// single pass from the start finder's candidates. Made once per pattern by its Strategy and
// owned by it; reads the program's classes for as long as the program lives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "regexp/engine/program/Program.h"
#include "regexp/engine/scan/Scan.h"

namespace regexp::engine {

class SequenceSearch {
  public:
    // One part of the row: a consuming one (unit, unitClass, anyUnit) or an assertion.
    struct Element {
        Opcode opcode;
        char16_t unit = 0;
        const UnitClass* unitClass = nullptr;

        // Whether this consuming element takes `unit`, as takesUnit() tells for an instruction.
        [[nodiscard]] bool takesUnit(char16_t unit) const noexcept {
            switch (opcode) {
                case Opcode::unit:
                    return unit == this->unit;
                case Opcode::unitClass:
                    return unitClass->contains(unit);
                default:
                    return true;  // anyUnit
            }
        }
    };

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // The pattern as such a sequence, or none when its program holds anything else: groups,
    // alternatives, lookarounds, backreferences, counted loops, a repeat that is not the only
    // one, or a greedy repeat whose end the rest of the pattern could move.
    [[nodiscard]] static std::optional<SequenceSearch> recognize(const Program& program);

    // Whether nextCandidate() can answer: the wide scans run here, and the pattern begins with
    // a literal of some length (after any assertions), with a line start, or with a part every
    // match has that takes a class of units. Otherwise the caller finds candidates itself.
    [[nodiscard]] bool findsCandidates() const noexcept {
        return fromLineStarts_ || !literal_.empty() || firstUnits_.has_value();
    }
    // The first position at or after `from` where the leading literal occurs, or the next line
    // start where there is no such literal, or the next unit the first consuming part takes
    // where that part is a wide class; npos when there is none.
    [[nodiscard]] std::size_t nextCandidate(std::u16string_view subject,
                                            std::size_t from) const noexcept;

    // Where the match that begins at `at` ends, or npos when none begins there. The assertions
    // read the subject on both sides of `at`. `steps` grows by the units looked at.
    [[nodiscard]] std::size_t matchAt(std::u16string_view subject, std::size_t at,
                                      std::uint64_t& steps) const noexcept {
        return matchFrom(subject, 0, at, steps);
    }
    // The same for a position nextCandidate() gave, whose literal need not be checked again.
    [[nodiscard]] std::size_t matchAtCandidate(std::u16string_view subject, std::size_t at,
                                               std::uint64_t& steps) const noexcept {
        if (fromLineStarts_ || firstUnits_)
            return matchAt(subject, at, steps);
        std::size_t position = at;
        if (!rowHolds(head_.data(), head_.data() + literalFirst_, subject, position, steps))
            return npos;
        return matchFrom(subject, literalFirst_ + literal_.size(), at + literal_.size(), steps);
    }

    // A pattern that is one greedy repeat, at least once, of a class of a few ranges (`[0-9]+`,
    // `\w+`): its matches are the runs of the class's units, at least minimum long, found from
    // blocks of 64 units marked at once.
    [[nodiscard]] bool matchesRuns() const noexcept { return runUnits_.has_value(); }
    // For matchesRuns(): the marks of the runs' units, for one operation, kept by its caller
    // between searches (the pattern's search is shared and holds nothing of a subject).
    [[nodiscard]] scan::RunMarks runMarks() const noexcept { return scan::RunMarks(*runUnits_); }
    // For matchesRuns(): the start of the first match at or after `from` and its end in `end`,
    // or npos when there is none. `steps` grows by the units of the runs looked at.
    [[nodiscard]] std::size_t nextRun(std::u16string_view subject, std::size_t from,
                                      std::size_t& end, std::uint64_t& steps,
                                      scan::RunMarks& marks) const noexcept;

  private:
    struct Repeat {
        Element body;  // a consuming element
        std::size_t minimum = 0;
        bool lazy = false;
    };

    // Moves over the units of [at, end) that `element` (a consuming one) takes, when Taken, or
    // does not take: the first position where that stops, or `end`.
    template <bool Taken>
    [[nodiscard]] static std::size_t skipWhile(const Element& element, const char16_t* units,
                                               std::size_t at, std::size_t end) noexcept;
    // Whether `element` holds at `position`, moving it past the unit it consumes.
    [[nodiscard]] static bool elementHolds(const Element& element, std::u16string_view subject,
                                           std::size_t& position) noexcept;
    [[nodiscard]] static bool rowHolds(const Element* begin, const Element* end,
                                       std::u16string_view subject, std::size_t& position,
                                       std::uint64_t& steps) noexcept;
    // The end of the match whose head_ before `element` is known to hold up to `position`.
    [[nodiscard]] std::size_t matchFrom(std::u16string_view subject, std::size_t element,
                                        std::size_t position, std::uint64_t& steps) const noexcept;

    std::vector<Element> head_;  // before the repeat, or the whole pattern
    std::optional<Repeat> repeat_;
    std::vector<Element> tail_;  // after the repeat
    // The units the pattern begins with, each of a few variants, when wide scans run here.
    std::vector<scan::Variants> literal_;
    std::size_t literalFirst_ = 0;  // where in head_ it begins (after the assertions)
    // The candidates are line starts: the pattern begins with one, and with a literal too short
    // to be rarer than they are.
    bool fromLineStarts_ = false;
    // Without either: the part every match begins with, a class of too many units for a
    // literal, and its units as ranges to scan for.
    std::optional<Element> firstUnits_;
    std::optional<scan::Ranges> firstRanges_;
    // For matchesRuns(): the class's units as ranges.
    std::optional<scan::Ranges> runUnits_;
    // The units that end a greedy repeat's run, when they are few ranges and wide scans run.
    std::optional<scan::Ranges> runEnds_;
    // For a lazy repeat followed by a unit: the units where its run may end or the rest begin.
    std::optional<scan::Ranges> lazyStops_;
};

}  // namespace regexp::engine
