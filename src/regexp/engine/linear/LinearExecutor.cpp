// The linear-time executor: a simulation of the program's threads in lockstep over the subject,
// one step per code unit, the threads of each step kept in the order the backtracking matcher
// would try them. Two threads that reach the same instruction at the same position with the
// same loop registers (as far as those can still change the outcome) have the same future, so
// only the first of them, which has the priority, is kept: the number of threads per step is
// bounded by the distinct (instruction, registers) keys, and its memory by memoryBytes. The
// plan (LinearPlan.h) says which registers a key holds at each instruction. Big counted loops
// would still keep a thread per live count; what keeps them few: counts that the rest of the
// subject can no longer tell apart share a key (countKey), counts that can no longer reach the
// minimum fail, empty iterations below the minimum skip to it (loopEnd; where the empty way
// comes first, the ways they pass are left to one entry that resumes them), threads in a row
// that only such a count tells apart become one (standsInFor), and where leaving a loop is a
// match the highest count at a key keeps the lower ones out (visitKeyed). What remains: a body
// that must consume keeps a thread per live count, up to the loop's count or the text's length
// per unit, as do the counts that empty ways with assertions or ways of different lengths
// still tell apart.
#include "regexp/engine/linear/LinearExecutor.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "regexp/engine/backtracking/DeadKeyMemo.h"
#include "regexp/engine/dfa/LazyDfa.h"
#include "regexp/engine/linear/LinearPlan.h"
#include "regexp/engine/linear/LookaroundOracle.h"
#include "regexp/engine/linear/SeparatedLookarounds.h"
#include "regexp/engine/onepass/OnePassMatcher.h"
#include "regexp/engine/program/Assertions.h"

namespace regexp::engine {
namespace linear {
namespace {

constexpr std::uint32_t noBlock = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t noResume = std::numeric_limits<std::uint32_t>::max();

}  // namespace

struct Scratch {
    struct Thread {
        std::uint32_t pc;
        std::uint32_t block;
    };
    struct Pending {
        std::uint32_t pc;
        std::uint32_t block;
        bool entersLoop;  // resume by entering the body of the loopBranch at pc
        // Not noResume: the iterations an empty one passed over at the loopBranch at pc (of an
        // emptyFirst loop), from the block's count down to this one, are to take their
        // other ways (loopEnd).
        std::uint32_t resumesDownTo = noResume;
    };
    struct HashEntry {
        std::uint64_t hash;
        std::uint32_t offset;  // of the key in hashKeys
        std::uint32_t stamp;
        std::uint32_t highest;  // the highest dominant count at the key in this step
    };

    // State blocks (slots, then registers), shared copy-on-write by reference counts.
    std::vector<std::size_t> values;
    std::vector<std::uint32_t> references;
    std::vector<std::uint32_t> freeBlocks;
    std::vector<Thread> current;
    std::vector<Thread> next;
    std::vector<Pending> pending;
    std::vector<std::uint32_t> marks;    // per dense key: the stamp of the step that visited it
    std::vector<std::uint32_t> highest;  // per dense key: its highest dominant count then
    std::vector<HashEntry> table;
    std::vector<std::uint32_t> hashKeys;
    std::vector<std::uint32_t> keyBuffer;
    std::size_t hashCount = 0;
    std::uint32_t stamp = 0;
    std::vector<std::size_t> matchSlots;
    DeadKeyMemo deadKeys;
    std::size_t bytes = 0;  // capacity held by all of the above
    bool exhausted = false;
};

namespace {

class Simulation {
  public:
    // `lookarounds`: the separated program's, where a lookaround keeps groups; `reversed`: the
    // subject is the real one reversed, so the oracle is asked at mirrored positions.
    Simulation(const Program& program, const Plan& plan, Scratch& scratch, StartFinder& finder,
               std::size_t memoryBytes, std::u16string_view subject,
               const LookaroundOracle* oracle = nullptr,
               const std::vector<Lookaround>* lookarounds = nullptr, bool reversed = false)
        : code_(program.instructions),
          classes_(program.classes),
          dispatches_(program.dispatches),
          plan_(plan),
          s_(scratch),
          finder_(finder),
          memoryBytes_(memoryBytes),
          subject_(subject),
          slotCount_(program.slotCount()),
          minimumLength_(program.minimumLength),
          oracle_(oracle),
          lookarounds_(lookarounds),
          reversed_(reversed) {}

    // Anchored: only a match that starts at `start`; no thread goes on past `stopAt`.
    SearchStatus run(std::size_t start, std::span<std::size_t> slots, bool anchored = false,
                     std::size_t stopAt = std::size_t(-1));
    // Whether any match begins at or after `start`, not only the one with the priority: the
    // simulation stops at the first thread to reach the match, wherever it is in the list.
    SearchStatus findAnyMatch(std::size_t start) {
        anyMatchSuffices_ = true;
        return run(start, {});
    }

  private:
    using Thread = Scratch::Thread;

    SearchStatus steps(std::size_t start, std::span<std::size_t> slots, bool anchored,
                       std::size_t stopAt);

    // Grows `vector` to hold `needed` elements within the memory bound.
    template <typename T>
    bool reserve(std::vector<T>& vector, std::size_t needed) {
        if (needed <= vector.capacity())
            return true;
        const std::size_t capacity = std::max<std::size_t>(needed, 2 * vector.capacity());
        const std::size_t added = (capacity - vector.capacity()) * sizeof(T);
        if (s_.bytes + added > memoryBytes_) {
            s_.exhausted = true;
            return false;
        }
        vector.reserve(capacity);
        s_.bytes += added;
        return true;
    }

    std::size_t* block(std::uint32_t index) { return s_.values.data() + index * plan_.stride; }
    std::uint32_t allocate();
    void release(std::uint32_t index) {
        if (--s_.references[index] == 0)
            s_.freeBlocks.push_back(index);
    }
    void retain(std::uint32_t index) { ++s_.references[index]; }
    std::uint32_t writable(std::uint32_t index);

