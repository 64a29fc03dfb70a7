#include "regexp/engine/backtracking/FailureMemo.h"

#include <algorithm>
#include <bit>

namespace regexp::engine {
namespace {

constexpr std::uint32_t none = MemoPoints::none;
// Beyond so many counted loops around an instruction, its states are not worth their keys.
constexpr std::size_t mostLoops = 8;

// Where the executor goes on from `pc` (a repeat run as one scan goes straight to its exit).
template <class Visit>
void forEachSuccessor(const Program& program, const std::vector<std::uint32_t>& exits,
                      std::uint32_t pc, const Visit& visit) {
    if (exits[pc] != none) {
        visit(exits[pc]);
        return;
    }
    const Instruction& here = program.instructions[pc];
    switch (here.opcode) {
        case Opcode::split:
            visit(here.a);
            visit(here.b);
            return;
        case Opcode::jump:
            visit(here.a);
            return;
        case Opcode::loopBranch:
        case Opcode::lookStart:
            visit(pc + 1);
            visit(here.b);
            return;
        case Opcode::loopEnd:
            visit(here.b);
            return;
        case Opcode::lookEnd:  // goes on after its lookStart, counted there
        case Opcode::match:
            return;
        case Opcode::dispatch:
            for (const std::uint32_t target : program.dispatches[here.a].alternatives)
                visit(target);
            return;
        default:
            visit(pc + 1);
            return;
    }
}

std::uint64_t mix(std::uint64_t hash, std::uint64_t value) {
    return (hash ^ value) * 0x9E3779B97F4A7C15ull;
}

}  // namespace

MemoPoints findMemoPoints(const Program& program, const std::vector<std::uint32_t>& exits,
                          const std::vector<std::uint8_t>& fixed) {
    const auto& code = program.instructions;
    const std::uint32_t size = static_cast<std::uint32_t>(code.size());
    MemoPoints memo;
    memo.pointAt.assign(size, none);
    if (size == 0)
        return memo;
    // Inside a lookaround's body the state is more than the instruction and the position.
    std::vector<std::int32_t> nesting(size + 1, 0);
    std::vector<std::uint32_t> branches;  // the counted loops, by their loopBranch
    for (std::uint32_t pc = 0; pc < size; ++pc) {
        const Instruction& here = code[pc];
        if (here.opcode == Opcode::lookStart) {
            ++nesting[pc + 1];
            --nesting[std::min(here.b, size)];
        } else if (here.opcode == Opcode::loopBranch) {
            branches.push_back(pc);
        }
    }
    std::vector<std::uint8_t> inside(size, 0);
    for (std::int32_t depth = 0, pc = 0; pc < static_cast<std::int32_t>(size); ++pc) {
        depth += nesting[pc];
        inside[pc] = depth > 0;
    }
    // What the run reaches, how many ways lead to each instruction, and who leads there.
    std::vector<std::uint32_t> ways(size, 0);
    std::vector<std::uint8_t> reached(size, 0);
    std::vector<std::uint8_t> variableEntry(size, 0);
    std::vector<std::vector<std::uint32_t>> before(size);
    std::vector<std::uint32_t> pending{0};
    reached[0] = 1;
    while (!pending.empty()) {
        const std::uint32_t pc = pending.back();
        pending.pop_back();
        const bool variable =
            (exits[pc] != none && !fixed[pc]) || code[pc].opcode == Opcode::backreference;
        forEachSuccessor(program, exits, pc, [&](std::uint32_t next) {
            if (next >= size)
                return;
            ++ways[next];
            before[next].push_back(pc);
            if (variable)
                variableEntry[next] = 1;
            if (!reached[next]) {
                reached[next] = 1;
                pending.push_back(next);
            }
        });
    }
    // The groups a backreference reachable from each instruction reads, as bits over the
    // referenced groups; past 64 of those, any referenced group makes an instruction no point.
    std::vector<std::uint32_t> referenced;
    for (const Instruction& here : code)
        if (here.opcode == Opcode::backreference)
            referenced.push_back(here.a);
    std::sort(referenced.begin(), referenced.end());
    referenced.erase(std::unique(referenced.begin(), referenced.end()), referenced.end());
    const bool exact = referenced.size() <= 64;
    const auto bitOf = [&](std::uint32_t group) -> std::uint64_t {
        if (!exact)
            return 1;
        const auto at = std::lower_bound(referenced.begin(), referenced.end(), group);
        return std::uint64_t{1} << (at - referenced.begin());
    };
    std::vector<std::uint64_t> live(size, 0);
    for (std::uint32_t pc = 0; pc < size; ++pc) {
        if (reached[pc] && code[pc].opcode == Opcode::backreference) {
            live[pc] = bitOf(code[pc].a);
            pending.push_back(pc);
        }
    }
    while (!pending.empty()) {
        const std::uint32_t pc = pending.back();
        pending.pop_back();
        for (const std::uint32_t previous : before[pc]) {
            if ((live[previous] | live[pc]) == live[previous])
                continue;
            live[previous] |= live[pc];
            pending.push_back(previous);
        }
    }
    // Where a referenced group is open (its start saved, its end not yet), what it will hold
    // depends on where it opened, which the text of its last capture does not tell: there the
    // start is its part of the key. Open from the save of its start up to the save of its end.
    std::vector<std::uint64_t> open(size, 0);
    if (exact) {
        for (std::uint32_t pc = 0; pc < size; ++pc) {
            const Instruction& here = code[pc];
            if (!reached[pc] || here.opcode != Opcode::save || here.a % 2 != 0 ||
                !std::binary_search(referenced.begin(), referenced.end(), here.a / 2))
                continue;
            const std::uint64_t bit = bitOf(here.a / 2);
            pending.push_back(pc);
            while (!pending.empty()) {
                const std::uint32_t at = pending.back();
                pending.pop_back();
                forEachSuccessor(program, exits, at, [&](std::uint32_t next) {
                    if (next >= size || (open[next] & bit) != 0)
                        return;
                    open[next] |= bit;
                    const Instruction& then = code[next];
                    if (!(then.opcode == Opcode::save && then.a == here.a + 1))
                        pending.push_back(next);
                });
            }
        }
    }
    // A state from which no loop can be reached has a way on that is a straight line: met again,
    // it costs about what a look into the memo would, so it is not worth noting.
    std::vector<std::uint8_t> beforeLoop(size, 0);
    for (std::uint32_t pc = 0; pc < size; ++pc) {
        if (!reached[pc])
            continue;
        bool loop = (exits[pc] != none && !fixed[pc]) || code[pc].opcode == Opcode::loopBranch;
        forEachSuccessor(program, exits, pc, [&](std::uint32_t next) {
            if (next <= pc && exits[pc] == none)
                loop = true;
        });
        if (loop && !beforeLoop[pc]) {
            beforeLoop[pc] = 1;
            pending.push_back(pc);
        }
    }
    while (!pending.empty()) {
        const std::uint32_t pc = pending.back();
        pending.pop_back();
        for (const std::uint32_t previous : before[pc]) {
            if (!beforeLoop[previous]) {
                beforeLoop[previous] = 1;
                pending.push_back(previous);
            }
        }
    }
    for (std::uint32_t pc = 0; pc < size; ++pc) {
        if (!reached[pc] || inside[pc] || !beforeLoop[pc] || (ways[pc] < 2 && !variableEntry[pc]))
            continue;
        MemoPoints::Point point;
        // The counted loops from whose loopBranch to whose loopEnd it lies (loopBranch's b is
        // the instruction after its loopEnd); a few at most.
        point.loopsBegin = static_cast<std::uint32_t>(memo.loops.size());
        for (const std::uint32_t branch : branches) {
            const Instruction& loop = code[branch];
            if (branch <= pc && pc < loop.b)
                memo.loops.push_back({2 * loop.a, loop.minimum, loop.maximum, branch == pc});
        }
        point.loopsEnd = static_cast<std::uint32_t>(memo.loops.size());
        if (point.loopsEnd - point.loopsBegin > mostLoops) {
            memo.loops.resize(point.loopsBegin);
            continue;
        }
        if (live[pc] != 0) {
            if (!exact)
                continue;
            point.groupsBegin = static_cast<std::uint32_t>(memo.groups.size());
            for (std::uint64_t bits = live[pc]; bits != 0; bits &= bits - 1) {
                memo.groups.push_back(referenced[std::countr_zero(bits)]);
                memo.groupOpen.push_back((open[pc] & (bits & -bits)) != 0 ? 1 : 0);
            }
            point.groupsEnd = static_cast<std::uint32_t>(memo.groups.size());
        } else if (point.loopsEnd == point.loopsBegin) {
            point.bit = memo.rowBits++;
        }
        memo.pointAt[pc] = static_cast<std::uint32_t>(memo.points.size());
        memo.points.push_back(point);
    }
    return memo;
}

bool FailureMemo::start(const MemoPoints& points, std::size_t base, std::size_t length,
                        std::size_t byteBound) {
    points_ = &points;
    base_ = base;
    byteBound_ = byteBound;
    active_ = false;
    used_ = 0;
    table_.clear();
    entries_.clear();
    bits_.clear();
    refusals_.assign(points.points.size(), 0);
    const std::size_t bitCount = (length - base + 1) * points.rowBits;
    const std::size_t words = (bitCount + 31) / 32;
    if (words * sizeof(Position) <= byteBound)
        bits_.assign(words, 0);
    const bool keyed = points.rowBits < points.points.size();
    active_ = !bits_.empty() || keyed;
    return active_;
}

// The count matters as far as the loop tells counts apart: to its minimum, and to its maximum
// where it has one. Inside the body the iteration's start matters only as whether the position
// has moved from it (at the top level of a search the position never moves back); at the
// branch a new iteration sets it.
FailureMemo::Position FailureMemo::loopKey(const MemoPoints::Loop& loop, std::size_t position,
                                           const Position* registers) noexcept {
    const Position count = registers[loop.registers];
    const Position counted = loop.maximum == unboundedCount ? std::min(count, loop.minimum) : count;
    const bool empty = !loop.atBranch && registers[loop.registers + 1] == position;
    return counted << 1 | (empty ? 1 : 0);
}

bool FailureMemo::seenKeyed(std::uint32_t point, const MemoPoints::Point& here,
                            std::size_t position, const Position* slots, const Position* registers,
                            const char16_t* text) {
    const auto refuse = [&] {
        ++refusals_[point];
        return false;
    };
    std::uint64_t hash = mix(mix(0, point), position);
    for (std::uint32_t i = here.loopsBegin; i < here.loopsEnd; ++i) {
        const MemoPoints::Loop& loop = points_->loops[i];
        // Counts of 2^31 and more would not fit the key's word: such states are not noted.
        if (registers[loop.registers] >= Position{1} << 31)
            return refuse();
        hash = mix(hash, loopKey(loop, position, registers));
    }
    // The groups as a backreference reads them: one that took no part matches empty.
    std::size_t units = 0;
    for (std::uint32_t i = here.groupsBegin; i < here.groupsEnd; ++i) {
        const std::uint32_t group = points_->groups[i];
        const Position from = slots[2 * group];
        const Position to = slots[2 * group + 1];
        if (points_->groupOpen[i] != 0) {
            hash = mix(hash, from);
            continue;
        }
        if (from == unsetPosition || to == unsetPosition) {
            hash = mix(hash, 0);
            continue;
        }
        if (to < from)
            return refuse();
        units += to - from;
        if (units > mostKeyUnits)
            return refuse();
        hash = mix(hash, to - from + 1);
        for (Position at = from; at < to; ++at)
            hash = mix(hash, text[at]);
    }
    const Position shortHash = static_cast<Position>(hash ^ (hash >> 32));
    const std::size_t loops = here.loopsEnd - here.loopsBegin;
    if (!table_.empty()) {
        const std::size_t mask = table_.size() - 1;
        for (std::size_t slot = shortHash & mask; table_[slot] != 0; slot = (slot + 1) & mask) {
            const Position* entry = entries_.data() + table_[slot] - 1;
            if (entry[0] != shortHash || entry[1] != point || entry[2] != position)
                continue;
            bool same = true;
            for (std::size_t i = 0; i < loops && same; ++i)
                same = entry[3 + i] ==
                       loopKey(points_->loops[here.loopsBegin + i], position, registers);
            if (same && sameKey(entry, here, slots, text))
                return true;
        }
    }
    // Noted where it fits: the entries and table may double once more within the bound.
    const std::size_t entrySize = 3 + loops + 2 * std::size_t{here.groupsEnd - here.groupsBegin};
    const std::size_t tableSize = std::max<std::size_t>(table_.size(), 64);
    if ((2 * (entries_.size() + entrySize) + 2 * tableSize) * sizeof(Position) > byteBound_)
        return false;
    if (2 * (used_ + 1) > table_.size())
        growTable();
    const Position offset = static_cast<Position>(entries_.size());
    entries_.push_back(shortHash);
    entries_.push_back(point);
    entries_.push_back(static_cast<Position>(position));
    for (std::uint32_t i = here.loopsBegin; i < here.loopsEnd; ++i)
        entries_.push_back(loopKey(points_->loops[i], position, registers));
    for (std::uint32_t i = here.groupsBegin; i < here.groupsEnd; ++i) {
        const std::uint32_t group = points_->groups[i];
        const Position from = slots[2 * group];
        const Position to = slots[2 * group + 1];
        const bool taken = from != unsetPosition && to != unsetPosition;
        if (points_->groupOpen[i] != 0) {
            entries_.push_back(from);
            entries_.push_back(from);
            continue;
        }
        entries_.push_back(taken ? from : 0);
        entries_.push_back(taken ? to : 0);
    }
    const std::size_t mask = table_.size() - 1;
    std::size_t slot = shortHash & mask;
    while (table_[slot] != 0)
        slot = (slot + 1) & mask;
    table_[slot] = offset + 1;
    ++used_;
    return false;
}

bool FailureMemo::sameKey(const Position* entry, const MemoPoints::Point& here,
                          const Position* slots, const char16_t* text) const {
    const Position* spans = entry + 3 + (here.loopsEnd - here.loopsBegin);
    for (std::uint32_t i = here.groupsBegin; i < here.groupsEnd; ++i, spans += 2) {
        const std::uint32_t group = points_->groups[i];
        Position from = slots[2 * group];
        Position to = slots[2 * group + 1];
        if (points_->groupOpen[i] != 0) {
            if (from != spans[0])
                return false;
            continue;
        }
        if (from == unsetPosition || to == unsetPosition)
            from = to = 0;
        if (to - from != spans[1] - spans[0] ||
            !std::equal(text + from, text + to, text + spans[0]))
            return false;
    }
    return true;
}

void FailureMemo::growTable() {
    std::vector<Position> table(std::max<std::size_t>(64, 2 * table_.size()), 0);
    const std::size_t mask = table.size() - 1;
    for (const Position offset : table_) {
        if (offset == 0)
            continue;
        std::size_t slot = entries_[offset - 1] & mask;
        while (table[slot] != 0)
            slot = (slot + 1) & mask;
        table[slot] = offset;
    }
    table_ = std::move(table);
}

}  // namespace regexp::engine
