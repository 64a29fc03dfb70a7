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
#include "regexp/engine/program/Assertions.h"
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
    const auto& code = program.instructions;
    const std::uint32_t size = static_cast<std::uint32_t>(code.size());
    facts.shapes.assign(size, noShape);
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
                facts.shapes[pc] = starShape;
            else if (oneUnitAt(pc + 1) && splitsTo(here, pc + 1, pc + 2))
                facts.shapes[pc] = optionalShape;
        } else if (consumesOneUnit(here)) {
            if (pc + 1 < size && splitsTo(code[pc + 1], pc, pc + 2))
                facts.shapes[pc] = plusShape;
        } else if (here.opcode == Opcode::loopInit && pc + 3 < size) {
            const Instruction& branchAt = code[pc + 1];
            const Instruction& end = code[pc + 3];
            if (branchAt.opcode == Opcode::loopBranch && branchAt.a == here.a &&
                branchAt.b == pc + 4 && oneUnitAt(pc + 2) && end.opcode == Opcode::loopEnd &&
                end.a == here.a && end.b == pc + 1)
                facts.shapes[pc] = countedShape;
        }
    }
    // A single-unit repeat is also a unit loop of one alternative: it keeps its own shape.
    for (auto& [pc, loop] : findUnitLoops(program)) {
        if (facts.shapes[pc] != noShape)
            continue;
        if (facts.unitLoopAt.empty())
            facts.unitLoopAt.assign(size, noIndex);
        facts.unitLoopAt[pc] = static_cast<std::uint32_t>(facts.unitLoops.size());
        facts.unitLoops.push_back(std::move(loop));
        facts.shapes[pc] = unitLoopShape;
    }
    if (!facts.unitLoopAt.empty() && facts.unitLoopAt[0] != noIndex) {
        const UnitLoop& loop = facts.unitLoops[facts.unitLoopAt[0]];
        if (!loop.lazy && loop.minimum > 0 && loop.exit < size &&
            code[loop.exit].opcode == Opcode::match)
            facts.runsLoop = &loop;
    }
    if (facts.runsLoop != nullptr && !facts.runsLoop->takesHighUnits) {
        scan::Ranges ranges;
        bool few = true;
        for (std::uint32_t unit = 0; unit < 256 && few; ++unit) {
            if (facts.runsLoop->lowAlternatives[unit] == UnitLoop::noAlternative)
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
            facts.runRanges = ranges;
        for (const UnitLoop::Alternative& way : facts.runsLoop->alternatives)
            facts.runStepsPerUnit = std::max<std::uint64_t>(facts.runStepsPerUnit, way.steps);
    }
    std::vector<std::uint32_t> exits(size, MemoPoints::none);
    std::vector<std::uint8_t> fixed(size, 0);
    for (std::uint32_t pc = 0; pc < size; ++pc) {
        if (facts.shapes[pc] == unitLoopShape) {
            const UnitLoop& loop = facts.unitLoops[facts.unitLoopAt[pc]];
            exits[pc] = loop.exit;
            fixed[pc] = loop.minimum == loop.maximum;
        } else if (facts.shapes[pc] != noShape) {
            const Run run = runAt(code, pc, facts.shapes[pc]);
            exits[pc] = run.exit;
            fixed[pc] = run.minimum == run.maximum;
        }
    }
    facts.memo = findMemoPoints(program, exits, fixed);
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
        fixedBytes_ = fixedBytes;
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
    std::size_t most = maximumEntries_;
    if (memo_.active())  // the memo's share is taken from the stack's
        most = std::min(most, (memoryBytes_ - fixedBytes_ - memoBytes_) /
                                  (sizeof(Entry) + sizeof(std::uint32_t)));
    if (capacity_ >= most)
        return false;
    const std::size_t capacity = std::min(std::max<std::size_t>(2 * capacity_, 256), most);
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

// The memo takes at most half of what the memory bound leaves beside the stack so far.
bool BacktrackingExecutor::startMemo(std::u16string_view subject) {
    const std::size_t stackBytes = capacity_ * (sizeof(Entry) + sizeof(std::uint32_t));
    const std::size_t free =
        memoryBytes_ > fixedBytes_ + stackBytes ? memoryBytes_ - fixedBytes_ - stackBytes : 0;
    memoBytes_ = free / 2;
    return memo_.start(shapes_->memo, memoBase_, subject.size(), memoBytes_);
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
    // The memo is this search's: its runs start no earlier than `start`, and a state on the way
    // to its match is no failure for the next search. Clearing it is paid for by the steps
    // spent before it.
    memo_.stop();
    memoBase_ = start;
    stepsBeforeMemo_ = std::numeric_limits<std::uint64_t>::max();
    if (memoEnabled_ && !shapes_->memo.empty())
        stepsBeforeMemo_ =
            memoAfterSteps_ + (subject.size() - start + 1) * shapes_->memo.rowBits / 32;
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

// One run of the program from one position. The state the loop keeps in registers (pc, pos,
// the stack's top, the choices, the current barrier, the steps left) is the machine's own; the
// rest are views of the program and the executor's scratch. Each instruction and each kind of
// record is one step; a step tells the loop what comes next. Everything is inlined into the
// loop, so the compiler keeps the state in registers as if it were the loop's own locals.
template <bool withUnitLoops, bool withMemo>
class BacktrackingExecutor::Machine {
  public:
    Machine(BacktrackingExecutor& executor, std::u16string_view subject, std::size_t begin,
            std::uint64_t steps, std::uint64_t reserve = 0)
        : executor_(executor),
          code_(executor.program_.instructions),
          program_(code_.data()),
          shapes_(executor.shapes_->shapes.data()),
          unitLoops_(executor.shapes_->unitLoops.data()),
          unitLoopAt_(executor.shapes_->unitLoopAt.data()),
          memoPointAt_(executor.shapes_->memo.pointAt.data()),
          classes_(executor.program_.classes.data()),
          dispatches_(executor.program_.dispatches.data()),
          text_(subject.data()),
          length_(subject.size()),
          slots_(executor.slots_.data()),
          registers_(executor.registers_.data()),
          slotTrail_(executor.slotTrail_.data()),
          registerTrail_(executor.registerTrail_.data()),
          stack_(executor.stack_.get()),
          choices_(executor.choices_.get()),
          left_(steps),
          reserve_(reserve),
          pos_(begin) {}

    // Goes on plain, with `steps` and none in reserve, after the memo did not fit.
    void refill(std::uint64_t steps) {
        left_ = steps;
        reserve_ = 0;
    }

    // Goes on where `other` stopped (with memoWanted): the same stack, at the same step.
    template <bool otherMemo>
    void takeOver(const Machine<withUnitLoops, otherMemo>& other) {
        stack_ = other.stack_;
        choices_ = other.choices_;
        top_ = other.top_;
        choiceCount_ = other.choiceCount_;
        currentBarrier_ = other.currentBarrier_;
        pc_ = other.pc_;
        pos_ = other.pos_;
    }

    // Runs to the match, to the failure of every way, or until the steps or memory run out;
    // `steps` and `end` as run's. A plain run with steps in reserve stops with memoWanted when
    // it has spent the others, `steps` then holding the reserve and what it had left.
    [[gnu::always_inline]] Outcome run(std::uint64_t& steps, std::size_t& end, bool fresh) {
        // An earlier run may have stopped between setting and using it.
        if (fresh)
            executor_.unitLoopBackAt_ = noIndex;
        for (;;) {
            if (left_ == 0) [[unlikely]] {
                if (!withMemo && reserve_ != 0) {
                    steps = reserve_;
                    return Outcome::memoWanted;
                }
                steps = 0;
                return Outcome::budgetExhausted;
            }
            --left_;
            Step next = step();
            if (next == Step::proceed) [[likely]]
                continue;
            if (next == Step::fail) {
                next = backtrack();
                if (next == Step::proceed) [[likely]]
                    continue;
            }
            switch (next) {
                case Step::matched:
                    end = pos_;
                    steps = left_ + reserve_;
                    return Outcome::matched;
                case Step::noWayLeft:
                    steps = left_ + reserve_;
                    return Outcome::failed;
                case Step::outOfSteps:
                    // The step changed nothing before its charge failed: it is run again.
                    if (!withMemo && reserve_ != 0) {
                        steps = left_ + reserve_ + 1;
                        return Outcome::memoWanted;
                    }
                    steps = 0;
                    return Outcome::budgetExhausted;
                default:
                    steps = left_ + reserve_;
                    return Outcome::memoryExhausted;
            }
        }
    }

  private:
    template <bool, bool>
    friend class Machine;

    // What a step leaves the loop to do: go on at pc and pos, fail back to the latest choice,
    // or stop.
    enum class Step : std::uint8_t { proceed, fail, matched, noWayLeft, outOfSteps, outOfMemory };

    // The instruction at pc: the table of contents of the matcher.
    [[gnu::always_inline]] Step step() {
        if constexpr (withMemo) {
            // A state met again failed before; resuming a unit loop's record is no new state.
            // A look into the table of keyed states costs steps of its own, so that the count
            // keeps in step with the time.
            const std::uint32_t point = memoPointAt_[pc_];
            if (point != MemoPoints::none && executor_.unitLoopBackAt_ != pc_) {
                std::uint64_t work = 0;
                const bool met = executor_.memo_.seen(point, pos_, slots_, registers_, text_, work);
                if (work != 0 && !charge(work))
                    return Step::outOfSteps;
                if (met)
                    return Step::fail;
            }
        }
        const Instruction& instruction = program_[pc_];
        if (shapes_[pc_] != noShape) {
            if constexpr (withUnitLoops) {
                if (shapes_[pc_] == unitLoopShape) [[unlikely]] {
                    const UnitLoop& loop = unitLoops_[unitLoopAt_[pc_]];
                    return executor_.unitLoopBackAt_ == pc_ ? unitLoopAgain(loop) : unitLoop(loop);
                }
            }
            return repeat();
        }
        switch (instruction.opcode) {
            case Opcode::unit:
            case Opcode::unitClass:
            case Opcode::anyUnit:
                return oneUnit(instruction);
            case Opcode::split:
                return split(instruction);
            case Opcode::jump:
                pc_ = instruction.a;
                return Step::proceed;
            case Opcode::save:
                return save(instruction);
            case Opcode::clearSlots:
                return clearSlots(instruction);
            case Opcode::inputStart:
                return passIf(pos_ == 0);
            case Opcode::inputEnd:
                return passIf(pos_ == length_);
            case Opcode::lineStart:
                return passIf(pos_ == 0 || isLineTerminator(text_[pos_ - 1]));
            case Opcode::lineEnd:
                return passIf(pos_ == length_ || isLineTerminator(text_[pos_]));
            case Opcode::wordBoundary:
                return passIf(atWordBoundary());
            case Opcode::notWordBoundary:
                return passIf(!atWordBoundary());
            case Opcode::backreference:
                return backreference(instruction);
            case Opcode::loopInit:
                return loopInit(instruction);
            case Opcode::loopBranch:
                return loopBranch(instruction);
            case Opcode::loopEnd:
                return loopEnd(instruction);
            case Opcode::lookStart:
                return lookStart();
            case Opcode::lookEnd:
                return lookEnd();
            case Opcode::match:
                return Step::matched;
            case Opcode::dispatch:
                return dispatch(instruction);
        }
        return Step::fail;  // not reached: every opcode has its step
    }

    // Drops records from the top to the latest way to resume, and resumes there.
    [[gnu::always_inline]] Step backtrack() {
        for (;;) {
            if (top_ == 0)
                return Step::noWayLeft;
            Entry& entry = stack_[top_ - 1];
            const std::uint32_t index = entry.head >> kindBits;
            Step next = Step::fail;
            switch (static_cast<EntryKind>(entry.head & kindMask)) {
                case restoreSlot:
                case restoreRegister:
                case runData:  // never on top: each lies below its choice
                    restore(entry);
                    --top_;
                    continue;
                case branch:
                    pc_ = index;
                    pos_ = entry.value;
                    --top_;
                    --choiceCount_;
                    return Step::proceed;
                case enterLoop:
                    return enterLoopAgain(entry, index);
                case greedyRun:
                    next = giveBackFromRun(entry, index);
                    break;
                case lazyRun:
                    next = takeMoreIntoRun(entry, index);
                    break;
                case greedyUnitLoop:
                case lazyUnitLoop:
                    // The loop's own step resumes it, its record still on top: the work done
                    // here would slow every other step.
                    pc_ = index;
                    executor_.unitLoopBackAt_ = index;
                    return Step::proceed;
                case nextAlternative:
                    return nextAlternativeOf(entry, index);
                case barrier:
                    next = leaveFailedLook(entry, index);
                    break;
            }
            if (next != Step::fail)
                return next;
        }
    }

    // The steps of the instructions.

    // An assertion: on past it when it holds.
    [[gnu::always_inline]] Step passIf(bool holds) {
        if (!holds)
            return Step::fail;
        ++pc_;
        return Step::proceed;
    }

    // One unit in the instruction's direction.
    [[gnu::always_inline]] Step oneUnit(const Instruction& instruction) {
        if (instruction.backward) {
            if (pos_ == 0 || !unitMatches(instruction, text_[pos_ - 1]))
                return Step::fail;
            --pos_;
        } else {
            if (pos_ == length_ || !unitMatches(instruction, text_[pos_]))
                return Step::fail;
            ++pos_;
        }
        ++pc_;
        return Step::proceed;
    }

    // Two ways: the first now, the second on failing back.
    [[gnu::always_inline]] Step split(const Instruction& instruction) {
        // A first choice that cannot take the next unit is not worth a record.
        const Instruction& first = program_[instruction.a];
        if (first.opcode == Opcode::unit && !first.backward && shapes_[instruction.a] == noShape &&
            (pos_ == length_ || text_[pos_] != first.a)) {
            pc_ = instruction.b;
            return Step::proceed;
        }
        if (!pushChoice(makeHead(branch, instruction.b), pos_)) [[unlikely]]
            return Step::outOfMemory;
        pc_ = instruction.a;
        return Step::proceed;
    }

    // A group opens or closes here.
    [[gnu::always_inline]] Step save(const Instruction& instruction) {
        if (!setSlot(instruction.a, pos_)) [[unlikely]]
            return Step::outOfMemory;
        ++pc_;
        return Step::proceed;
    }

    // The groups of a quantified body's iteration start unset.
    [[gnu::always_inline]] Step clearSlots(const Instruction& instruction) {
        if (!charge(instruction.b - instruction.a))
            return Step::outOfSteps;
        for (std::uint32_t slot = instruction.a; slot < instruction.b; ++slot)
            if (slots_[slot] != noPosition && !setSlot(slot, noPosition)) [[unlikely]]
                return Step::outOfMemory;
        ++pc_;
        return Step::proceed;
    }

    [[gnu::always_inline]] bool atWordBoundary() const {
        const bool before = pos_ > 0 && isWordUnit(text_[pos_ - 1]);
        const bool after = pos_ < length_ && isWordUnit(text_[pos_]);
        return before != after;
    }

    // The text a group took, again (ignoring case where the instruction says so). It costs the
    // units it compares: a long group that fails at its first unit, or does not fit in what is
    // left of the text, costs no more than a short one.
    [[gnu::always_inline]] Step backreference(const Instruction& instruction) {
        const Position from = slots_[2 * instruction.a];
        const Position to = slots_[2 * instruction.a + 1];
        if (from == noPosition || to == noPosition) {
            ++pc_;
            return Step::proceed;  // a group that took no part matches empty
        }
        const std::size_t size = to - from;
        if (instruction.backward ? pos_ < size : length_ - pos_ < size)
            return Step::fail;
        const std::size_t at = instruction.backward ? pos_ - size : pos_;
        std::size_t same = 0;
        if (instruction.b != 0) {
            while (same < size && sameIgnoringCase(text_[from + same], text_[at + same]))
                ++same;
        } else {
            while (same < size && text_[from + same] == text_[at + same])  // mostly short
                ++same;
        }
        // Charged before anything changes, so that a run cut off here can resume at this step.
        if (!charge(same))
            return Step::outOfSteps;
        if (same < size)
            return Step::fail;
        ++pc_;
        pos_ = instruction.backward ? at : at + size;
        return Step::proceed;
    }

    // A counted loop starts at no iteration.
    [[gnu::always_inline]] Step loopInit(const Instruction& instruction) {
        if (!setRegister(2 * instruction.a, 0)) [[unlikely]]
            return Step::outOfMemory;
        ++pc_;
        return Step::proceed;
    }

    // Another iteration, or on past the loop, in the loop's order of preference.
    [[gnu::always_inline]] Step loopBranch(const Instruction& instruction) {
        const Position count = registers_[2 * instruction.a];
        if (count == instruction.maximum) {
            pc_ = instruction.b;
            return Step::proceed;
        }
        if (count >= instruction.minimum) {
            if (instruction.lazy) {
                if (!pushChoice(makeHead(enterLoop, pc_), pos_)) [[unlikely]]
                    return Step::outOfMemory;
                pc_ = instruction.b;
                return Step::proceed;
            }
            if (!pushChoice(makeHead(branch, instruction.b), pos_)) [[unlikely]]
                return Step::outOfMemory;
        }
        if (!setRegister(2 * instruction.a + 1, pos_)) [[unlikely]]
            return Step::outOfMemory;
        ++pc_;
        return Step::proceed;
    }

    // An iteration ends: it counts, unless it was an empty one that must not be.
    [[gnu::always_inline]] Step loopEnd(const Instruction& instruction) {
        const Position count = registers_[2 * instruction.a];
        // ECMAScript's empty check: an iteration beyond the minimum must consume.
        if (count >= program_[instruction.b].minimum && pos_ == registers_[2 * instruction.a + 1])
            return Step::fail;
        if (!setRegister(2 * instruction.a, count + 1)) [[unlikely]]
            return Step::outOfMemory;
        pc_ = instruction.b;
        return Step::proceed;
    }

    // A lookaround's body begins above a barrier that remembers where it was entered.
    [[gnu::always_inline]] Step lookStart() {
        if (!pushWithData(currentBarrier_, makeHead(barrier, pc_), pos_)) [[unlikely]]
            return Step::outOfMemory;
        currentBarrier_ = static_cast<std::uint32_t>(top_ - 1);
        ++pc_;
        return Step::proceed;
    }

    // A lookaround's body matched: positive, it goes on where it was entered, atomic; negative,
    // it fails.
    [[gnu::always_inline]] Step lookEnd() {
        const std::size_t at = currentBarrier_;
        const Entry barrierEntry = stack_[at];
        const std::size_t floor = at - 1;  // the barrier's data record
        const Instruction& look = program_[barrierEntry.head >> kindBits];
        currentBarrier_ = stack_[floor].value;
        while (choiceCount_ > 0 && choices_[choiceCount_ - 1] >= floor)
            --choiceCount_;
        if (look.negated) {
            // The body matched, so the lookaround fails: undo the body and fail.
            while (top_ > at + 1)
                restore(stack_[--top_]);
            top_ = floor;
            return Step::fail;
        }
        // Atomic: drop the body's choices, keep its restore records.
        std::size_t kept = floor;
        for (std::size_t i = at + 1; i < top_; ++i) {
            const Entry entry = stack_[i];
            const std::uint32_t kind = entry.head & kindMask;
            const std::uint32_t index = entry.head >> kindBits;
            if (kind != restoreSlot && kind != restoreRegister)
                continue;
            std::uint32_t* trail = kind == restoreSlot ? slotTrail_ : registerTrail_;
            if (trail[index] == i)
                trail[index] = static_cast<std::uint32_t>(kept);
            stack_[kept++] = entry;
        }
        top_ = kept;
        pos_ = barrierEntry.value;
        pc_ = look.b;
        return Step::proceed;
    }

    // An alternation that the next unit narrows: its first listed alternative now, the others
    // on failing back.
    [[gnu::always_inline]] Step dispatch(const Instruction& instruction) {
        const DispatchTable::List list = dispatchList(instruction, pos_);
        if (list.begin == list.end)
            return Step::fail;
        if (list.end - list.begin > 1 && !pushWithData(1, makeHead(nextAlternative, pc_), pos_))
            [[unlikely]]
            return Step::outOfMemory;
        pc_ = dispatches_[instruction.a].targets[list.begin];
        return Step::proceed;
    }

    // A single-unit repeat as one scan, leaving one record that gives units back (greedy) or
    // takes more (lazy).
    [[gnu::always_inline]] Step repeat() {
        const Run run = runAt(code_, pc_, shapes_[pc_]);
        const Instruction& unit = program_[run.unit];
        const std::size_t count = scan(unit, pos_, run.lazy ? run.minimum : run.maximum);
        if (!charge(count))
            return Step::outOfSteps;
        if (count < run.minimum)
            return Step::fail;
        std::size_t kept = count;
        // Where the next unit is known, give back until it can match.
        if (!run.lazy && !giveBackToGuard(pos_, kept, run.minimum, guardAfter(run.exit, unit)))
            return Step::fail;
        const std::size_t after = unit.backward ? pos_ - kept : pos_ + kept;
        if (run.lazy ? run.minimum < run.maximum : kept > run.minimum) {
            if (!pushWithData(run.lazy ? run.minimum : kept - run.minimum,
                              makeHead(run.lazy ? lazyRun : greedyRun, pc_), after)) [[unlikely]]
                return Step::outOfMemory;
        }
        pos_ = after;
        pc_ = run.exit;
        return Step::proceed;
    }

    // A loop of one-unit iterations (UnitLoop.h) as one scan, as repeat.
    [[gnu::always_inline]] Step unitLoop(const UnitLoop& loop) {
        const std::size_t most =
            std::min<std::size_t>(loop.lazy ? loop.minimum : loop.maximum, length_ - pos_);
        std::uint64_t work = 0;
        const std::size_t count = loop.scan(text_ + pos_, most, executor_.program_, work);
        if (!charge(work))
            return Step::outOfSteps;
        if (count < loop.minimum)
            return Step::fail;
        std::size_t kept = count;
        // Where the next unit is known, give back until it can match.
        if (!loop.lazy &&
            !giveBackToGuard(pos_, kept, loop.minimum,
                             guardAfter(loop.exit, program_[loop.alternatives[0].unit])))
            return Step::fail;
        const std::size_t after = pos_ + kept;
        if (loop.lazy ? loop.minimum < loop.maximum : kept > loop.minimum) {
            if (!pushWithData(loop.lazy ? kept : kept - loop.minimum,
                              makeHead(loop.lazy ? lazyUnitLoop : greedyUnitLoop, pc_), after))
                [[unlikely]]
                return Step::outOfMemory;
        }
        pos_ = after;
        if (kept == 0) {
            pc_ = loop.exit;
            return Step::proceed;
        }
        return leaveUnitLoop(loop);
    }

    // Failed back into the unit loop, whose record is on top: one iteration fewer when greedy,
    // one more when lazy.
    [[gnu::always_inline]] Step unitLoopAgain(const UnitLoop& loop) {
        executor_.unitLoopBackAt_ = noIndex;
        Entry& entry = stack_[top_ - 1];
        if (!loop.lazy) {
            Position& remaining = stack_[top_ - 2].value;
            // Where the next unit is known, give back until it can match.
            const bool can =
                giveBack(entry, remaining,
                         guardAfter(loop.exit, program_[loop.alternatives[0].unit]), false);
            pos_ = entry.value;
            const std::size_t kept = loop.minimum + std::size_t{remaining};
            if (remaining == 0)
                dropChoiceWithData();
            if (!can)
                return Step::fail;
            if (kept == 0) {
                pc_ = loop.exit;
                return Step::proceed;
            }
            return leaveUnitLoop(loop);
        }
        Position& taken = stack_[top_ - 2].value;
        const std::size_t at = entry.value;
        const std::uint8_t alternative = at < length_
                                             ? loop.alternativeFor(text_[at], executor_.program_)
                                             : UnitLoop::noAlternative;
        if (alternative == UnitLoop::noAlternative) {
            dropChoiceWithData();
            return Step::fail;
        }
        if (!charge(loop.alternatives[alternative].steps)) {
            executor_.unitLoopBackAt_ = pc_;  // as it was, for the step to run again
            return Step::outOfSteps;
        }
        pos_ = at + 1;
        entry.value = static_cast<Position>(pos_);
        if (++taken == loop.maximum)
            dropChoiceWithData();
        return leaveUnitLoop(loop);
    }

    // The groups the loop leaves after its iterations up to pos, at least one: the body's
    // groups unset, then those the last iteration's alternative saves around its unit.
    [[gnu::always_inline]] Step leaveUnitLoop(const UnitLoop& loop) {
        for (std::uint32_t slot = loop.clearBegin; slot < loop.clearEnd; ++slot)
            if (slots_[slot] != noPosition && !setSlot(slot, noPosition)) [[unlikely]]
                return Step::outOfMemory;
        const UnitLoop::Alternative& alternative =
            loop.alternatives[loop.alternativeFor(text_[pos_ - 1], executor_.program_)];
        for (std::uint32_t i = alternative.savesBegin; i < alternative.savesMiddle; ++i)
            if (!setSlot(loop.saves[i], pos_ - 1)) [[unlikely]]
                return Step::outOfMemory;
        for (std::uint32_t i = alternative.savesMiddle; i < alternative.savesEnd; ++i)
            if (!setSlot(loop.saves[i], pos_)) [[unlikely]]
                return Step::outOfMemory;
        pc_ = loop.exit;
        return Step::proceed;
    }

    // The steps of the records, on failing back to them: proceed to resume at pc and pos,
    // fail to go on dropping records.

    // A lazy loop that went on past its body enters it after all.
    [[gnu::always_inline]] Step enterLoopAgain(const Entry& entry, std::uint32_t index) {
        pos_ = entry.value;
        --top_;
        --choiceCount_;
        const Instruction& loop = program_[index];
        if (!setRegister(2 * loop.a + 1, pos_)) [[unlikely]]
            return Step::outOfMemory;
        pc_ = index + 1;
        return Step::proceed;
    }

    // A greedy repeat gives back one unit; where the next unit is known, until it can match.
    [[gnu::always_inline]] Step giveBackFromRun(Entry& entry, std::uint32_t index) {
        const Run run = runAt(code_, index, shapes_[index]);
        const Instruction& unit = program_[run.unit];
        Position& remaining = stack_[top_ - 2].value;
        const bool can = giveBack(entry, remaining, guardAfter(run.exit, unit), unit.backward);
        pos_ = entry.value;
        if (remaining == 0)
            dropChoiceWithData();
        if (!can)
            return Step::fail;
        pc_ = run.exit;
        return Step::proceed;
    }

    // A lazy repeat takes one unit more, where it can.
    [[gnu::always_inline]] Step takeMoreIntoRun(Entry& entry, std::uint32_t index) {
        const Run run = runAt(code_, index, shapes_[index]);
        const Instruction& unit = program_[run.unit];
        Position& taken = stack_[top_ - 2].value;
        const std::size_t at = entry.value;
        const bool can = unit.backward ? at > 0 && unitMatches(unit, text_[at - 1])
                                       : at < length_ && unitMatches(unit, text_[at]);
        if (!can) {
            dropChoiceWithData();
            return Step::fail;
        }
        pos_ = unit.backward ? at - 1 : at + 1;
        entry.value = static_cast<Position>(pos_);
        if (++taken == run.maximum)
            dropChoiceWithData();
        pc_ = run.exit;
        return Step::proceed;
    }

    // The list is the one the dispatch chose: the same unit decides.
    [[gnu::always_inline]] Step nextAlternativeOf(const Entry& entry, std::uint32_t index) {
        const Instruction& instruction = program_[index];
        pos_ = entry.value;
        const DispatchTable::List list = dispatchList(instruction, pos_);
        Position& next = stack_[top_ - 2].value;
        pc_ = dispatches_[instruction.a].targets[list.begin + next];
        if (++next == list.end - list.begin)
            dropChoiceWithData();
        return Step::proceed;
    }

    // The lookaround's body found no way to match: a negative one goes on past it.
    [[gnu::always_inline]] Step leaveFailedLook(const Entry& entry, std::uint32_t index) {
        dropChoiceWithData();
        currentBarrier_ = stack_[top_].value;
        const Instruction& look = program_[index];
        if (!look.negated)
            return Step::fail;
        pos_ = entry.value;
        pc_ = look.b;
        return Step::proceed;
    }

    // The stack and the undo trail.

    [[gnu::always_inline]] bool push(std::uint32_t head, std::size_t value) {
        if (top_ == executor_.capacity_) [[unlikely]] {
            if (!executor_.grow())
                return false;
            stack_ = executor_.stack_.get();
            choices_ = executor_.choices_.get();
        }
        stack_[top_++] = Entry{head, static_cast<Position>(value)};
        return true;
    }
    // A way to resume: its record is also the floor below which older restore records suffice.
    [[gnu::always_inline]] bool pushChoice(std::uint32_t head, std::size_t value) {
        if (!push(head, value))
            return false;
        choices_[choiceCount_++] = static_cast<std::uint32_t>(top_ - 1);
        return true;
    }
    // A choice with its data record below it (a run's, a barrier's or a dispatch's).
    [[gnu::always_inline]] bool pushWithData(std::size_t data, std::uint32_t head,
                                             std::size_t value) {
        return push(makeHead(runData, 0), data) && pushChoice(head, value);
    }
    // Drops the choice on top and its data record.
    [[gnu::always_inline]] void dropChoiceWithData() {
        top_ -= 2;
        --choiceCount_;
    }
    // Writes a slot or register, first recording its old value unless a record made since the
    // latest choice already holds the value every choice would need.
    [[gnu::always_inline]] bool write(Position* values, std::uint32_t* trail, EntryKind kind,
                                      std::uint32_t index, Position value) {
        const std::uint32_t recorded = trail[index];
        const std::size_t floor = choiceCount_ == 0 ? 0 : choices_[choiceCount_ - 1] + 1;
        if (recorded == noIndex || recorded < floor) {
            if (!push(makeHead(kind, index), values[index]))
                return false;
            trail[index] = static_cast<std::uint32_t>(top_ - 1);
        }
        values[index] = value;
        return true;
    }
    [[gnu::always_inline]] bool setSlot(std::uint32_t index, std::size_t value) {
        return write(slots_, slotTrail_, restoreSlot, index, static_cast<Position>(value));
    }
    [[gnu::always_inline]] bool setRegister(std::uint32_t index, std::size_t value) {
        return write(registers_, registerTrail_, restoreRegister, index,
                     static_cast<Position>(value));
    }
    // Applies a restore record being dropped from the top.
    [[gnu::always_inline]] void restore(const Entry& entry) {
        const std::uint32_t index = entry.head >> kindBits;
        if ((entry.head & kindMask) == restoreSlot) {
            slots_[index] = entry.value;
            slotTrail_[index] = noIndex;
        } else if ((entry.head & kindMask) == restoreRegister) {
            registers_[index] = entry.value;
            registerTrail_[index] = noIndex;
        }
    }
    // A charge that fails leaves what is left: a run that goes on with the memo keeps it.
    [[gnu::always_inline]] bool charge(std::uint64_t work) {
        if (work > left_)
            return false;
        left_ -= work;
        return true;
    }

    // Reading the subject.

    [[gnu::always_inline]] bool unitMatches(const Instruction& instruction, char16_t unit) const {
        switch (instruction.opcode) {
            case Opcode::unit:
                return unit == instruction.a;
            case Opcode::unitClass:
                return classes_[instruction.a].contains(unit);
            default:
                return true;
        }
    }
    // How many units from `from` the unit instruction matches in its direction, up to `most`.
    [[gnu::always_inline]] std::size_t scan(const Instruction& instruction, std::size_t from,
                                            std::size_t most) const {
        const std::size_t room = instruction.backward ? from : length_ - from;
        const std::size_t limit = std::min(most, room);
        std::size_t count = 0;
        if (instruction.opcode == Opcode::anyUnit)
            return limit;
        if (instruction.backward) {
            while (count < limit && unitMatches(instruction, text_[from - 1 - count]))
                ++count;
        } else if (instruction.opcode == Opcode::unit) {
            const char16_t unit = static_cast<char16_t>(instruction.a);
            while (count < limit && text_[from + count] == unit)
                ++count;
        } else {
            const UnitClass& unitClass = classes_[instruction.a];
            while (count < limit && unitClass.contains(text_[from + count]))
                ++count;
        }
        return count;
    }
    // The unit a forward run's continuation must match first, past any saves, or -1.
    [[gnu::always_inline]] int guardAfter(std::uint32_t exit, const Instruction& unit) const {
        if (unit.backward)
            return -1;
        while (program_[exit].opcode == Opcode::save)
            ++exit;
        const Instruction& next = program_[exit];
        if (next.opcode != Opcode::unit || next.backward || shapes_[exit] == plusShape)
            return -1;
        return static_cast<int>(next.a);
    }
    // Gives back one unit of those a greedy repeat's record `entry` (ending at its value) may
    // still give back (`remaining`), and where `guard` (guardAfter's) is known, more until it
    // follows; false when it cannot.
    [[gnu::always_inline]] bool giveBack(Entry& entry, Position& remaining, int guard,
                                         bool backward) const {
        bool can = true;
        do {
            entry.value = backward ? entry.value + 1 : entry.value - 1;
            --remaining;
            can = guard < 0 || (entry.value < length_ && text_[entry.value] == guard);
        } while (!can && remaining > 0);
        return can;
    }
    // Gives back units of the `kept` a forward greedy repeat took from `from`, down to
    // `minimum`, until `guard` (guardAfter's unit, or -1 for none) follows; false when it cannot.
    [[gnu::always_inline]] bool giveBackToGuard(std::size_t from, std::size_t& kept,
                                                std::size_t minimum, int guard) const {
        if (guard < 0)
            return true;
        while (kept > minimum && (from + kept >= length_ || text_[from + kept] != guard))
            --kept;
        return from + kept < length_ && text_[from + kept] == guard;
    }
    // The alternatives a dispatch goes on with at `at`.
    [[gnu::always_inline]] DispatchTable::List dispatchList(const Instruction& instruction,
                                                            std::size_t at) const {
        const DispatchTable& table = dispatches_[instruction.a];
        if (instruction.backward ? at == 0 : at == length_)
            return table.otherList;
        return table.listFor(text_[instruction.backward ? at - 1 : at]);
    }

    BacktrackingExecutor& executor_;
    const std::vector<Instruction>& code_;
    const Instruction* const program_;
    const std::uint8_t* const shapes_;
    const UnitLoop* const unitLoops_;
    const std::uint32_t* const unitLoopAt_;
    const std::uint32_t* const memoPointAt_;
    const UnitClass* const classes_;
    const DispatchTable* const dispatches_;
    const char16_t* const text_;
    const std::size_t length_;
    Position* const slots_;
    Position* const registers_;
    std::uint32_t* const slotTrail_;
    std::uint32_t* const registerTrail_;
    // The state.
    Entry* stack_;
    std::uint32_t* choices_;
    std::size_t top_ = 0;
    std::size_t choiceCount_ = 0;
    std::uint32_t currentBarrier_ = noIndex;
    std::uint64_t left_;
    std::uint64_t reserve_;  // a plain run's steps for after the memo is made
    std::uint32_t pc_ = 0;
    std::size_t pos_;
};

// A run is plain until its search has spent stepsBeforeMemo_; then it goes on from where it is
// with the memo, which the search's later runs keep. Where the memo does not fit, the search
// goes on plain.
template <bool withUnitLoops>
BacktrackingExecutor::Outcome BacktrackingExecutor::run(std::u16string_view subject,
                                                        std::size_t begin, std::uint64_t& steps,
                                                        std::size_t& end) {
    if (memo_.active()) [[unlikely]]
        return runMemoized<withUnitLoops>(nullptr, subject, begin, steps, end);
    constexpr std::uint64_t never = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t before = steps;
    const std::uint64_t beforeMemo = std::min(steps, stepsBeforeMemo_);
    Machine<withUnitLoops, false> plain(*this, subject, begin, beforeMemo, steps - beforeMemo);
    for (bool fresh = true;; fresh = false) {
        const Outcome outcome = plain.run(steps, end, fresh);
        if (outcome != Outcome::memoWanted) {
            if (stepsBeforeMemo_ != never)
                stepsBeforeMemo_ -= std::min(stepsBeforeMemo_, before - steps);
            return outcome;
        }
        if (startMemo(subject))
            return runMemoized<withUnitLoops>(&plain, subject, begin, steps, end);
        stepsBeforeMemo_ = never;
        plain.refill(steps);
    }
}

template <bool withUnitLoops>
[[gnu::noinline]] BacktrackingExecutor::Outcome BacktrackingExecutor::runMemoized(
    const Machine<withUnitLoops, false>* from, std::u16string_view subject, std::size_t begin,
    std::uint64_t& steps, std::size_t& end) {
    Machine<withUnitLoops, true> memoized(*this, subject, begin, steps);
    if (from != nullptr)
        memoized.takeOver(*from);
    return memoized.run(steps, end, from == nullptr);
}

}  // namespace regexp::engine
