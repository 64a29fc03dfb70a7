// The backtracking executor: one loop over the program with an explicit stack of records on the
// heap. A choice pushes the way not taken; a write to a slot or loop register pushes the old
// value first, so failing back over it restores it (the undo trail), unless a record made since
// the latest choice already holds the value that choice needs back. A lookaround pushes a
// barrier: a body that reaches its end drops the choices above the barrier (keeping the restore
// records), which makes it atomic.
//
// Single-unit repeats (`\w+`, `[^"]*?`, `a{2,5}`) run as one scan that leaves one record which
// gives the units back one at a time, instead of one choice per unit: same order of attempts,
// far less work. Loops whose iterations each take one unit that alone picks the alternative
// (`(?:(\d)|[a-z])+`, UnitLoop.h) run the same way: one scan, one record, and the groups of the
// last iteration kept set from the unit it took.
#include "regexp/engine/backtracking/BacktrackingExecutor.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>

#include "regexp/engine/backtracking/UnitLoop.h"
#include "regexp/engine/program/UnitEquality.h"

namespace regexp::engine {
namespace {

enum EntryKind : std::uint32_t {
    branch,           // resume at instruction `index`, position `value`
    restoreSlot,      // slot `index` := `value`
    restoreRegister,  // register `index` := `value`
    enterLoop,        // enter the body of the loopBranch at `index`, position `value`
    greedyRun,        // the run at `index` ended at `value`; its data: units it may give back
    lazyRun,          // the run at `index` ended at `value`; its data: units it took
    barrier,          // the lookStart at `index`, entered at `value`; its data: previous barrier
    runData,          // the record below a run, barrier or dispatch: its second word
    nextAlternative,  // the dispatch at `index`, at `value`; its data: the list entry to try
    greedyUnitLoop,   // the unit loop at `index` ended at `value`; its data: as greedyRun's
    lazyUnitLoop,     // the unit loop at `index` ended at `value`; its data: as lazyRun's
};
constexpr std::uint32_t kindBits = 4;
constexpr std::uint32_t kindMask = (1u << kindBits) - 1;
constexpr std::uint32_t noIndex = std::numeric_limits<std::uint32_t>::max();

// How many units a search of a program that is one loop of one-unit iterations looks at one by
// one for the next run before the start finder scans.
constexpr std::size_t nearRunUnits = 8;
constexpr std::uint32_t noPosition = std::numeric_limits<std::uint32_t>::max();

constexpr std::uint32_t makeHead(EntryKind kind, std::uint32_t index) {
    return index << kindBits | kind;
}

// The single-unit repeats, by the instruction they begin at.
enum Shape : std::uint8_t {
    noShape,
    starShape,      // split(L+1, L+3) or split(L+3, L+1); unit; jump L
    optionalShape,  // split(L+1, L+2) or split(L+2, L+1); unit
    plusShape,      // unit; split(L, L+2) or split(L+2, L)
    countedShape,   // loopInit r; loopBranch r; unit; loopEnd r
    unitLoopShape,  // a loop of one-unit iterations (UnitLoop.h)
};

// A single-unit repeat as one scan: the unit's instruction, where it goes on, its counts.
struct Run {
    std::uint32_t unit;
    std::uint32_t exit;
    std::uint32_t minimum;
    std::uint32_t maximum;
    bool lazy;
};

[[gnu::always_inline]] inline Run runAt(const std::vector<Instruction>& code, std::uint32_t pc,
                                        std::uint8_t shape) {
    switch (shape) {
        case starShape:
            return {pc + 1, pc + 3, 0, unboundedCount, code[pc].a == pc + 3};
        case optionalShape:
            return {pc + 1, pc + 2, 0, 1, code[pc].a == pc + 2};
        case plusShape:
            return {pc, pc + 2, 1, unboundedCount, code[pc + 1].a == pc + 2};
        default: {
            const Instruction& loop = code[pc + 1];
            return {pc + 2, pc + 4, loop.minimum, loop.maximum, loop.lazy};
        }
    }
}

bool consumesOneUnit(const Instruction& instruction) {
    return instruction.opcode == Opcode::unit || instruction.opcode == Opcode::unitClass ||
           instruction.opcode == Opcode::anyUnit;
}

bool isLineTerminator(char16_t unit) {
    return unit == u'\n' || unit == u'\r' || unit == 0x2028 || unit == 0x2029;
}

// ECMAScript's word characters without the Unicode flag: ASCII letters, digits and `_`.
bool isWordUnit(char16_t unit) {
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
           (unit >= u'0' && unit <= u'9') || unit == u'_';
}

}  // namespace

BacktrackingExecutor::BacktrackingExecutor(const Program& program, std::size_t memoryBytes)
    : BacktrackingExecutor(program, learn(program), memoryBytes) {}

BacktrackingExecutor::BacktrackingExecutor(const Program& program,
                                           std::shared_ptr<const Shapes> shapes,
                                           std::size_t memoryBytes)
    : program_(program),
      memoryBytes_(memoryBytes),
      shapes_(std::move(shapes)),
      runsLoop_(shapes_->runsLoop),
      finder_(shapes_->starts) {
    if (shapes_->runRanges)
        runMarks_.emplace(*shapes_->runRanges);
}

BacktrackingExecutor::~BacktrackingExecutor() = default;

void BacktrackingExecutor::startOperation() noexcept {
    finder_.forget();
    if (runMarks_)
        runMarks_->forget();
    lastStart_ = StartFinder::npos;
}

std::shared_ptr<const BacktrackingExecutor::Shapes> BacktrackingExecutor::learn(
    const Program& program, std::shared_ptr<const StartFinder::Facts> starts) {
    auto learnt = std::make_shared<Shapes>();
    Shapes& facts = *learnt;
    facts.starts = starts ? std::move(starts) : StartFinder::learn(program);
    auto& shapes_ = facts.shapes;
    auto& unitLoops_ = facts.unitLoops;
    auto& unitLoopAt_ = facts.unitLoopAt;
    auto& runsLoop_ = facts.runsLoop;
    auto& runRanges = facts.runRanges;
    auto& runStepsPerUnit_ = facts.runStepsPerUnit;
    const Program& program_ = program;
    const auto& code = program_.instructions;
    const std::uint32_t size = static_cast<std::uint32_t>(code.size());
    shapes_.assign(size, noShape);
    for (std::uint32_t pc = 0; pc < size; ++pc) {
        const Instruction& here = code[pc];
        const auto oneUnitAt = [&](std::uint32_t at) {
            return at < size && consumesOneUnit(code[at]);
        };
        const auto splitsTo = [&](const Instruction& split, std::uint32_t x, std::uint32_t y) {
            return split.opcode == Opcode::split &&
                   ((split.a == x && split.b == y) || (split.a == y && split.b == x));
        };
        if (here.opcode == Opcode::split) {
            if (oneUnitAt(pc + 1) && pc + 2 < size && code[pc + 2].opcode == Opcode::jump &&
                code[pc + 2].a == pc && splitsTo(here, pc + 1, pc + 3))
                shapes_[pc] = starShape;
            else if (oneUnitAt(pc + 1) && splitsTo(here, pc + 1, pc + 2))
                shapes_[pc] = optionalShape;
        } else if (consumesOneUnit(here)) {
            if (pc + 1 < size && splitsTo(code[pc + 1], pc, pc + 2))
                shapes_[pc] = plusShape;
        } else if (here.opcode == Opcode::loopInit && pc + 3 < size) {
            const Instruction& branchAt = code[pc + 1];
            const Instruction& end = code[pc + 3];
            if (branchAt.opcode == Opcode::loopBranch && branchAt.a == here.a &&
                branchAt.b == pc + 4 && oneUnitAt(pc + 2) && end.opcode == Opcode::loopEnd &&
                end.a == here.a && end.b == pc + 1)
                shapes_[pc] = countedShape;
        }
    }
    // A single-unit repeat is also a unit loop of one alternative: it keeps its own shape.
    for (auto& [pc, loop] : findUnitLoops(program_)) {
        if (shapes_[pc] != noShape)
            continue;
        if (unitLoopAt_.empty())
            unitLoopAt_.assign(size, noIndex);
        unitLoopAt_[pc] = static_cast<std::uint32_t>(unitLoops_.size());
        unitLoops_.push_back(std::move(loop));
        shapes_[pc] = unitLoopShape;
    }
    if (!unitLoopAt_.empty() && unitLoopAt_[0] != noIndex) {
        const UnitLoop& loop = unitLoops_[unitLoopAt_[0]];
        if (!loop.lazy && loop.minimum > 0 && loop.exit < size &&
            program_.instructions[loop.exit].opcode == Opcode::match)
            runsLoop_ = &loop;
    }
    if (runsLoop_ != nullptr && !runsLoop_->takesHighUnits) {
        scan::Ranges ranges;
        bool few = true;
        for (std::uint32_t unit = 0; unit < 256 && few; ++unit) {
            if (runsLoop_->lowAlternatives[unit] == UnitLoop::noAlternative)
                continue;
            if (ranges.count > 0 && ranges.last[ranges.count - 1] + 1u == unit) {
                ranges.last[ranges.count - 1] = static_cast<char16_t>(unit);
            } else if (ranges.count == scan::Ranges::wideCapacity) {
                few = false;
            } else {
                ranges.first[ranges.count] = ranges.last[ranges.count] =
                    static_cast<char16_t>(unit);
                ++ranges.count;
            }
        }
        if (few && ranges.count > 0)
            runRanges = ranges;
        for (const UnitLoop::Alternative& way : runsLoop_->alternatives)
            runStepsPerUnit_ = std::max<std::uint64_t>(runStepsPerUnit_, way.steps);
    }
    return learnt;
}

// Sizes the scratch for this program on the first search and resets it; false when it does
// not fit the memory bound.
bool BacktrackingExecutor::prepare() {
    if (slots_.size() != program_.slotCount()) {
        const std::size_t registerCount = 2 * std::size_t{program_.loopCount};
        const std::size_t values = program_.slotCount() + registerCount;
        // Each slot and register has its value and its trail; each record has a choice word.
        const std::size_t fixedBytes = 2 * values * sizeof(Position);
        if (values >= noIndex >> kindBits || program_.instructions.size() >= noIndex >> kindBits ||
            fixedBytes > memoryBytes_)
            return false;
        try {
            registers_.assign(registerCount, 0);  // always written before they are read
            registerTrail_.assign(registerCount, noIndex);
            slotTrail_.assign(program_.slotCount(), noIndex);
            slots_.assign(program_.slotCount(), noPosition);  // last: its size says all is ready
        } catch (const std::bad_alloc&) {
            slots_.clear();
            return false;
        }
        maximumEntries_ = std::min<std::size_t>(
            (memoryBytes_ - fixedBytes) / (sizeof(Entry) + sizeof(std::uint32_t)), noIndex - 1);
        return true;
    }
    std::fill(slots_.begin(), slots_.end(), noPosition);
    std::fill(slotTrail_.begin(), slotTrail_.end(), noIndex);
    std::fill(registerTrail_.begin(), registerTrail_.end(), noIndex);
    return true;
}

bool BacktrackingExecutor::grow() {
    if (capacity_ >= maximumEntries_)
        return false;
    const std::size_t capacity =
        std::min(std::max<std::size_t>(2 * capacity_, 256), maximumEntries_);
    // Records are plain words, so realloc may move them, or extend big blocks in place.
    void* entries = std::realloc(stack_.get(), capacity * sizeof(Entry));
    if (entries == nullptr)
        return false;
    static_cast<void>(stack_.release());
    stack_.reset(static_cast<Entry*>(entries));
    void* choices = std::realloc(choices_.get(), capacity * sizeof(std::uint32_t));
    if (choices == nullptr)
        return false;  // the stack keeps its new size; capacity_ stays the smaller of the two
    static_cast<void>(choices_.release());
    choices_.reset(static_cast<std::uint32_t*>(choices));
    capacity_ = capacity;
    return true;
}

SearchStatus BacktrackingExecutor::search(std::u16string_view subject, std::size_t start,
                                          Budget& budget, std::span<std::size_t> slots) {
    return runsLoop_ != nullptr ? attemptRuns(subject, start, false, budget, slots)
                                : attempt(subject, start, false, budget, slots);
}

SearchStatus BacktrackingExecutor::matchAt(std::u16string_view subject, std::size_t begin,
                                           Budget& budget, std::span<std::size_t> slots) {
    return runsLoop_ != nullptr ? attemptRuns(subject, begin, true, budget, slots)
                                : attempt(subject, begin, true, budget, slots);
}

// The loop takes every unit it can from a start, up to its maximum, and the match ends there;
// a run shorter than the minimum has no match starting inside it either. Each start costs the
// steps its iterations would cost instruction by instruction, and one more.
SearchStatus BacktrackingExecutor::attemptRuns(std::u16string_view subject, std::size_t start,
                                               bool onlyAtStart, Budget& budget,
                                               std::span<std::size_t> slots) {
    if (runMarks_ && (lastStart_ == StartFinder::npos || start <= lastStart_))
        runMarks_->forget();
    lastStart_ = start;
    // Only the slots are used, and foundRun writes each: sized once, no reset between searches.
    if (subject.size() >= std::numeric_limits<std::uint32_t>::max() ||
        (slots_.size() != program_.slotCount() && !prepare()))
        return SearchStatus::memoryExhausted;
    const UnitLoop& loop = *runsLoop_;
    const char16_t* const text = subject.data();
    const std::size_t length = subject.size();
    for (std::size_t begin = start; begin < length;) {
        if (runMarks_) {
            // The run from the first unit of the loop's at or after `begin`, to its maximum.
            if (!onlyAtStart)
                begin = runMarks_->next<true>(text, length, begin);
            if (begin == length ||
                loop.alternativeFor(text[begin], program_) == UnitLoop::noAlternative)
                break;
            const std::size_t end = runMarks_->next<false>(text, length, begin + 1);
            const std::size_t count = std::min<std::size_t>(end - begin, loop.maximum);
            if (!budget.spend(count * shapes_->runStepsPerUnit + 1))
                return SearchStatus::budgetExhausted;
            if (count < loop.minimum) {
                if (onlyAtStart)
                    break;
                begin = end + 1;
                continue;
            }
            return foundRun(subject, begin, count, slots);
        }
        if (!onlyAtStart) {
            // Runs are often a few units apart: those are looked at before the finder scans.
            const std::size_t near = std::min(length, begin + nearRunUnits);
            while (begin < near &&
                   loop.alternativeFor(text[begin], program_) == UnitLoop::noAlternative)
                ++begin;
            if (begin == near)
                begin = finder_.nextCandidate(subject, begin);
            if (begin == StartFinder::npos || begin >= length)
                break;
        } else if (begin != start) {
            break;
        }
        const std::size_t most = std::min<std::size_t>(length - begin, loop.maximum);
        std::uint64_t work = 1;
        const std::size_t count = loop.scan(text + begin, most, program_, work);
        if (!budget.spend(work))
            return SearchStatus::budgetExhausted;
        if (count < loop.minimum) {
            begin += count + 1;
            continue;
        }
        return foundRun(subject, begin, count, slots);
    }
    return SearchStatus::notFound;
}

SearchStatus BacktrackingExecutor::foundRun(std::u16string_view subject, std::size_t begin,
                                            std::size_t count, std::span<std::size_t> slots) {
    // The groups are the last iteration's: those its alternative saves around its unit.
    const UnitLoop& loop = *runsLoop_;
    for (Position& slot : slots_)
        slot = noPosition;
    const std::size_t last = begin + count - 1;
    const UnitLoop::Alternative& way =
        loop.alternatives[loop.alternativeFor(subject[last], program_)];
    for (std::uint32_t save = way.savesBegin; save < way.savesEnd; ++save)
        slots_[loop.saves[save]] = static_cast<Position>(save < way.savesMiddle ? last : last + 1);
    slots_[0] = static_cast<Position>(begin);
    slots_[1] = static_cast<Position>(begin + count);
    const std::size_t copied = std::min(slots.size(), slots_.size());
    for (std::size_t i = 0; i < copied; ++i)
        slots[i] = slots_[i] == noPosition ? unset : slots_[i];
    return SearchStatus::found;
}

SearchStatus BacktrackingExecutor::attempt(std::u16string_view subject, std::size_t start,
                                           bool onlyAtStart, Budget& budget,
                                           std::span<std::size_t> slots) {
    // Positions and counts in the records are 32 bits wide.
    if (subject.size() >= std::numeric_limits<std::uint32_t>::max() || !prepare())
        return SearchStatus::memoryExhausted;
    if (start > subject.size() || program_.instructions.empty())
        return SearchStatus::notFound;
    const std::uint64_t available = budget.remaining();
    std::uint64_t steps = available;
    SearchStatus status = SearchStatus::notFound;
    for (std::size_t begin = start;; ++begin) {
        if (!onlyAtStart) {
            begin = finder_.nextCandidate(subject, begin);
            if (begin == StartFinder::npos)
                break;
        } else if (begin != start) {
            break;
        }
        std::size_t end = 0;
        // Programs without unit loops run without their code, which would slow every step.
        const Outcome outcome = shapes_->unitLoops.empty() ? run<false>(subject, begin, steps, end)
                                                           : run<true>(subject, begin, steps, end);
        if (outcome == Outcome::failed)
            continue;
        if (outcome == Outcome::matched) {
            slots_[0] = static_cast<Position>(begin);
            slots_[1] = static_cast<Position>(end);
            const std::size_t count = std::min(slots.size(), slots_.size());
            for (std::size_t i = 0; i < count; ++i)
                slots[i] = slots_[i] == noPosition ? unset : slots_[i];
            status = SearchStatus::found;
        } else {
            status = outcome == Outcome::budgetExhausted ? SearchStatus::budgetExhausted
                                                         : SearchStatus::memoryExhausted;
        }
        break;
    }
    static_cast<void>(budget.spend(available - steps));  // never more than it holds
    return status;
}

template <bool withUnitLoops>
BacktrackingExecutor::Outcome BacktrackingExecutor::run(std::u16string_view subject,
                                                        std::size_t begin, std::uint64_t& steps,
                                                        std::size_t& end) {
    const auto& code = program_.instructions;
    const Instruction* const program = code.data();
    const std::uint8_t* const shapes = shapes_->shapes.data();
    const UnitLoop* const unitLoops = shapes_->unitLoops.data();
    const std::uint32_t* const unitLoopAt = shapes_->unitLoopAt.data();
    const UnitClass* const classes = program_.classes.data();
    const DispatchTable* const dispatches = program_.dispatches.data();
    const char16_t* const text = subject.data();
    const std::size_t length = subject.size();
    Position* const slots = slots_.data();
    Position* const registers = registers_.data();
    std::uint32_t* const slotTrail = slotTrail_.data();
    std::uint32_t* const registerTrail = registerTrail_.data();
    Entry* stack = stack_.get();
    std::uint32_t* choices = choices_.get();
    std::size_t top = 0;
    std::size_t choiceCount = 0;
    std::uint32_t currentBarrier = noIndex;
    std::uint64_t left = steps;
    std::uint32_t pc = 0;
    std::size_t pos = begin;
    unitLoopBackAt_ = noIndex;  // an earlier run may have stopped between setting and using it

    const auto push = [&](std::uint32_t head, std::size_t value) {
        if (top == capacity_) [[unlikely]] {
            if (!grow())
                return false;
            stack = stack_.get();
            choices = choices_.get();
        }
        stack[top++] = Entry{head, static_cast<Position>(value)};
        return true;
    };
    // A way to resume: its record is also the floor below which older restore records suffice.
    const auto pushChoice = [&](std::uint32_t head, std::size_t value) {
        if (!push(head, value))
            return false;
        choices[choiceCount++] = static_cast<std::uint32_t>(top - 1);
        return true;
    };
    // Writes a slot or register, first recording its old value unless a record made since the
    // latest choice already holds the value every choice would need.
    const auto write = [&](Position* values, std::uint32_t* trail, EntryKind kind,
                           std::uint32_t index, Position value) {
        const std::uint32_t recorded = trail[index];
        const std::size_t floor = choiceCount == 0 ? 0 : choices[choiceCount - 1] + 1;
        if (recorded == noIndex || recorded < floor) {
            if (!push(makeHead(kind, index), values[index]))
                return false;
            trail[index] = static_cast<std::uint32_t>(top - 1);
        }
        values[index] = value;
        return true;
    };
    const auto setSlot = [&](std::uint32_t index, std::size_t value) {
        return write(slots, slotTrail, restoreSlot, index, static_cast<Position>(value));
    };
    const auto setRegister = [&](std::uint32_t index, std::size_t value) {
        return write(registers, registerTrail, restoreRegister, index,
                     static_cast<Position>(value));
    };
    // Applies a restore record being dropped from the top.
    const auto restore = [&](const Entry& entry) {
        const std::uint32_t index = entry.head >> kindBits;
        if ((entry.head & kindMask) == restoreSlot) {
            slots[index] = entry.value;
            slotTrail[index] = noIndex;
        } else if ((entry.head & kindMask) == restoreRegister) {
            registers[index] = entry.value;
            registerTrail[index] = noIndex;
        }
    };
    const auto unitMatches = [&](const Instruction& instruction, char16_t unit) {
        switch (instruction.opcode) {
            case Opcode::unit:
                return unit == instruction.a;
            case Opcode::unitClass:
                return classes[instruction.a].contains(unit);
            default:
                return true;
        }
    };
    // How many units from `from` the unit instruction matches in its direction, up to `most`.
    const auto scan = [&](const Instruction& instruction, std::size_t from, std::size_t most) {
        const std::size_t room = instruction.backward ? from : length - from;
        const std::size_t limit = std::min(most, room);
        std::size_t count = 0;
        if (instruction.opcode == Opcode::anyUnit)
            return limit;
        if (instruction.backward) {
            while (count < limit && unitMatches(instruction, text[from - 1 - count]))
                ++count;
        } else if (instruction.opcode == Opcode::unit) {
            const char16_t unit = static_cast<char16_t>(instruction.a);
            while (count < limit && text[from + count] == unit)
                ++count;
        } else {
            const UnitClass& unitClass = classes[instruction.a];
            while (count < limit && unitClass.contains(text[from + count]))
                ++count;
        }
        return count;
    };
    // The unit a forward run's continuation must match first, past any saves, or -1.
    const auto guardAfter = [&](std::uint32_t exit, const Instruction& unit) {
        if (unit.backward)
            return -1;
        while (program[exit].opcode == Opcode::save)
            ++exit;
        const Instruction& next = program[exit];
        if (next.opcode != Opcode::unit || next.backward || shapes[exit] == plusShape)
            return -1;
        return static_cast<int>(next.a);
    };
    // Gives back units of the `kept` a forward greedy repeat took from `from`, down to
    // `minimum`, until `guard` (guardAfter's unit, or -1 for none) follows; false when it cannot.
    const auto giveBackToGuard = [&](std::size_t from, std::size_t& kept, std::size_t minimum,
                                     int guard) {
        if (guard < 0)
            return true;
        while (kept > minimum && (from + kept >= length || text[from + kept] != guard))
            --kept;
        return from + kept < length && text[from + kept] == guard;
    };
    // The alternatives a dispatch goes on with at `at`.
    const auto dispatchList = [&](const Instruction& instruction, std::size_t at) {
        const DispatchTable& table = dispatches[instruction.a];
        if (instruction.backward ? at == 0 : at == length)
            return table.otherList;
        return table.listFor(text[instruction.backward ? at - 1 : at]);
    };
    const auto charge = [&](std::uint64_t work) {
        if (work > left) {
            left = 0;
            return false;
        }
        left -= work;
        return true;
    };

#define REGEXP_PUSH_OR_FAIL(expression)      \
    do {                                     \
        if (!(expression)) [[unlikely]] {    \
            steps = left;                    \
            return Outcome::memoryExhausted; \
        }                                    \
    } while (false)

    for (;;) {
    dispatch:
        if (left == 0) [[unlikely]] {
            steps = 0;
            return Outcome::budgetExhausted;
        }
        --left;
        {
            const Instruction& instruction = program[pc];
            if (shapes[pc] != noShape) {
                if constexpr (withUnitLoops) {
                    if (shapes[pc] == unitLoopShape) [[unlikely]] {
                        // A loop of one-unit iterations (UnitLoop.h) as one scan.
                        const UnitLoop& loop = unitLoops[unitLoopAt[pc]];
                        if (unitLoopBackAt_ == pc) {
                            // Failed back into the loop, whose record is on top: one iteration
                            // fewer when greedy, one more when lazy.
                            unitLoopBackAt_ = noIndex;
                            Entry& entry = stack[top - 1];
                            if (!loop.lazy) {
                                Position& remaining = stack[top - 2].value;
                                // Where the next unit is known, give back until it can match.
                                const int guard =
                                    guardAfter(loop.exit, program[loop.alternatives[0].unit]);
                                bool can = true;
                                do {
                                    --entry.value;
                                    --remaining;
                                    can = guard < 0 ||
                                          (entry.value < length && text[entry.value] == guard);
                                } while (!can && remaining > 0);
                                pos = entry.value;
                                const std::size_t kept = loop.minimum + std::size_t{remaining};
                                if (remaining == 0) {
                                    top -= 2;
                                    --choiceCount;
                                }
                                if (!can)
                                    goto fail;
                                if (kept == 0) {
                                    pc = loop.exit;
                                    goto dispatch;
                                }
                            } else {
                                Position& taken = stack[top - 2].value;
                                const std::size_t at = entry.value;
                                const std::uint8_t alternative =
                                    at < length ? loop.alternativeFor(text[at], program_)
                                                : UnitLoop::noAlternative;
                                if (alternative == UnitLoop::noAlternative) {
                                    top -= 2;
                                    --choiceCount;
                                    goto fail;
                                }
                                if (!charge(loop.alternatives[alternative].steps)) {
                                    steps = 0;
                                    return Outcome::budgetExhausted;
                                }
                                pos = at + 1;
                                entry.value = static_cast<Position>(pos);
                                if (++taken == loop.maximum) {
                                    top -= 2;
                                    --choiceCount;
                                }
                            }
                        } else {
                            const std::size_t most = std::min<std::size_t>(
                                loop.lazy ? loop.minimum : loop.maximum, length - pos);
                            std::uint64_t work = 0;
                            const std::size_t count = loop.scan(text + pos, most, program_, work);
                            if (!charge(work)) {
                                steps = 0;
                                return Outcome::budgetExhausted;
                            }
                            if (count < loop.minimum)
                                goto fail;
                            std::size_t kept = count;
                            // Where the next unit is known, give back until it can match.
                            if (!loop.lazy &&
                                !giveBackToGuard(
                                    pos, kept, loop.minimum,
                                    guardAfter(loop.exit, program[loop.alternatives[0].unit])))
                                goto fail;
                            const std::size_t after = pos + kept;
                            if (loop.lazy ? loop.minimum < loop.maximum : kept > loop.minimum) {
                                REGEXP_PUSH_OR_FAIL(push(makeHead(runData, 0),
                                                         loop.lazy ? kept : kept - loop.minimum));
                                REGEXP_PUSH_OR_FAIL(pushChoice(
                                    makeHead(loop.lazy ? lazyUnitLoop : greedyUnitLoop, pc),
                                    after));
                            }
                            pos = after;
                            if (kept == 0) {
                                pc = loop.exit;
                                goto dispatch;
                            }
                        }
                        // The groups the loop leaves after its iterations up to `pos`, at least
                        // one: the body's groups unset, then those the last iteration's alternative
                        // saves around its unit.
                        for (std::uint32_t slot = loop.clearBegin; slot < loop.clearEnd; ++slot)
                            if (slots[slot] != noPosition)
                                REGEXP_PUSH_OR_FAIL(setSlot(slot, noPosition));
                        const UnitLoop::Alternative& alternative =
                            loop.alternatives[loop.alternativeFor(text[pos - 1], program_)];
                        for (std::uint32_t i = alternative.savesBegin; i < alternative.savesMiddle;
                             ++i)
                            REGEXP_PUSH_OR_FAIL(setSlot(loop.saves[i], pos - 1));
                        for (std::uint32_t i = alternative.savesMiddle; i < alternative.savesEnd;
                             ++i)
                            REGEXP_PUSH_OR_FAIL(setSlot(loop.saves[i], pos));
                        pc = loop.exit;
                        continue;
                    }
                }
                const Run run = runAt(code, pc, shapes[pc]);
                const Instruction& unit = program[run.unit];
                const std::size_t count = scan(unit, pos, run.lazy ? run.minimum : run.maximum);
                if (!charge(count)) {
                    steps = 0;
                    return Outcome::budgetExhausted;
                }
                if (count < run.minimum)
                    goto fail;
                if (run.lazy) {
                    const std::size_t after = unit.backward ? pos - count : pos + count;
                    if (run.minimum < run.maximum) {
                        REGEXP_PUSH_OR_FAIL(push(makeHead(runData, 0), run.minimum));
                        REGEXP_PUSH_OR_FAIL(pushChoice(makeHead(lazyRun, pc), after));
                    }
                    pos = after;
                    pc = run.exit;
                    continue;
                }
                // Where the next unit is known, give back until it can match.
                std::size_t kept = count;
                if (!giveBackToGuard(pos, kept, run.minimum, guardAfter(run.exit, unit)))
                    goto fail;
                const std::size_t after = unit.backward ? pos - kept : pos + kept;
                if (kept > run.minimum) {
                    REGEXP_PUSH_OR_FAIL(push(makeHead(runData, 0), kept - run.minimum));
                    REGEXP_PUSH_OR_FAIL(pushChoice(makeHead(greedyRun, pc), after));
                }
                pos = after;
                pc = run.exit;
                continue;
            }
            switch (instruction.opcode) {
                case Opcode::unit:
                case Opcode::unitClass:
                case Opcode::anyUnit:
                    if (instruction.backward) {
                        if (pos == 0 || !unitMatches(instruction, text[pos - 1]))
                            goto fail;
                        --pos;
                    } else {
                        if (pos == length || !unitMatches(instruction, text[pos]))
                            goto fail;
                        ++pos;
                    }
                    ++pc;
                    continue;
                case Opcode::split: {
                    // A first choice that cannot take the next unit is not worth a record.
                    const Instruction& first = program[instruction.a];
                    if (first.opcode == Opcode::unit && !first.backward &&
                        shapes[instruction.a] == noShape &&
                        (pos == length || text[pos] != first.a)) {
                        pc = instruction.b;
                        continue;
                    }
                    REGEXP_PUSH_OR_FAIL(pushChoice(makeHead(branch, instruction.b), pos));
                    pc = instruction.a;
                    continue;
                }
                case Opcode::jump:
                    pc = instruction.a;
                    continue;
                case Opcode::save:
                    REGEXP_PUSH_OR_FAIL(setSlot(instruction.a, pos));
                    ++pc;
                    continue;
                case Opcode::clearSlots:
                    if (!charge(instruction.b - instruction.a)) {
                        steps = 0;
                        return Outcome::budgetExhausted;
                    }
                    for (std::uint32_t slot = instruction.a; slot < instruction.b; ++slot)
                        if (slots[slot] != noPosition)
                            REGEXP_PUSH_OR_FAIL(setSlot(slot, noPosition));
                    ++pc;
                    continue;
                case Opcode::inputStart:
                    if (pos != 0)
                        goto fail;
                    ++pc;
                    continue;
                case Opcode::inputEnd:
                    if (pos != length)
                        goto fail;
                    ++pc;
                    continue;
                case Opcode::lineStart:
                    if (pos != 0 && !isLineTerminator(text[pos - 1]))
                        goto fail;
                    ++pc;
                    continue;
                case Opcode::lineEnd:
                    if (pos != length && !isLineTerminator(text[pos]))
                        goto fail;
                    ++pc;
                    continue;
                case Opcode::wordBoundary:
                case Opcode::notWordBoundary: {
                    const bool before = pos > 0 && isWordUnit(text[pos - 1]);
                    const bool after = pos < length && isWordUnit(text[pos]);
                    if ((before != after) != (instruction.opcode == Opcode::wordBoundary))
                        goto fail;
                    ++pc;
                    continue;
                }
                case Opcode::backreference: {
                    const Position from = slots[2 * instruction.a];
                    const Position to = slots[2 * instruction.a + 1];
                    ++pc;
                    if (from == noPosition || to == noPosition)
                        continue;  // a group that took no part matches empty
                    const std::size_t size = to - from;
                    if (!charge(size)) {
                        steps = 0;
                        return Outcome::budgetExhausted;
                    }
                    if (instruction.backward ? pos < size : length - pos < size)
                        goto fail;
                    const std::size_t at = instruction.backward ? pos - size : pos;
                    if (instruction.b != 0) {
                        for (std::size_t i = 0; i < size; ++i)
                            if (!sameIgnoringCase(text[from + i], text[at + i]))
                                goto fail;
                    } else {
                        for (std::size_t i = 0; i < size; ++i)  // mostly short: no call
                            if (text[from + i] != text[at + i])
                                goto fail;
                    }
                    pos = instruction.backward ? at : at + size;
                    continue;
                }
                case Opcode::loopInit:
                    REGEXP_PUSH_OR_FAIL(setRegister(2 * instruction.a, 0));
                    ++pc;
                    continue;
                case Opcode::loopBranch: {
                    const Position count = registers[2 * instruction.a];
                    if (count == instruction.maximum) {
                        pc = instruction.b;
                        continue;
                    }
                    if (count >= instruction.minimum) {
                        if (instruction.lazy) {
                            REGEXP_PUSH_OR_FAIL(pushChoice(makeHead(enterLoop, pc), pos));
                            pc = instruction.b;
                            continue;
                        }
                        REGEXP_PUSH_OR_FAIL(pushChoice(makeHead(branch, instruction.b), pos));
                    }
                    REGEXP_PUSH_OR_FAIL(setRegister(2 * instruction.a + 1, pos));
                    ++pc;
                    continue;
                }
                case Opcode::loopEnd: {
                    const Position count = registers[2 * instruction.a];
                    // ECMAScript's empty check: an iteration beyond the minimum must consume.
                    if (count >= program[instruction.b].minimum &&
                        pos == registers[2 * instruction.a + 1])
                        goto fail;
                    REGEXP_PUSH_OR_FAIL(setRegister(2 * instruction.a, count + 1));
                    pc = instruction.b;
                    continue;
                }
                case Opcode::lookStart:
                    REGEXP_PUSH_OR_FAIL(push(makeHead(runData, 0), currentBarrier));
                    REGEXP_PUSH_OR_FAIL(pushChoice(makeHead(barrier, pc), pos));
                    currentBarrier = static_cast<std::uint32_t>(top - 1);
                    ++pc;
                    continue;
                case Opcode::lookEnd: {
                    const std::size_t at = currentBarrier;
                    const Entry barrierEntry = stack[at];
                    const std::size_t floor = at - 1;  // the barrier's data record
                    const Instruction& look = program[barrierEntry.head >> kindBits];
                    currentBarrier = stack[floor].value;
                    while (choiceCount > 0 && choices[choiceCount - 1] >= floor)
                        --choiceCount;
                    if (look.negated) {
                        // The body matched, so the lookaround fails: undo the body and fail.
                        while (top > at + 1)
                            restore(stack[--top]);
                        top = floor;
                        goto fail;
                    }
                    // Atomic: drop the body's choices, keep its restore records.
                    std::size_t kept = floor;
                    for (std::size_t i = at + 1; i < top; ++i) {
                        const Entry entry = stack[i];
                        const std::uint32_t kind = entry.head & kindMask;
                        const std::uint32_t index = entry.head >> kindBits;
                        if (kind != restoreSlot && kind != restoreRegister)
                            continue;
                        std::uint32_t* trail = kind == restoreSlot ? slotTrail : registerTrail;
                        if (trail[index] == i)
                            trail[index] = static_cast<std::uint32_t>(kept);
                        stack[kept++] = entry;
                    }
                    top = kept;
                    pos = barrierEntry.value;
                    pc = look.b;
                    continue;
                }
                case Opcode::match:
                    end = pos;
                    steps = left;
                    return Outcome::matched;
                case Opcode::dispatch: {
                    const DispatchTable::List list = dispatchList(instruction, pos);
                    if (list.begin == list.end)
                        goto fail;
                    if (list.end - list.begin > 1) {
                        REGEXP_PUSH_OR_FAIL(push(makeHead(runData, 0), 1));
                        REGEXP_PUSH_OR_FAIL(pushChoice(makeHead(nextAlternative, pc), pos));
                    }
                    pc = dispatches[instruction.a].targets[list.begin];
                    continue;
                }
            }
        }
    fail:
        for (;;) {
            if (top == 0) {
                steps = left;
                return Outcome::failed;
            }
            Entry& entry = stack[top - 1];
            const std::uint32_t index = entry.head >> kindBits;
            switch (static_cast<EntryKind>(entry.head & kindMask)) {
                case restoreSlot:
                case restoreRegister:
                case runData:  // never on top: each lies below its choice
                    restore(entry);
                    --top;
                    continue;
                case branch:
                    pc = index;
                    pos = entry.value;
                    --top;
                    --choiceCount;
                    goto dispatch;
                case enterLoop: {
                    pos = entry.value;
                    --top;
                    --choiceCount;
                    const Instruction& loop = program[index];
                    REGEXP_PUSH_OR_FAIL(setRegister(2 * loop.a + 1, pos));
                    pc = index + 1;
                    goto dispatch;
                }
                case greedyRun: {
                    const Run run = runAt(code, index, shapes[index]);
                    const Instruction& unit = program[run.unit];
                    Position& remaining = stack[top - 2].value;
                    // Give back one unit; where the next unit is known, until it can match.
                    const int guard = guardAfter(run.exit, unit);
                    bool can = true;
                    do {
                        entry.value = unit.backward ? entry.value + 1 : entry.value - 1;
                        --remaining;
                        can = guard < 0 || (entry.value < length && text[entry.value] == guard);
                    } while (!can && remaining > 0);
                    pos = entry.value;
                    if (remaining == 0) {
                        top -= 2;
                        --choiceCount;
                    }
                    if (!can)
                        continue;
                    pc = run.exit;
                    goto dispatch;
                }
                case lazyRun: {
                    const Run run = runAt(code, index, shapes[index]);
                    const Instruction& unit = program[run.unit];
                    Position& taken = stack[top - 2].value;
                    const std::size_t at = entry.value;
                    const bool can = unit.backward ? at > 0 && unitMatches(unit, text[at - 1])
                                                   : at < length && unitMatches(unit, text[at]);
                    if (!can) {
                        top -= 2;
                        --choiceCount;
                        continue;
                    }
                    pos = unit.backward ? at - 1 : at + 1;
                    entry.value = static_cast<Position>(pos);
                    if (++taken == run.maximum) {
                        top -= 2;
                        --choiceCount;
                    }
                    pc = run.exit;
                    goto dispatch;
                }
                case greedyUnitLoop:
                case lazyUnitLoop:
                    // The loop's own step resumes it, its record still on top: the work done
                    // here would slow every other step.
                    pc = index;
                    unitLoopBackAt_ = index;
                    goto dispatch;
                case nextAlternative: {
                    // The list is the one the dispatch chose: the same unit decides.
                    const Instruction& instruction = program[index];
                    pos = entry.value;
                    const DispatchTable::List list = dispatchList(instruction, pos);
                    Position& next = stack[top - 2].value;
                    pc = dispatches[instruction.a].targets[list.begin + next];
                    if (++next == list.end - list.begin) {
                        top -= 2;
                        --choiceCount;
                    }
                    goto dispatch;
                }
                case barrier: {
                    // The body found no way to match.
                    top -= 2;
                    --choiceCount;
                    currentBarrier = stack[top].value;
                    const Instruction& look = program[index];
                    if (!look.negated)
                        continue;
                    pos = entry.value;
                    pc = look.b;
                    goto dispatch;
                }
            }
        }
    }
#undef REGEXP_PUSH_OR_FAIL
}

}  // namespace regexp::engine