    void newStep();
    bool visit(std::uint32_t pc, std::uint32_t blockIndex, std::size_t position);
    bool visitKeyed(const Plan::PcKey& key, std::uint32_t blockIndex, std::size_t position);
    bool visitHashed(std::uint32_t pc, std::uint32_t blockIndex, std::size_t position);
    std::uint32_t dominantCount(const Plan::PcKey& key, std::uint32_t dominantLoop,
                                const std::size_t* values, std::size_t position) const;
    std::uint64_t countKey(const Plan::Loop& loop, const std::size_t* values, bool atBranch,
                           std::size_t position) const;
    bool loopFlag(const Plan::Loop& loop, const std::size_t* values, std::size_t position) const;
    // For an emptyFirst loop: the most iterations that can still consume, each taking its
    // fewest units of those left, or one where a single iteration can take what several can.
    std::uint64_t consumingIterations(const Plan::Loop& loop, std::size_t position) const {
        const std::uint64_t left = (subject_.size() - position) / loop.consumingMinimumLength;
        return loop.emptyFirstStar ? std::min<std::uint64_t>(left, 1) : left;
    }
    void addThread(std::vector<Thread>& list, std::uint32_t pc, std::uint32_t blockIndex,
                   std::size_t position);
    // The steps of addThread, inlined into it so that the way being followed stays in
    // registers. A way: where it is, its state block, and the loop it resumes, if any.
    struct Path {
        std::uint32_t pc;
        std::uint32_t block;
        std::uint32_t resumedLoop;
    };
    // What following one instruction leaves: go on from the path's pc, the way is a thread of
    // the list now, it fails (its block to release), or memory ran out.
    enum class Follow : std::uint8_t { goOn, arrived, fails, outOfMemory };
    [[gnu::always_inline]] bool takeUp(const Scratch::Pending& entry, Path& path,
                                       std::size_t position);
    [[gnu::always_inline]] bool follow(std::vector<Thread>& list, Path path, std::size_t position);
    [[gnu::always_inline]] Follow arrive(std::vector<Thread>& list, Path& path,
                                         const Instruction& instruction);
    [[gnu::always_inline]] Follow dispatch(Path& path, const Instruction& instruction,
                                           std::size_t position);
    [[gnu::always_inline]] Follow split(Path& path, const Instruction& instruction);
    [[gnu::always_inline]] Follow save(Path& path, const Instruction& instruction,
                                       std::size_t position);
    [[gnu::always_inline]] Follow clearSlots(Path& path, const Instruction& instruction);
    [[gnu::always_inline]] Follow loopInit(Path& path);
    [[gnu::always_inline]] Follow lookaround(Path& path, const Instruction& instruction,
                                             std::size_t position);
    [[gnu::always_inline]] Follow loopBranch(Path& path, const Instruction& instruction,
                                             std::size_t position);
    [[gnu::always_inline]] Follow loopEnd(Path& path, const Instruction& instruction,
                                          std::size_t position);
    bool standsInFor(std::vector<Thread>& list, std::uint32_t pc, std::uint32_t blockIndex);
    std::uint32_t enterBody(const Plan::Loop& loop, std::uint32_t blockIndex, std::size_t position);
    // Whether the list's last thread is at the match: nothing added after it could decide.
    bool endsInMatch(const std::vector<Thread>& list) const {
        return !list.empty() && code_[list.back().pc].opcode == Opcode::match;
    }

