// The unit partition (UnitPartition.h) by refinement: every set a program tests cuts the unit
// range at its ranges' edges, which gives elementary intervals no test splits; then each set in
// turn moves the intervals it covers out of their classes, so that two intervals stay in one
// class exactly when every set holds both or neither.
#include "regexp/engine/dfa/UnitPartition.h"

#include <algorithm>
#include <array>
#include <limits>

#include "regexp/engine/program/Assertions.h"

namespace regexp::engine::dfa {
namespace {

using Range = dialect::CodeUnitSet::Range;
using RangeList = std::vector<Range>;

// One past the last unit, held in 32 bits so that last + 1 of a range ending at 0xFFFF does not
// wrap.
constexpr std::uint32_t unitCount = 0x10000;

// Lists a class as ascending ranges, joining neighbours: digits and 'a' give {48, 57} and {97,
// 97}. A run ending at 255 joins a high range starting at 256, which saves a cut.
RangeList rangesOf(const UnitClass& unitClass) {
    RangeList ranges;
    for (std::uint32_t unit = 0; unit < 256; ++unit) {
        if (!unitClass.contains(static_cast<char16_t>(unit)))
            continue;
        if (!ranges.empty() && ranges.back().last + 1 == unit)
            ranges.back().last = unit;
        else
            ranges.push_back({unit, unit});
    }
    for (const Range& range : unitClass.highRanges()) {
        if (!ranges.empty() && ranges.back().last + 1 == range.first)
            ranges.back().last = range.last;
        else
            ranges.push_back(range);
    }
    return ranges;
}

// Every set the program's instructions test a unit against.
std::vector<RangeList> testedSets(const Program& program) {
    std::vector<RangeList> sets;
    bool wordUnits = false;
    bool lineTerminators = false;
    // Marking tables by index adds each one once, however many instructions use it.
    std::vector<bool> classUsed(program.classes.size(), false);
    std::vector<bool> dispatchUsed(program.dispatches.size(), false);
    for (const Instruction& instruction : program.instructions) {
        switch (instruction.opcode) {
            case Opcode::unit:
                sets.push_back({{instruction.a, instruction.a}});
                break;
            case Opcode::unitClass:
                if (instruction.a < classUsed.size())
                    classUsed[instruction.a] = true;
                break;
            case Opcode::dispatch:
                if (instruction.a < dispatchUsed.size())
                    dispatchUsed[instruction.a] = true;
                break;
            case Opcode::lineStart:
            case Opcode::lineEnd:
                lineTerminators = true;
                break;
            case Opcode::wordBoundary:
            case Opcode::notWordBoundary:
                wordUnits = true;
                break;
            // Other opcodes add no set. The input's start and end, for instance, depend only on
            // the edge, which has a class of its own.
            default:
                break;
        }
    }
    for (std::size_t index = 0; index < classUsed.size(); ++index) {
        if (classUsed[index])
            sets.push_back(rangesOf(program.classes[index]));
    }
    for (std::size_t index = 0; index < dispatchUsed.size(); ++index) {
        if (!dispatchUsed[index])
            continue;
        const DispatchTable& table = program.dispatches[index];
        // Each low bucket is a list of its own; so is each high range.
        for (std::size_t bucket = 0; bucket + 1 < table.lowOffsets.size(); ++bucket) {
            const std::uint32_t unit = table.lowFirst + static_cast<std::uint32_t>(bucket);
            sets.push_back({{unit, unit}});
        }
        for (const auto& range : table.highRanges)
            sets.push_back({{range.first, range.last}});
    }
    // Added only when an assertion asks. Otherwise a class may mix word units with others, and the
    // kind taken from its first unit says nothing about the rest; the same holds for line
    // terminators below.
    if (wordUnits)
        sets.push_back({{'0', '9'}, {'A', 'Z'}, {'_', '_'}, {'a', 'z'}});
    if (lineTerminators)
        sets.push_back({{'\n', '\n'}, {'\r', '\r'}, {0x2028, 0x2029}});
    return sets;
}

}  // namespace

std::optional<UnitPartition> UnitPartition::build(const Program& program) {
    const std::vector<RangeList> sets = testedSets(program);
    // Elementary intervals: [cuts[i], cuts[i + 1]).
    std::vector<std::uint32_t> cuts{0, unitCount};
    // Testing only 'a' gives the cuts 0, 97, 98 and 65536, so three intervals, of which the first
    // and last end in the same class.
    for (const RangeList& set : sets) {
        for (const Range& range : set) {
            cuts.push_back(range.first);
            cuts.push_back(range.last + 1);
        }
    }
    std::sort(cuts.begin(), cuts.end());
    // Equal cuts would make empty intervals. unique drops only neighbours, so the sort has to come
    // first.
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    const std::size_t intervalCount = cuts.size() - 1;

    std::vector<std::uint32_t> classOfInterval(intervalCount, 0);
    std::uint32_t nextClass = 1;
    constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> movedTo;  // per class: where this set moves its intervals
    std::vector<std::uint32_t> touched;
    for (const RangeList& set : sets) {
        for (const Range& range : set) {
            // Both bounds of the range are cuts themselves, so the searches land exactly on its
            // first interval and just past its last.
            auto first = std::lower_bound(cuts.begin(), cuts.end(), range.first) - cuts.begin();
            const auto end =
                std::lower_bound(cuts.begin(), cuts.end(), range.last + 1) - cuts.begin();
            for (; first < end; ++first) {
                std::uint32_t& partitionClass = classOfInterval[first];
                if (movedTo.size() <= partitionClass)
                    movedTo.resize(partitionClass + 1, none);
                // The first interval this set takes from a class opens a new class, and later ones
                // from the same class follow it there; those the set does not cover stay behind.
                // The ranges of one set should not overlap, or an interval would move twice and be
                // split off needlessly.
                if (movedTo[partitionClass] == none) {
                    movedTo[partitionClass] = nextClass++;
                    touched.push_back(partitionClass);
                }
                partitionClass = movedTo[partitionClass];
            }
        }
        // Resetting only the touched entries keeps the cost tied to the set, not to the number of
        // classes.
        for (std::uint32_t partitionClass : touched)
            movedTo[partitionClass] = none;
        touched.clear();
    }

    // Number the classes that remain from 0, in the order of their first unit.
    std::vector<std::uint32_t> number(nextClass, none);
    // A set that covers a whole class leaves its old number empty, as a second test of the same
    // unit does, so the numbers in use have gaps until this pass.
    UnitPartition partition;
    for (std::size_t interval = 0; interval < intervalCount; ++interval) {
        std::uint32_t& partitionClass = classOfInterval[interval];
        if (number[partitionClass] == none) {
            number[partitionClass] = partition.classCount_++;
            const auto unit = static_cast<char16_t>(cuts[interval]);
            partition.representatives_.push_back(unit);
            partition.kinds_.push_back(isWordUnit(unit)         ? UnitKind::word
                                       : isLineTerminator(unit) ? UnitKind::lineTerminator
                                                                : UnitKind::other);
        }
        // The page tables below read the final number from here.
        partitionClass = number[partitionClass];
    }
    // Checked after renumbering, so abandoned numbers do not count. The limit also keeps each
    // class within the 16 bits of a block entry.
    if (partition.classCount_ > maximumClasses)
        return std::nullopt;
    // Lands at index classCount_, which is edgeClass(). representatives_ gets no such entry, so
    // representative must not be asked for that class.
    partition.kinds_.push_back(UnitKind::edge);

    // With only 'a' tested, page 0 gets a block holding class 1 at 97 and class 0 elsewhere, while
    // pages 1 to 255 lie in the last interval and store class 0 directly.
    partition.pages_.assign(256, 0);
    std::size_t interval = 0;
    for (std::uint32_t page = 0; page < 256; ++page) {
        const std::uint32_t first = page << 8;
        const std::uint32_t last = first + 255;
        while (cuts[interval + 1] <= first)
            ++interval;
        // Compares intervals, not classes: a page cut into several intervals gets a block even if
        // they share a class.
        if (cuts[interval + 1] > last && page != 0) {
            partition.pages_[page] = classOfInterval[interval];
            continue;
        }
        // Page 0 always gets a block: the commonest units then cost no branch on the page.
        const std::uint32_t block = static_cast<std::uint32_t>(partition.blocks_.size() >> 8);
        // Each block appends exactly 256 entries, so the size before filling, divided by 256, is
        // its index. The top bit tells it from a plain class number, which never reaches that
        // high.
        partition.pages_[page] = block | blockBit;
        std::size_t at = interval;
        for (std::uint32_t unit = first; unit <= last; ++unit) {
            while (cuts[at + 1] <= unit)
                ++at;
            partition.blocks_.push_back(static_cast<std::uint16_t>(classOfInterval[at]));
        }
    }
    return partition;
}

}  // namespace regexp::engine::dfa
