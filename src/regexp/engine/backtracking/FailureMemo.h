// What the backtracking executor's runs of one search proved: the states from which no way on
// reaches a match. A state is an instruction and a position, the text of every group a
// backreference reachable from there reads (where it opened, for a group still open), and of each
// counted loop around the instruction
// what its registers decide (the count as far as the loop tells counts apart, and whether the
// iteration has consumed nothing yet, for the empty check); at the instructions where one state can
// be reached twice, a state met again is one whose every way on failed before (a search goes on
// only while it has found nothing), so it fails at once. That bounds a search by the states there
// are, times the work between two of them, instead of the ways to reach them. MemoPoints are learnt
// once per program (BacktrackingExecutor::Shapes holds them); a FailureMemo is the executor's
// scratch, made when a search has run long enough to need it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "regexp/engine/program/Program.h"

namespace regexp::engine {

struct MemoPoints {
    static constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();

    struct Point {
        // Its bit in a position's row, or none where groups or loops are part of its state.
        std::uint32_t bit = none;
        std::uint32_t groupsBegin = 0;  // into `groups`: the groups a later backreference reads
        std::uint32_t groupsEnd = 0;
        std::uint32_t loopsBegin = 0;  // into `loops`: the counted loops around it
        std::uint32_t loopsEnd = 0;
    };
    struct Loop {
        std::uint32_t registers;  // the loop's registers: its count, then its iteration's start
        std::uint32_t minimum;
        std::uint32_t maximum;
        bool atBranch;  // the point is the loop's branch, where a new iteration starts
    };
    // Per instruction: its point, or none. Instructions inside lookaround bodies have none: the
    // lookaround being matched is part of their state, and an atomic body's way on may be cut
    // off before it is tried.
    std::vector<std::uint32_t> pointAt;
    std::vector<Point> points;
    std::vector<std::uint32_t> groups;
    // Beside each of `groups`: whether the group is open at the point (its start saved, its end
    // not yet), so that where it opened, not the text it held before, is its part of the state.
    std::vector<std::uint8_t> groupOpen;
    std::vector<Loop> loops;
    std::uint32_t rowBits = 0;  // the points without groups

    [[nodiscard]] bool empty() const noexcept { return points.empty(); }
};

// The points of `program` whose states can be reached twice: those that more than one
// instruction leads to, those after a backreference (which consumes a varying length), and
// `exits` (per instruction: where a single-unit repeat or unit loop that begins there goes on,
// at every position it gives back; MemoPoints::none elsewhere; the instructions inside such a
// repeat are never run one by one) unless `fixed` (the repeat takes one count only).
[[nodiscard]] MemoPoints findMemoPoints(const Program& program,
                                        const std::vector<std::uint32_t>& exits,
                                        const std::vector<std::uint8_t>& fixed);

class FailureMemo {
  public:
    using Position = std::uint32_t;
    static constexpr Position unsetPosition = std::numeric_limits<Position>::max();

    // Begins a memo of the states at positions from `base` to `length` within `byteBound`;
    // false when nothing of it fits (the search then goes on without it). Forgets any earlier one.
    bool start(const MemoPoints& points, std::size_t base, std::size_t length,
               std::size_t byteBound);
    void stop() noexcept { active_ = false; }
    [[nodiscard]] bool active() const noexcept { return active_; }
    [[nodiscard]] std::size_t bytes() const noexcept {
        return (bits_.capacity() + table_.capacity() + entries_.capacity()) * sizeof(Position);
    }

    // Whether the state at `point` and `position` (with the groups in `slots` over `text`, and
    // the loop `registers`) was met before; notes it otherwise, where it fits. A state it cannot
    // note is never met. Adds to `work` the steps a look into the table of keyed states costs.
    [[nodiscard]] bool seen(std::uint32_t point, std::size_t position, const Position* slots,
                            const Position* registers, const char16_t* text, std::uint64_t& work) {
        const MemoPoints::Point& here = points_->points[point];
        if (here.bit == MemoPoints::none) {
            if (refusals_[point] >= mostRefusals)
                return false;
            work += keyedLookSteps;
            return seenKeyed(point, here, position, slots, registers, text);
        }
        if (bits_.empty())
            return false;
        const std::size_t bit = (position - base_) * points_->rowBits + here.bit;
        Position& word = bits_[bit / 32];
        const Position mask = Position{1} << (bit % 32);
        if ((word & mask) != 0)
            return true;
        word |= mask;
        return false;
    }

    // Groups longer than this together are not worth hashing: such states are not noted.
    static constexpr std::size_t mostKeyUnits = 64;
    // What a look at a keyed state costs beyond its step, in steps, so that the count keeps in
    // step with the time: hashing and comparing its key, a read from a table that may be out of
    // the cache (measured with memo-bench).
    static constexpr std::uint64_t keyedLookSteps = 8;
    // A point whose states could not be noted so many times is not looked at again in the search.
    static constexpr std::uint8_t mostRefusals = 255;

  private:
    bool seenKeyed(std::uint32_t point, const MemoPoints::Point& here, std::size_t position,
                   const Position* slots, const Position* registers, const char16_t* text);
    bool sameKey(const Position* entry, const MemoPoints::Point& here, const Position* slots,
                 const char16_t* text) const;
    // What the loop's registers decide of the way on from `position`.
    [[nodiscard]] static Position loopKey(const MemoPoints::Loop& loop, std::size_t position,
                                          const Position* registers) noexcept;
    void growTable();

    const MemoPoints* points_ = nullptr;
    std::size_t base_ = 0;
    std::size_t byteBound_ = 0;
    bool active_ = false;
    std::vector<Position> bits_;  // a row of rowBits per position from base_
    // The keyed states: an open-addressed table of offsets (plus one; 0 is free) into entries_,
    // each entry its hash, point, position, its loops' keys, then its groups' offsets.
    std::vector<Position> table_;
    std::vector<Position> entries_;
    std::size_t used_ = 0;
    std::vector<std::uint8_t> refusals_;  // per point: its states that could not be noted
};

}  // namespace regexp::engine