    const std::vector<Instruction>& code_;
    const std::vector<UnitClass>& classes_;
    const std::vector<DispatchTable>& dispatches_;
    const Plan& plan_;
    Scratch& s_;
    StartFinder& finder_;
    std::size_t memoryBytes_;
    std::u16string_view subject_;
    std::size_t slotCount_;
    std::size_t minimumLength_;
    const LookaroundOracle* oracle_;  // answers the separated lookarounds (null: none)
    const std::vector<Lookaround>* lookarounds_;
    bool reversed_;
    bool anyMatchSuffices_ = false;
    DeadKeyMemo* memo_ = nullptr;  // in use for this run, or null
    bool partial_ = false;         // the thread being followed may not go every way (a resumed one)
    std::size_t reached_ = 0;      // the run's last position
};

std::uint32_t Simulation::allocate() {
    if (s_.freeBlocks.empty()) {
        const std::size_t count = s_.references.size();
        const std::size_t grown = std::max<std::size_t>(16, 2 * count);
        if (grown >= noBlock || !reserve(s_.values, grown * plan_.stride) ||
            !reserve(s_.references, grown) || !reserve(s_.freeBlocks, grown)) {
            s_.exhausted = true;
            return noBlock;
        }
        s_.values.resize(grown * plan_.stride);
        s_.references.resize(grown, 0);
        for (std::size_t index = grown; index-- > count;)
            s_.freeBlocks.push_back(static_cast<std::uint32_t>(index));
    }
    const std::uint32_t index = s_.freeBlocks.back();
    s_.freeBlocks.pop_back();
    s_.references[index] = 1;
    return index;
}

std::uint32_t Simulation::writable(std::uint32_t index) {
    if (s_.references[index] == 1)
        return index;
    const std::uint32_t copy = allocate();
    if (copy == noBlock)
        return noBlock;
    std::copy_n(block(index), plan_.stride, block(copy));
    release(index);
    return copy;
}

void Simulation::newStep() {
    if (++s_.stamp == 0) {
        std::fill(s_.marks.begin(), s_.marks.end(), 0);
        for (auto& entry : s_.table)
            entry.stamp = 0;
        s_.stamp = 1;
    }
    s_.hashKeys.clear();
    s_.hashCount = 0;
}

// The value a key holds for a loop's count at `position`. Counts that can no longer decide
// differently before the subject ends share one: an iteration begun at or above the minimum
// consumes at least max(bodyMinimumLength, 1) units (the empty check fails it otherwise), so
// from count c no count above c + left / that (plus one for an iteration in progress) is
// reached, and the counts at or above the minimum that cannot reach the maximum decide alike
// from here on, as the unbounded loop's do. No thread can come back to the same instruction at
// the same position with such a count changed (that would take an empty iteration begun at or
// above the minimum), so merging them never cuts a thread off from its own continuation.
//
// Below the minimum of a loop whose body's first way is its only empty one (Plan::Loop's
// emptyFirst), the counts that still owe more iterations than can still consume (one per
// consumingMinimumLength units left, or one for emptyFirstStar) share one too. Such a thread must
// take its empty way at some iterations; every way but that one consumes, so it stays that far from
// the minimum until it takes the empty way, which it tries first at every iteration where it holds:
// then the priority path from the higher owed count begins with empty iterations until it owes as
// many as the lower one. Both decide alike. The same holds where some way of the body consumes
// nothing and meets no assertion, wherever it lies among the ways (sharesOwedCounts, counting
// every unit left as an iteration that may consume): while a thread owes more than that, which
// choices succeed does not depend on how much more, since empty iterations can be added or left
// out anywhere; where the priority path takes an empty way it takes it again at the same place
// until it owes that little, and from there the two paths are one. Inside the body, where the
// iteration under way is owed too, the counts share a value from one further below. An
// iteration that ends among the shared counts goes on past them instead (loopEnd): were the next
// one empty, it would come back to its own key.
std::uint64_t Simulation::countKey(const Plan::Loop& loop, const std::size_t* values, bool atBranch,
                                   std::size_t position) const {
    const std::uint64_t range = atBranch ? loop.branchCountValues : loop.bodyCountValues;
    if (range <= 1)
        return 0;
    const std::uint64_t count = values[loop.countRegister];
    const std::uint64_t left = subject_.size() - position;
    if (loop.sharesOwedCounts && count < loop.minimum) {
        const std::uint64_t consuming = consumingIterations(loop, position);
        if (loop.minimum - count >= consuming + 2)
            return std::max<std::uint64_t>(count, loop.minimum - consuming - 2);
    }
    if (!loop.bounded)
        return std::min<std::uint64_t>(count, range - 1);
    const std::uint64_t reach =
        (atBranch ? 0 : 1) + left / std::max<std::uint64_t>(loop.bodyMinimumLength, 1);
    return count >= loop.minimum && count + reach < loop.maximum ? loop.minimum : count;
}

bool Simulation::loopFlag(const Plan::Loop& loop, const std::size_t* values,
                          std::size_t position) const {
    const std::size_t count = loop.countRegister == noRegister ? 0 : values[loop.countRegister];
    return count >= loop.minimum && values[loop.startRegister] == position;
}

// Whether the thread goes on: it is the first at its key in this step, or, at a key with a
// dominant loop (Plan::dominantLoop), its count there is higher than every earlier
// one's. Leaving such a loop succeeds at once, so a thread succeeds when it can reach the
// minimum, which a higher count can whenever a lower one can; the earlier threads have the
// priority. A thread cannot come back to its key with a lower count (counts only grow, and the
// loop is never entered again), so no thread is cut off from its own continuation.
bool Simulation::visit(std::uint32_t pc, std::uint32_t blockIndex, std::size_t position) {
    const Plan::PcKey& key = plan_.keys[pc];
    if (key.kind == Plan::KeyKind::plain && !key.comparesCount) {
        // Most instructions of most programs: one mark, kept short.
        if (s_.marks[key.denseBase] == s_.stamp)
            return false;
        s_.marks[key.denseBase] = s_.stamp;
        return memo_ == nullptr || !memo_->dead(position, key.denseBase, !partial_);
    }
    if (key.kind == Plan::KeyKind::hashed)
        return visitHashed(pc, blockIndex, position);
    return visitKeyed(key, blockIndex, position);
}

// Kept out of line: addThread, into which visit goes, runs faster on programs without counted
// loops when this rarer path does not swell it.
[[gnu::noinline]] bool Simulation::visitKeyed(const Plan::PcKey& key, std::uint32_t blockIndex,
                                              std::size_t position) {
    std::size_t mark = key.denseBase;
    const std::size_t* values = block(blockIndex);
    const std::uint32_t dominantLoop = plan_.dominantLoop(key);
    if (key.kind == Plan::KeyKind::dense) {
        std::uint64_t offset = 0;
        std::uint64_t radix = 1;
        if (key.branchLoop != noLoop && key.branchLoop != dominantLoop) {
            const Plan::Loop& loop = plan_.loops[key.branchLoop];
            offset = countKey(loop, values, true, position);
            radix = loop.branchCountValues;
        }
        for (std::uint32_t index = key.bodyLoop; index != noLoop;) {
            const Plan::Loop& loop = plan_.loops[index];
            if (index != dominantLoop) {
                offset += countKey(loop, values, false, position) * radix;
                radix *= loop.bodyCountValues;
            }
            if (loop.checksEmpty) {
                offset += (loopFlag(loop, values, position) ? 1 : 0) * radix;
                radix *= 2;
            }
            index = loop.keyedAncestor;
        }
        mark += offset;
    }
    if (dominantLoop == noLoop) {
        if (s_.marks[mark] == s_.stamp)
            return false;
        s_.marks[mark] = s_.stamp;
        return memo_ == nullptr || !memo_->dead(position, mark, !partial_);
    }
    const std::uint32_t count = dominantCount(key, dominantLoop, values, position);
    if (s_.marks[mark] == s_.stamp && s_.highest[mark] >= count)
        return false;
    s_.marks[mark] = s_.stamp;
    s_.highest[mark] = count;
    return true;
}

std::uint32_t Simulation::dominantCount(const Plan::PcKey& key, std::uint32_t dominantLoop,
                                        const std::size_t* values, std::size_t position) const {
    return static_cast<std::uint32_t>(
        countKey(plan_.loops[dominantLoop], values, dominantLoop == key.branchLoop, position));
}

// The key spelt out as [length, pc, parts...] in an arena, found through an open-addressing
// table whose entries are valid only for the current step's stamp. Kept out of line as
// visitKeyed is.
[[gnu::noinline]] bool Simulation::visitHashed(std::uint32_t pc, std::uint32_t blockIndex,
                                               std::size_t position) {
    const Plan::PcKey& key = plan_.keys[pc];
    const std::size_t* values = block(blockIndex);
    auto& parts = s_.keyBuffer;
    parts.clear();
    parts.push_back(0);
    parts.push_back(pc);
    const std::uint32_t dominantLoop = plan_.dominantLoop(key);
    if (key.branchLoop != noLoop && key.branchLoop != dominantLoop)
        parts.push_back(static_cast<std::uint32_t>(
            countKey(plan_.loops[key.branchLoop], values, true, position)));
    // The empty-check flags, innermost first, are set up to some depth only, save where a
    // count below its minimum clears one: an iteration that began where the thread stands holds
    // only iterations that began there too. So they are written as that depth, one part, and in
    // full only where the counts do not tell them (a deep nest would otherwise spell out a flag
    // per level at every instruction). Counts that take one value are left out.
    std::uint32_t flagged = 0;      // empty-check loops passed
    std::uint32_t depth = 0;        // how many of them up to the outermost set flag
    bool uncovered = false;         // a clear flag below that depth that the key does not explain
    std::uint32_t unexplained = 0;  // such clear flags since the last set one
    for (std::uint32_t index = key.bodyLoop; index != noLoop;) {
        const Plan::Loop& loop = plan_.loops[index];
        if (index != dominantLoop && loop.bodyCountValues > 1)
            parts.push_back(static_cast<std::uint32_t>(countKey(loop, values, false, position)));
        if (loop.checksEmpty) {
            const bool flag = loopFlag(loop, values, position);
            if (index == dominantLoop)
                parts.push_back(flag ? 1 : 0);
            ++flagged;
            if (flag) {
                uncovered = uncovered || unexplained != 0;
                depth = flagged;
                unexplained = 0;
            } else if (index != dominantLoop && (loop.countRegister == noRegister ||
                                                 values[loop.countRegister] >= loop.minimum)) {
                ++unexplained;
            }
        }
        index = loop.keyedAncestor;
    }
    parts.push_back(uncovered ? noLoop : depth);
    if (uncovered) {
        for (std::uint32_t index = key.bodyLoop; index != noLoop;) {
            const Plan::Loop& loop = plan_.loops[index];
            if (loop.checksEmpty)
                parts.push_back(loopFlag(loop, values, position) ? 1 : 0);
            index = loop.keyedAncestor;
        }
    }
    parts[0] = static_cast<std::uint32_t>(parts.size());
    std::uint64_t hash = 0x9E3779B97F4A7C15ull;
    for (const std::uint32_t part : parts)
        hash = (hash ^ part) * 0x100000001B3ull;
    hash ^= hash >> 29;
    const bool dominant = dominantLoop != noLoop;
    const std::uint32_t count = dominant ? dominantCount(key, dominantLoop, values, position) : 0;

    if (2 * (s_.hashCount + 1) > s_.table.size()) {
        // Rehash the live entries into a table twice the size.
        const std::size_t size = std::max<std::size_t>(64, 2 * s_.table.size());
        std::vector<Scratch::HashEntry> grown;
        if (s_.bytes + size * sizeof(grown[0]) > memoryBytes_) {
            s_.exhausted = true;
            return false;
        }
        grown.assign(size, {0, 0, 0, 0});
        for (const auto& entry : s_.table) {
            if (entry.stamp != s_.stamp)
                continue;
            std::size_t slot = entry.hash & (size - 1);
            while (grown[slot].stamp == s_.stamp)
                slot = (slot + 1) & (size - 1);
            grown[slot] = entry;
        }
        s_.bytes = s_.bytes + size * sizeof(grown[0]) - s_.table.capacity() * sizeof(grown[0]);
        s_.table.swap(grown);
    }
    const std::size_t mask = s_.table.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        auto& entry = s_.table[slot];
        if (entry.stamp != s_.stamp) {
            if (s_.hashKeys.size() + parts.size() >= noBlock)
                s_.exhausted = true;
            if (s_.exhausted || !reserve(s_.hashKeys, s_.hashKeys.size() + parts.size()))
                return false;
            entry = {hash, static_cast<std::uint32_t>(s_.hashKeys.size()), s_.stamp, count};
            s_.hashKeys.insert(s_.hashKeys.end(), parts.begin(), parts.end());
            ++s_.hashCount;
            return true;
        }
        if (entry.hash == hash && s_.hashKeys[entry.offset] == parts.size() &&
            std::equal(parts.begin(), parts.end(), s_.hashKeys.begin() + entry.offset)) {
            if (!dominant || entry.highest >= count)
                return false;
            entry.highest = count;
            return true;
        }
    }
}

std::uint32_t Simulation::enterBody(const Plan::Loop& loop, std::uint32_t blockIndex,
                                    std::size_t position) {
    if (loop.startRegister == noRegister)
        return blockIndex;
    const std::size_t* values = block(blockIndex);
    const std::size_t count = loop.countRegister == noRegister ? 0 : values[loop.countRegister];
    // Below the minimum the iteration is never checked, so its start need not be recorded,
    // unless an empty iteration there goes on at the minimum (loopEnd).
    if ((count < loop.minimum && !loop.emptyLast && !loop.emptyFirst) ||
        values[loop.startRegister] == position)
        return blockIndex;
    blockIndex = writable(blockIndex);
    if (blockIndex != noBlock)
        block(blockIndex)[loop.startRegister] = position;
    return blockIndex;
}

// Whether the thread at `pc` and the list's last thread, at the same instruction with only the
// loop's count apart (Plan::straightToLoopEnd), were made one: the one whose count is lower
// takes the first one's place. Each owes two iterations or more, all of which may be empty;
// the current one ends without a choice, so the priority path of the rest takes as many empty
// iterations first as it can spare and ends the same way from any owed count that allows it.
// The one that owes more succeeds whenever the other does, and with the same answer.
bool Simulation::standsInFor(std::vector<Thread>& list, std::uint32_t pc,
                             std::uint32_t blockIndex) {
    if (list.empty() || list.back().pc != pc || !plan_.straightToLoopEnd[pc])
        return false;
    const Plan::Loop& loop = plan_.loops[plan_.context[pc]];
    const std::size_t* mine = block(blockIndex);
    const std::size_t* theirs = block(list.back().block);
    const std::size_t count = mine[loop.countRegister];
    const std::size_t previous = theirs[loop.countRegister];
    if (count + 2 > loop.minimum || previous + 2 > loop.minimum)
        return false;
    for (std::size_t index = 0; index < plan_.stride; ++index) {
        if (index != loop.countRegister && index != loop.startRegister &&
            mine[index] != theirs[index])
            return false;
    }
    if (count < previous) {
        release(list.back().block);
        list.back().block = blockIndex;
    } else {
        release(blockIndex);
    }
    return true;
}

// Follows the epsilon instructions from `pc` in priority order, appending to `list` the threads
// that reach a consuming instruction or the match; takes over the caller's reference.
void Simulation::addThread(std::vector<Thread>& list, std::uint32_t pc, std::uint32_t blockIndex,
                           std::size_t position) {
    auto& pending = s_.pending;
    // The first way is followed at once, not pushed and read back (a load that waits on the
    // stores just made); its room is still reserved, so memory counts as it did.
    if (s_.exhausted || !reserve(pending, pending.size() + 1))
        return;
    Path path{pc, blockIndex, noLoop};
    partial_ = false;
    while (follow(list, path, position) && !pending.empty() && !s_.exhausted) {
        const Scratch::Pending entry = pending.back();
        pending.pop_back();
        path = Path{entry.pc, entry.block, noLoop};
        if (!takeUp(entry, path, position))
            return;
    }
}

// Where a pending way goes on: into the loop's body, or through its loopBranch again for a
// resumed iteration's other ways, leaving the next lower count pending. False when memory runs
// out.
inline bool Simulation::takeUp(const Scratch::Pending& entry, Path& path, std::size_t position) {
    if (entry.entersLoop) {
        path.block = enterBody(plan_.loops[plan_.loopAt[path.pc]], path.block, position);
        ++path.pc;
    }
    // Its future lacks the empty way, so what it reaches proves nothing dead.
    partial_ = entry.resumesDownTo != noResume;
    if (entry.resumesDownTo == noResume)
        return true;
    // A resumed iteration goes through its loopBranch again for its other ways only: its empty
    // way is where the thread it was left by went on already.
    path.resumedLoop = plan_.loopAt[path.pc];
    const Plan::Loop& loop = plan_.loops[path.resumedLoop];
    // The counts that share a key (countKey) decide as the highest of them, the first to come:
    // the lower ones would end at its marks.
    const std::size_t count = block(path.block)[loop.countRegister];
    const std::uint64_t consuming = consumingIterations(loop, position);
    const bool shared = count + consuming + 2 <= loop.minimum;
    if (count > entry.resumesDownTo && !shared) {
        const std::uint32_t lower = allocate();
        if (lower == noBlock)
            return false;
        std::copy_n(block(path.block), plan_.stride, block(lower));
        block(lower)[loop.countRegister] = count - 1;
        s_.pending.push_back({path.pc, lower, false, entry.resumesDownTo});
    }
    return true;
}

// Follows one way until it reaches a consuming instruction or the match, or fails; the ways it
// passes by wait in s_.pending. False when memory runs out.
inline bool Simulation::follow(std::vector<Thread>& list, Path path, std::size_t position) {
    while (path.block != noBlock) {
        if (!visit(path.pc, path.block, position)) {
            release(path.block);
            return true;
        }
        const Instruction& instruction = code_[path.pc];
        Follow next = Follow::goOn;
        switch (instruction.opcode) {
            case Opcode::unit:
            case Opcode::unitClass:
            case Opcode::anyUnit:
            case Opcode::match:
                next = arrive(list, path, instruction);
                break;
            case Opcode::jump:
                path.pc = instruction.a;
                continue;
            case Opcode::dispatch:
                next = dispatch(path, instruction, position);
                break;
            case Opcode::split:
                next = split(path, instruction);
                break;
            case Opcode::save:
                next = save(path, instruction, position);
                break;
            case Opcode::clearSlots:
                next = clearSlots(path, instruction);
                break;
            case Opcode::loopInit:
                next = loopInit(path);
                break;
            case Opcode::loopBranch:
                next = loopBranch(path, instruction, position);
                break;
            case Opcode::loopEnd:
                next = loopEnd(path, instruction, position);
                break;
            case Opcode::lookStart:
                next = lookaround(path, instruction, position);
                break;
            default:
                next = assertionHolds(instruction.opcode, subject_, position) ? Follow::goOn
                                                                              : Follow::fails;
                ++path.pc;
                break;
        }
        switch (next) {
            case Follow::goOn:
                continue;
            case Follow::arrived:
                return true;
            case Follow::fails:
                release(path.block);
                return true;
            case Follow::outOfMemory:
                return false;
        }
    }
    return true;
}

// A consuming instruction or the match: the way becomes a thread of the list.
inline Simulation::Follow Simulation::arrive(std::vector<Thread>& list, Path& path,
                                             const Instruction& instruction) {
    if (!reserve(list, list.size() + 1))
        return Follow::outOfMemory;
    if (standsInFor(list, path.pc, path.block))
        return Follow::arrived;
    list.push_back({path.pc, path.block});
    if (instruction.opcode == Opcode::match) {
        // Every way still pending has a lower priority: the match cuts it off.
        for (const auto& rest : s_.pending)
            release(rest.block);
        s_.pending.clear();
    }
    return Follow::arrived;
}

// The listed alternatives in priority order, as a chain of splits would reach them: the first
// goes on now, the others wait their turn.
inline Simulation::Follow Simulation::dispatch(Path& path, const Instruction& instruction,
                                               std::size_t position) {
    const DispatchTable& table = dispatches_[instruction.a];
    const DispatchTable::List alternatives =
        position == subject_.size() ? table.otherList : table.listFor(subject_[position]);
    if (alternatives.begin == alternatives.end)
        return Follow::fails;
    auto& pending = s_.pending;
    if (!reserve(pending, pending.size() + (alternatives.end - alternatives.begin - 1)))
        return Follow::outOfMemory;
    for (std::uint32_t at = alternatives.end - 1; at > alternatives.begin; --at) {
        retain(path.block);
        pending.push_back({table.targets[at], path.block, false});
    }
    path.pc = table.targets[alternatives.begin];
    return Follow::goOn;
}

inline Simulation::Follow Simulation::split(Path& path, const Instruction& instruction) {
    if (!reserve(s_.pending, s_.pending.size() + 1))
        return Follow::outOfMemory;
    retain(path.block);
    s_.pending.push_back({instruction.b, path.block, false});
    path.pc = instruction.a;
    return Follow::goOn;
}

inline Simulation::Follow Simulation::save(Path& path, const Instruction& instruction,
                                           std::size_t position) {
    if (block(path.block)[instruction.a] != position) {
        path.block = writable(path.block);
        if (path.block == noBlock)
            return Follow::outOfMemory;
        block(path.block)[instruction.a] = position;
    }
    ++path.pc;
    return Follow::goOn;
}

inline Simulation::Follow Simulation::clearSlots(Path& path, const Instruction& instruction) {
    const std::size_t* values = block(path.block);
    if (std::any_of(values + instruction.a, values + instruction.b,
                    [](std::size_t value) { return value != unset; })) {
        path.block = writable(path.block);
        if (path.block == noBlock)
            return Follow::outOfMemory;
        std::fill(block(path.block) + instruction.a, block(path.block) + instruction.b, unset);
    }
    ++path.pc;
    return Follow::goOn;
}

// A separated lookaround, as its oracle answers. A positive one with groups marks them as
// passed here (passedLookaround); they are found once the match is known.
inline Simulation::Follow Simulation::lookaround(Path& path, const Instruction& instruction,
                                                 std::size_t position) {
    const std::size_t at = reversed_ ? subject_.size() - position : position;
    ++path.pc;
    if (oracle_->holds(instruction.a, at) == instruction.negated)
        return Follow::fails;
    if (lookarounds_ == nullptr || !keepsGroups((*lookarounds_)[instruction.a]))
        return Follow::goOn;
    const Lookaround& passed = (*lookarounds_)[instruction.a];
    path.block = writable(path.block);
    if (path.block == noBlock)
        return Follow::outOfMemory;
    std::size_t* slots = block(path.block);
    for (std::uint32_t group = passed.firstGroup; group < passed.firstGroup + passed.groupCount;
         ++group) {
        slots[2 * group] = passedLookaround | at;
        slots[2 * group + 1] = instruction.a;
    }
    return Follow::goOn;
}

inline Simulation::Follow Simulation::loopInit(Path& path) {
    const Plan::Loop& loop = plan_.loops[plan_.loopAt[path.pc]];
    if (loop.countRegister != noRegister && block(path.block)[loop.countRegister]) {
        path.block = writable(path.block);
        if (path.block == noBlock)
            return Follow::outOfMemory;
        block(path.block)[loop.countRegister] = 0;
    }
    ++path.pc;
    return Follow::goOn;
}

inline Simulation::Follow Simulation::loopBranch(Path& path, const Instruction& instruction,
                                                 std::size_t position) {
    const Plan::Loop& loop = plan_.loops[plan_.loopAt[path.pc]];
    const std::size_t count =
        loop.countRegister == noRegister ? 0 : block(path.block)[loop.countRegister];
    if (count < loop.minimum) {
        // Each iteration consumes that many units at least: when the rest of the subject
        // cannot hold the iterations still owed, the thread fails.
        if (loop.bodyMinimumLength > 0 &&
            loop.minimum - count > (subject_.size() - position) / loop.bodyMinimumLength)
            return Follow::fails;
        path.block = enterBody(loop, path.block, position);
        ++path.pc;
    } else if (loop.bounded && count >= loop.maximum) {
        path.pc = instruction.b;
    } else {
        if (!reserve(s_.pending, s_.pending.size() + 1))
            return Follow::outOfMemory;
        retain(path.block);
        if (instruction.lazy) {
            s_.pending.push_back({path.pc, path.block, true});
            path.pc = instruction.b;
        } else {
            s_.pending.push_back({instruction.b, path.block, false});
            path.block = enterBody(loop, path.block, position);
            ++path.pc;
        }
    }
    return Follow::goOn;
}

inline Simulation::Follow Simulation::loopEnd(Path& path, const Instruction& instruction,
                                              std::size_t position) {
    const Plan::Loop& loop = plan_.loops[plan_.loopAt[path.pc]];
    if ((loop.checksEmpty && loopFlag(loop, block(path.block), position)) ||
        plan_.loopAt[path.pc] == path.resumedLoop)
        return Follow::fails;
    if (loop.countRegister != noRegister) {
        const std::size_t count = block(path.block)[loop.countRegister];
        if (loop.bounded || count < loop.minimum) {
            std::size_t next = count + 1;
            // An empty iteration below the minimum: the thread could go on with count + 1, ...,
            // minimum - 1, each taking the body's ways again before its last, empty way. Those
            // ways were taken a moment ago with this count, by threads of a higher priority,
            // and a lower count can do all that a higher one can when iterations may be empty
            // anywhere, so none of them could decide: skip to the minimum.
            if (loop.emptyLast && next < loop.minimum &&
                block(path.block)[loop.startRegister] == position)
                next = loop.minimum;
            // A count among those that share a key (countKey) would meet that key again if the
            // next iteration were empty, and be dropped at its own mark: it goes on at the
            // first count past them, which decides as they do.
            if (loop.sharesOwedCounts) {
                const std::uint64_t consuming = consumingIterations(loop, position);
                if (next + consuming + 2 <= loop.minimum)
                    next = loop.minimum - consuming - 1;
            }
            // An empty iteration that the next ones would repeat up to the minimum, each after
            // leaving its other ways pending: the thread goes on at the minimum now, and one
            // entry resumes those ways in the order they would have waited, when their turn
            // comes.
            if (loop.emptyFirst && next < loop.minimum &&
                block(path.block)[loop.startRegister] == position) {
                if (!reserve(s_.pending, s_.pending.size() + 1))
                    return Follow::outOfMemory;
                const std::uint32_t resume = allocate();
                if (resume == noBlock)
                    return Follow::outOfMemory;
                std::copy_n(block(path.block), plan_.stride, block(resume));
                block(resume)[loop.countRegister] = loop.minimum - 1;
                // With otherWaysOneLength, the iterations that owe two or more decide as the
                // one that owes the most, this one, whose other ways wait right after: each of
                // their other ways consumes the same units and ends the iteration there, the
                // one that owes more succeeds whenever one that owes less does
                // (Simulation::standsInFor), and the first to succeed gives the answer. Only
                // the last iteration is resumed.
                const std::size_t lowest = loop.otherWaysOneLength ? loop.minimum - 1 : next;
                s_.pending.push_back(
                    {instruction.b, resume, false, static_cast<std::uint32_t>(lowest)});
                next = loop.minimum;
            }
            path.block = writable(path.block);
            if (path.block == noBlock)
                return Follow::outOfMemory;
            block(path.block)[loop.countRegister] = next;
        }
    }
    path.pc = instruction.b;
    return Follow::goOn;
}

// A run that goes on until no thread with the priority over its match lives (not bounded by
// `stopAt`, not satisfied by any match) proves dead what it reached past its match: it adds
// to the memo that later runs over the subject consult (DeadKeyMemo.h).
SearchStatus Simulation::run(std::size_t start, std::span<std::size_t> slots, bool anchored,
                             std::size_t stopAt) {
    if (start > subject_.size())
        return SearchStatus::notFound;
    const bool records = !anyMatchSuffices_ && stopAt == std::size_t(-1);
    s_.bytes -= s_.deadKeys.bytes();
    const bool memoInUse =
        s_.deadKeys.beginRun(subject_, start, plan_.denseMarks, memoryBytes_ / 8, records);
    s_.bytes += s_.deadKeys.bytes();
    memo_ = memoInUse ? &s_.deadKeys : nullptr;
    reached_ = start;
    const SearchStatus status = steps(start, slots, anchored, stopAt);
    s_.deadKeys.endRun(reached_,
                       status == SearchStatus::found ? s_.matchSlots[1] : DeadKeyMemo::npos,
                       status != SearchStatus::memoryExhausted);
    memo_ = nullptr;
    return status;
}

SearchStatus Simulation::steps(std::size_t start, std::span<std::size_t> slots, bool anchored,
                               std::size_t stopAt) {
    const std::size_t length = subject_.size();
    s_.exhausted = false;
    if (s_.marks.size() != plan_.denseMarks) {
        if (!reserve(s_.marks, plan_.denseMarks))
            return SearchStatus::memoryExhausted;
        s_.marks.assign(plan_.denseMarks, 0);
        s_.stamp = 0;
    }
    if (plan_.hasDominantKeys && s_.highest.size() != plan_.denseMarks) {
        if (!reserve(s_.highest, plan_.denseMarks))
            return SearchStatus::memoryExhausted;
        s_.highest.assign(plan_.denseMarks, 0);
    }
    s_.matchSlots.assign(slotCount_, unset);
    auto& current = s_.current;
    auto& next = s_.next;
    current.clear();
    next.clear();
    newStep();
    // No match starts closer to the end than the shortest match is long: without this, a
    // thread started at every position would run for nothing over a{65536} on 65,535 a's.
    if (length - start < minimumLength_)
        return SearchStatus::notFound;
    const std::size_t lastStart = length - minimumLength_;
    // A match found here ends by `stopAt`, so the finder need not look past it: left to the
    // whole subject, it would scan on to the next candidate after the match, wherever that is.
    const std::u16string_view findIn = stopAt < length ? subject_.substr(0, stopAt) : subject_;
    bool matched = false;
    std::size_t candidate = 0;  // the next position where a thread may start
    bool candidateKnown = false;
    for (std::size_t position = start;; ++position) {
        reached_ = position;
        if (current.empty())
            newStep();  // no thread is at this position yet: no key is taken
        // A thread started here would come after a match already reached.
        if (!matched && position <= lastStart && !endsInMatch(current) &&
            (!anchored || position == start)) {
            // Threads start only where a match can begin; with none alive, the step jumps
            // there at once. Anchored, the search's own start is the one place.
            if (anchored) {
                candidate = start;
                candidateKnown = true;
            } else if (candidate != StartFinder::npos &&
                       (!candidateKnown || position > candidate)) {
                candidate = finder_.nextCandidate(findIn, position);
                candidateKnown = true;
            }
            if (candidate == StartFinder::npos && current.empty())
                return SearchStatus::notFound;
            if (current.empty())
                position = candidate;
            if (position == candidate) {
                const std::uint32_t fresh = allocate();
                if (fresh == noBlock)
                    break;
                std::fill_n(block(fresh), plan_.stride, unset);
                block(fresh)[0] = position;
                addThread(current, 0, fresh, position);
                if (s_.exhausted)
                    break;
            }
        }
        if (current.empty()) {
            if (matched || position >= lastStart || anchored)
                break;
            continue;
        }
        newStep();
        const bool more = position < length;
        const char16_t unit = more ? subject_[position] : u'\0';
        for (std::size_t index = 0; index < current.size() && !s_.exhausted; ++index) {
            const Thread thread = current[index];
            const Instruction& instruction = code_[thread.pc];
            bool advances = false;
            switch (instruction.opcode) {
                case Opcode::unit:
                    advances = more && unit == instruction.a;
                    break;
                case Opcode::unitClass:
                    advances = more && classes_[instruction.a].contains(unit);
                    break;
                case Opcode::anyUnit:
                    advances = more;
                    break;
                default: {
                    // The match: every thread after it has a lower priority and is cut off.
                    // When any match will do, so are the ones before it.
                    if (anyMatchSuffices_) {
                        for (const Thread& before : next)
                            release(before.block);
                        next.clear();
                    }
                    std::copy_n(block(thread.block), slotCount_, s_.matchSlots.begin());
                    s_.matchSlots[1] = position;
                    matched = true;
                    for (std::size_t rest = index; rest < current.size(); ++rest)
                        release(current[rest].block);
                    index = current.size();
                    continue;
                }
            }
            if (advances && !endsInMatch(next))
                addThread(next, thread.pc + 1, thread.block, position + 1);
            else
                release(thread.block);
        }
        if (s_.exhausted)
            break;
        current.swap(next);
        next.clear();
        if (position >= length || position >= stopAt)
            break;
    }
    if (s_.exhausted) {
        // Threads were dropped mid-way: start the pool afresh on the next search.
        s_.freeBlocks.clear();
        for (std::size_t index = s_.references.size(); index-- > 0;)
            s_.freeBlocks.push_back(static_cast<std::uint32_t>(index));
        std::fill(s_.references.begin(), s_.references.end(), 0);
        s_.pending.clear();
        current.clear();
        next.clear();
        return SearchStatus::memoryExhausted;
    }
    for (const Thread& thread : current)
        release(thread.block);
    current.clear();
    if (!matched)
        return SearchStatus::notFound;
    std::copy_n(s_.matchSlots.begin(), std::min(slots.size(), slotCount_), slots.begin());
    return SearchStatus::found;
}

}  // namespace
}  // namespace linear

// ---------------------------------------------------------------------------------------------

bool LinearExecutor::canRun(const Program& program) noexcept {
    if (!program.hasLookaround)
        return linear::makePlan(program, {}) != nullptr;
    try {
        return learn(program) != nullptr;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

LinearExecutor::Plans::~Plans() = default;

std::shared_ptr<const LinearExecutor::Plans> LinearExecutor::learn(
    const Program& program, std::size_t memoryBytes, bool relaxedPlan,
    std::shared_ptr<const StartFinder::Facts> starts) {
    auto plans = std::make_shared<Plans>();
    const Program* running = &program;
    if (program.hasLookaround) {
        plans->lookarounds = linear::separateLookarounds(program);
        if (!plans->lookarounds)
            return nullptr;
        plans->oracle = linear::LookaroundOracle::learn(plans->lookarounds, memoryBytes);
        if (!plans->oracle)
            return nullptr;
        running = &plans->lookarounds->main;
        for (const auto& body : plans->lookarounds->bodies) {
            plans->bodyPlans.push_back(
                body ? linear::makePlan(*body, {.memoryBytes = memoryBytes / 8}) : nullptr);
            if (body && !plans->bodyPlans.back())
                return nullptr;
        }
    }
    plans->plan = linear::makePlan(*running, {.memoryBytes = memoryBytes});
    if (!plans->plan)
        return nullptr;
    plans->memoryBytes = memoryBytes;
    // Big counted loops keep a thread per live count, which costs up to the loop's maximum
    // per unit where no match is found; a first pass with the loops relaxed, whose threads are
    // few, answers most of those searches. It takes an eighth of the memory bound.
    if (plans->plan->hasBigKeys && relaxedPlan) {
        plans->relaxedMemoryBytes = memoryBytes / 8;
        plans->relaxed = linear::makePlan(
            *running, {.memoryBytes = plans->relaxedMemoryBytes, .relaxLoops = true});
    }
    plans->starts = starts ? std::move(starts) : StartFinder::learn(program);
    return plans;
}

const LinearExecutor::Plans::Automata& LinearExecutor::Plans::automata(
    const Program& program) const {
    std::call_once(automataLearnt_, [&] {
        std::shared_ptr<const dfa::UnitPartition> partition;
        try {
            if (std::optional<dfa::UnitPartition> built = dfa::UnitPartition::build(program))
                partition = std::make_shared<const dfa::UnitPartition>(std::move(*built));
        } catch (const std::bad_alloc&) {
            return;  // without them the simulation answers alone
        }
        automata_.dfa = dfa::LazyDfa::learn(program, partition, starts);
        if (automata_.dfa && program.groupCount > 0)
            automata_.onePass = linear::OnePassMatcher::make(program, partition);
    });
    return automata_;
}

LinearExecutor::LinearExecutor(const Program& program, std::size_t memoryBytes,
                               DfaOptions dfaOptions)
    : LinearExecutor(program, learn(program, memoryBytes), dfaOptions) {}

LinearExecutor::LinearExecutor(const Program& program, std::shared_ptr<const Plans> plans,
                               DfaOptions dfaOptions)
    : program_(program),
      plans_(std::move(plans)),
      running_(plans_ && plans_->lookarounds ? plans_->lookarounds->main : program),
      lookaroundsWithGroups_(plans_ && !plans_->bodyPlans.empty() &&
                                     std::any_of(plans_->bodyPlans.begin(), plans_->bodyPlans.end(),
                                                 [](const auto& plan) { return plan != nullptr; })
                                 ? &plans_->lookarounds->lookarounds
                                 : nullptr),
      memoryBytes_(plans_ ? plans_->memoryBytes : defaultMemoryBytes),
      finder_(plans_ ? plans_->starts : StartFinder::learn(program)) {
    if (plans_ && plans_->oracle)
        oracle_ = std::make_unique<linear::LookaroundOracle>(plans_->oracle);
    if (!plans_ || !dfaOptions.enabled)
        return;
    const Plans::Automata& automata = plans_->automata(program);
    try {
        if (automata.dfa)
            dfa_ = std::make_unique<dfa::LazyDfa>(
                program, automata.dfa, std::min(dfaOptions.cacheBytes, memoryBytes_ / 4));
    } catch (const std::bad_alloc&) {
        return;  // without it the simulation answers alone
    }
    if (dfa_ && dfaOptions.onePass)
        onePass_ = automata.onePass.get();
}

void LinearExecutor::startOperation() noexcept {
    finder_.forget();
    if (oracle_)
        oracle_->forget();
    reversedOf_ = nullptr;
    if (dfa_)
        dfa_->startOperation();
}

const DfaStatistics* LinearExecutor::dfaStatistics() const noexcept {
    return dfa_ ? &dfa_->statistics() : nullptr;
}

LinearExecutor::~LinearExecutor() = default;

dfa::MatchBounds LinearExecutor::findBounds(std::u16string_view subject, std::size_t start,
                                            bool exactStart) {
    if (!dfa_ || !dfa_->enabled())
        return {};
    return dfa_->find(subject, start, exactStart);
}

std::optional<std::size_t> LinearExecutor::findStartBack(std::u16string_view subject,
                                                         std::size_t start, std::size_t end) {
    if (!dfa_)
        return std::nullopt;
    return dfa_->startOfMatchEndingAt(subject, start, end);
}

bool LinearExecutor::findGroupsInOnePass(std::u16string_view subject,
                                         const dfa::MatchBounds& bounds,
                                         std::span<std::size_t> slots) {
    return onePass_ && bounds.exact &&
           onePass_->match(subject, bounds.begin, bounds.end, slots, onePassThread_);
}

SearchStatus LinearExecutor::simulateOver(std::u16string_view subject,
                                          const dfa::MatchBounds& bounds,
                                          std::span<std::size_t> slots) {
    try {
        return simulate(subject, bounds, slots);
    } catch (const std::bad_alloc&) {
        scratch_.reset();
        return SearchStatus::memoryExhausted;
    }
}

SearchStatus LinearExecutor::simulate(std::u16string_view subject, const dfa::MatchBounds& bounds,
                                      std::span<std::size_t> slots) {
    if (!scratch_)
        scratch_ = std::make_unique<linear::Scratch>();
    dfa_->noteSimulated(bounds.end - bounds.begin);
    linear::Simulation simulation(running_, *plans_->plan, *scratch_, finder_,
                                  memoryBytes_ - plans_->relaxedMemoryBytes, subject,
                                  oracle_.get());
    return simulation.run(bounds.begin, slots, bounds.exact, bounds.end);
}

inline std::optional<SearchStatus> LinearExecutor::searchWithDfa(std::u16string_view subject,
                                                                 std::size_t start,
                                                                 std::span<std::size_t> slots) {
    // The DFA says where the match lies; the simulation then finds its groups there. With
    // groups to find, a simulation from a start the forward scan narrowed to a few units costs
    // less than the backward scan; the one-pass matcher needs the exact start, and costs so
    // little that the backward scan pays.
    const bool groups = program_.groupCount > 0;
    const dfa::MatchBounds bounds = findBounds(subject, start, !groups || onePass_);
    if (bounds.outcome == dfa::MatchBounds::Outcome::notFound)
        return SearchStatus::notFound;
    if (bounds.outcome != dfa::MatchBounds::Outcome::found)
        return std::nullopt;
    if (!groups) {  // the bounds are the whole answer
        const std::size_t whole[] = {bounds.begin, bounds.end};
        std::copy_n(whole, std::min<std::size_t>(slots.size(), 2), slots.begin());
        return SearchStatus::found;
    }
    // It finds the match the DFA found, so this answers; the DFA stays on, as the pair costs
    // less than the simulation over any text.
    if (findGroupsInOnePass(subject, bounds, slots))
        return SearchStatus::found;
    return simulate(subject, bounds, slots);
}

// The groups of the positive lookarounds the match passed: each such lookaround's body, run
// anchored where the match passed it (a lookbehind's over the subject reversed), gives them as
// the backtracking matcher would, since a lookaround keeps the first way its body matches. A
// body may pass lookarounds of its own, whose groups are found in turn.
SearchStatus LinearExecutor::findLookaroundGroups(std::u16string_view subject,
                                                  std::span<std::size_t> slots) {
    const linear::SeparatedLookarounds& separated = *plans_->lookarounds;
    const std::size_t length = subject.size();
    const std::size_t slotCount = std::min(slots.size(), program_.slotCount());
    auto passedAt = [&](std::size_t slot) {
        return slots[slot] != unset && (slots[slot] & linear::passedLookaround) != 0;
    };
    for (std::size_t slot = 2; slot + 1 < slotCount;) {
        if (!passedAt(slot)) {
            slot += 2;
            continue;
        }
        const auto index = static_cast<std::uint32_t>(slots[slot + 1]);
        const std::size_t position = slots[slot] & ~linear::passedLookaround;
        const Lookaround& lookaround = separated.lookarounds[index];
        const Program& body = *separated.bodies[index];
        const bool reversed = lookaround.behind;
        if (bodyScratch_.size() <= index)
            bodyScratch_.resize(index + 1);
        if (!bodyScratch_[index])
            bodyScratch_[index] = std::make_unique<linear::Scratch>();
        if (reversed && (reversedOf_ != subject.data() || reversed_.size() != length)) {
            reversed_.assign(subject.rbegin(), subject.rend());
            reversedOf_ = subject.data();
        }
        const std::u16string_view text = reversed ? std::u16string_view(reversed_) : subject;
        // Anchored, the start finder is not asked; bounded by the text's end, the run records
        // nothing for later runs (its starts need not grow).
        linear::Simulation simulation(body, *plans_->bodyPlans[index], *bodyScratch_[index],
                                      finder_, memoryBytes_ / 8, text, oracle_.get(),
                                      lookaroundsWithGroups_, reversed);
        bodySlots_.assign(body.slotCount(), unset);
        const SearchStatus status =
            simulation.run(reversed ? length - position : position, bodySlots_, true, length);
        if (status != SearchStatus::found)
            return SearchStatus::memoryExhausted;  // the oracle found a way: memory ran out
        for (std::uint32_t group = lookaround.firstGroup;
             group < lookaround.firstGroup + lookaround.groupCount; ++group) {
            std::size_t start = bodySlots_[2 * group];
            std::size_t end = bodySlots_[2 * group + 1];
            if (reversed && start != unset && (start & linear::passedLookaround) == 0) {
                start = length - start;
                end = length - end;
            }
            if (2 * group + 1 < slotCount) {
                slots[2 * group] = start;
                slots[2 * group + 1] = end;
            }
        }
    }
    return SearchStatus::found;
}

SearchStatus LinearExecutor::search(std::u16string_view subject, std::size_t start,
                                    std::span<std::size_t> slots) {
    assert(plans_ && "search of a program canRun refuses");
    if (!plans_)
        return SearchStatus::memoryExhausted;
    const linear::Plan& plan = *plans_->plan;
    const std::size_t relaxedMemoryBytes = plans_->relaxedMemoryBytes;
    try {
        // The lookarounds' passes take an eighth of the memory bound.
        if (oracle_ && !oracle_->prepare(subject, start, memoryBytes_ / 8))
            return SearchStatus::memoryExhausted;
        if (const std::optional<SearchStatus> status = searchWithDfa(subject, start, slots))
            return *status;
        if (plans_->relaxed) {
            if (!relaxedScratch_)
                relaxedScratch_ = std::make_unique<linear::Scratch>();
            linear::Simulation relaxed(running_, *plans_->relaxed, *relaxedScratch_, finder_,
                                       relaxedMemoryBytes, subject, oracle_.get());
            if (relaxed.findAnyMatch(start) == SearchStatus::notFound)
                return SearchStatus::notFound;
        }
        if (!scratch_)
            scratch_ = std::make_unique<linear::Scratch>();
        linear::Simulation simulation(running_, plan, *scratch_, finder_,
                                      memoryBytes_ - relaxedMemoryBytes, subject, oracle_.get(),
                                      lookaroundsWithGroups_);
        const SearchStatus status = simulation.run(start, slots);
        if (status != SearchStatus::found || lookaroundsWithGroups_ == nullptr)
            return status;
        return findLookaroundGroups(subject, slots);
    } catch (const std::bad_alloc&) {
        scratch_.reset();
        relaxedScratch_.reset();
        if (oracle_)
            oracle_->forget();
        return SearchStatus::memoryExhausted;
    }
}

}  // namespace regexp::engine
