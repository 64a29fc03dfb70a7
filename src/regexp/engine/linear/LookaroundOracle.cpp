// The lookaround oracle's passes (LookaroundOracle.h). A pass runs one mirror over the whole
// subject with a thread started at every position: for a lookahead, right to left, so that a
// thread that reaches the mirror's match at p is a way through the body from p to wherever it
// started; for a lookbehind, left to right alike. Only whether a way exists matters, not which
// one has the priority, so two threads at one instruction and position whose registers can no
// longer decide differently are one: the registers of the loops whose range holds the
// instruction, each count reduced to the values its loopBranch and empty check tell apart (all
// counts at or above the minimum of a loop without a maximum act alike) and each iteration's
// start to whether it is the position (the empty check's only question). The registers of a
// loop a thread is not inside are dead: its loopInit resets them before they are read again.
#include "regexp/engine/linear/LookaroundOracle.h"

#include <algorithm>
#include <limits>
#include <new>
#include <optional>

#include "regexp/engine/program/Assertions.h"
#include "regexp/engine/program/ProgramWalk.h"
#include "regexp/engine/program/WaysOn.h"
#include "regexp/engine/scan/StartFinder.h"

namespace regexp::engine::linear {

struct LookaroundFacts {
    struct Loop {
        std::uint32_t minimum = 0;
        std::uint32_t maximum = 0;
        bool bounded = false;
        std::uint64_t values = 1;  // reduced counts it tells apart
    };
    struct Mirror {
        const Program* program = nullptr;
        bool forward = false;
        std::vector<Loop> loops;              // per loop register pair
        std::vector<std::uint64_t> markBase;  // per instruction
        std::vector<std::uint32_t> keyBegin;  // per instruction: its loops in keyLoops, to
        std::vector<std::uint32_t> keyLoops;  // keyBegin[pc + 1]
        std::uint64_t marks = 0;
        // More marks than the memory bound gives: the keys visited at a position are kept in
        // a hash table instead, as many as there are threads.
        bool hashed = false;
        // Where a way through a lookbehind's mirror may begin, for a pass to skip to while no
        // thread lives (null: a lookahead's, or one with lookarounds of its own, which the
        // finder reads as whole lookarounds).
        std::shared_ptr<const StartFinder::Facts> starts;
        // For a lookahead's mirror that cannot match without consuming: the consuming
        // instructions a thread started anywhere may reach first, so that a pass skips the
        // positions whose unit before none of them takes while no thread lives.
        std::vector<std::uint32_t> firstConsumers;
        bool skipsLeftwards = false;
    };
    std::shared_ptr<const SeparatedLookarounds> separated;  // the mirrors' programs
    std::vector<Mirror> mirrors;
    std::size_t marks = 0;  // the most any mirror needs
};

namespace {

using Facts = LookaroundFacts;

// Mirror::firstConsumers: every way from the start, assertions passed as if they held.
void findFirstConsumers(const Program& program, Facts::Mirror& mirror) {
    const auto& code = program.instructions;
    ProgramWalk walk(code.size());
    walk.restart(0);
    mirror.skipsLeftwards = true;
    for (std::uint32_t pc; walk.next(pc);) {
        const Instruction& instruction = code[pc];
        switch (instruction.opcode) {
            case Opcode::unit:
            case Opcode::unitClass:
            case Opcode::anyUnit:
                mirror.firstConsumers.push_back(pc);
                break;
            case Opcode::match:
                mirror.skipsLeftwards = false;  // a way that consumes nothing
                return;
            default:
                if (!pushWaysOn(program, pc, walk))  // an assertion, passed as if it held
                    walk.push(pc + 1);
                break;
        }
    }
}

// The loops whose range [loopBranch, loopEnd] holds each instruction, and their marks. False
// when the mirror is not shaped as the compiler writes loops, reads a lookaround not yet
// computed, or has more register combinations than a 64-bit key tells apart.
bool learnMirror(const Program& program, std::uint32_t index, std::size_t markLimit,
                 Facts::Mirror& mirror) {
    const auto& code = program.instructions;
    const auto size = static_cast<std::uint32_t>(code.size());
    mirror.program = &program;
    mirror.loops.assign(program.loopCount, {});
    std::vector<std::vector<std::uint32_t>> holding(size);
    for (std::uint32_t pc = 0; pc < size; ++pc) {
        const Instruction& instruction = code[pc];
        switch (instruction.opcode) {
            case Opcode::loopInit:
                if (pc + 1 >= size || code[pc + 1].opcode != Opcode::loopBranch ||
                    code[pc + 1].a != instruction.a || instruction.a >= program.loopCount)
                    return false;
                break;
            case Opcode::loopEnd: {
                const std::uint32_t branch = instruction.b;
                if (branch >= pc || code[branch].opcode != Opcode::loopBranch ||
                    code[branch].a != instruction.a || instruction.a >= program.loopCount)
                    return false;
                Facts::Loop& loop = mirror.loops[instruction.a];
                loop.minimum = code[branch].minimum;
                loop.maximum = code[branch].maximum;
                loop.bounded = loop.maximum != unboundedCount;
                loop.values = std::uint64_t{loop.bounded ? loop.maximum : loop.minimum} + 1;
                for (std::uint32_t at = branch; at <= pc; ++at) {
                    // Each loop at least doubles the key's combinations: past this many, the
                    // key would not fit anyway.
                    if (holding[at].size() >= 62)
                        return false;
                    holding[at].push_back(instruction.a);
                }
                break;
            }
            case Opcode::lookStart:
                if (instruction.a <= index || !isSeparatedLookaround(instruction, pc))
                    return false;
                break;
            case Opcode::backreference:
            case Opcode::lookEnd:
                return false;
            default:
                break;
        }
    }
    mirror.markBase.resize(size);
    mirror.keyBegin.assign(1, 0);
    constexpr std::uint64_t keyLimit = std::uint64_t{1} << 62;
    std::uint64_t marks = 0;
    for (std::uint32_t pc = 0; pc < size; ++pc) {
        std::uint64_t combinations = 1;
        for (const std::uint32_t loop : holding[pc]) {
            if (combinations > keyLimit / (2 * mirror.loops[loop].values))
                return false;
            combinations *= 2 * mirror.loops[loop].values;
            mirror.keyLoops.push_back(loop);
        }
        mirror.keyBegin.push_back(static_cast<std::uint32_t>(mirror.keyLoops.size()));
        mirror.markBase[pc] = marks;
        marks += combinations;
        if (marks > keyLimit)
            return false;
    }
    mirror.marks = marks;
    mirror.hashed = marks > markLimit;
    const bool nested = std::any_of(code.begin(), code.end(), [](const Instruction& instruction) {
        return instruction.opcode == Opcode::lookStart;
    });
    if (mirror.forward && !nested)
        mirror.starts = StartFinder::learn(program);
    if (!mirror.forward)
        findFirstConsumers(program, mirror);
    return true;
}

}  // namespace

std::shared_ptr<const LookaroundFacts> LookaroundOracle::learn(
    std::shared_ptr<const SeparatedLookarounds> learnt, std::size_t memoryBytes) {
    auto facts = std::make_shared<Facts>();
    facts->separated = std::move(learnt);
    const SeparatedLookarounds& separated = *facts->separated;
    // The visit marks may take a 64th of the memory bound, as the simulation's may.
    const std::size_t markLimit = std::min<std::size_t>(memoryBytes / 64 / sizeof(std::uint32_t),
                                                        std::numeric_limits<std::uint32_t>::max());
    facts->mirrors.resize(separated.mirrors.size());
    for (std::uint32_t index = 0; index < separated.mirrors.size(); ++index) {
        Facts::Mirror& mirror = facts->mirrors[index];
        mirror.forward = separated.lookarounds[index].behind;
        if (!learnMirror(separated.mirrors[index], index, markLimit, mirror))
            return nullptr;
        if (!mirror.hashed)
            facts->marks = std::max<std::size_t>(facts->marks, mirror.marks);
    }
    return facts;
}

// One pass of one mirror over the subject, with the oracle's lists.
struct LookaroundOracle::Pass {
    const Facts::Mirror& mirror;
    const Program& program;
    LookaroundOracle& oracle;
    std::u16string_view subject;
    std::vector<std::uint64_t>& bits;
    std::size_t width;  // a thread: its pc, then each loop's count and iteration start

    template <bool loops>
    std::uint64_t keyOf(const std::size_t* thread, std::size_t position) const {
        const auto pc = static_cast<std::uint32_t>(thread[0]);
        std::uint64_t key = mirror.markBase[pc];
        if constexpr (!loops)
            return key;
        std::uint64_t radix = 1;
        for (std::uint32_t at = mirror.keyBegin[pc]; at < mirror.keyBegin[pc + 1]; ++at) {
            const std::uint32_t loop = mirror.keyLoops[at];
            const std::size_t count = thread[1 + 2 * loop];
            const std::size_t here = thread[2 + 2 * loop] == position ? 1 : 0;
            key += (2 * count + here) * radix;
            radix *= 2 * mirror.loops[loop].values;
        }
        return key;
    }

    // The unit a consuming instruction at `position` reads, or none at the subject's edge.
    bool unitAt(std::size_t position, char16_t& unit) const {
        if (mirror.forward) {
            if (position >= subject.size())
                return false;
            unit = subject[position];
        } else {
            if (position == 0)
                return false;
            unit = subject[position - 1];
        }
        return true;
    }

    // Whether some way of the mirror may consume `unit` first.
    bool takenFirst(char16_t unit) const {
        return std::any_of(
            mirror.firstConsumers.begin(), mirror.firstConsumers.end(),
            [&](std::uint32_t pc) { return takesUnit(program, program.instructions[pc], unit); });
    }

    // Whether `key` is visited for the first time at this position, which it now is.
    bool firstVisit(std::uint64_t key) {
        if (!mirror.hashed) {
            if (oracle.marks_[key] == oracle.stamp_)
                return false;
            oracle.marks_[key] = oracle.stamp_;
            return true;
        }
        auto& table = oracle.table_;
        if (2 * (oracle.tableCount_ + 1) > table.size()) {
            std::vector<LookaroundOracle::Entry> grown(std::max<std::size_t>(64, 2 * table.size()));
            for (const auto& entry : table) {
                if (entry.stamp != oracle.stamp_)
                    continue;
                std::size_t slot = (entry.key * 0x9E3779B97F4A7C15ull) >> 20 & (grown.size() - 1);
                while (grown[slot].stamp == oracle.stamp_)
                    slot = (slot + 1) & (grown.size() - 1);
                grown[slot] = entry;
            }
            table.swap(grown);
        }
        const std::size_t mask = table.size() - 1;
        for (std::size_t slot = (key * 0x9E3779B97F4A7C15ull) >> 20 & mask;;
             slot = (slot + 1) & mask) {
            if (table[slot].stamp != oracle.stamp_) {
                table[slot] = {key, oracle.stamp_};
                ++oracle.tableCount_;
                return true;
            }
            if (table[slot].key == key)
                return false;
        }
    }

    // Appends the thread to a list: its pc alone in a mirror without loops.
    template <bool loops>
    static void append(std::vector<std::size_t>& list, const std::vector<std::size_t>& thread) {
        if constexpr (loops)
            list.insert(list.end(), thread.begin(), thread.end());
        else
            list.push_back(thread[0]);
    }

    // Follows every way from the threads on the stack at `position`, recording the match there
    // and leaving in `departures` the threads at consuming instructions.
    template <bool loops>
    void close(std::size_t position) {
        auto& stack = oracle.stack_;
        const auto& code = program.instructions;
        auto& thread = oracle.thread_;
        thread.resize(width);
        char16_t unit = 0;
        const bool hasUnit = unitAt(position, unit);
        while (!stack.empty()) {
            if constexpr (loops)
                std::copy(stack.end() - static_cast<std::ptrdiff_t>(width), stack.end(),
                          thread.begin());
            else
                thread[0] = stack.back();
            stack.resize(stack.size() - width);
            while (true) {
                if (!firstVisit(keyOf<loops>(thread.data(), position)))
                    break;
                const auto pc = static_cast<std::uint32_t>(thread[0]);
                const Instruction& instruction = code[pc];
                bool goesOn = true;
                switch (instruction.opcode) {
                    case Opcode::unit:
                    case Opcode::unitClass:
                    case Opcode::anyUnit:
                        if (hasUnit && takesUnit(program, instruction, unit)) {
                            thread[0] = pc + 1;
                            append<loops>(oracle.departures_, thread);
                        }
                        goesOn = false;
                        break;
                    case Opcode::match:
                        bits[position >> 6] |= std::uint64_t{1} << (position & 63);
                        goesOn = false;
                        break;
                    case Opcode::jump:
                        thread[0] = instruction.a;
                        break;
                    case Opcode::split:
                        thread[0] = instruction.b;
                        append<loops>(stack, thread);
                        thread[0] = instruction.a;
                        break;
                    case Opcode::dispatch: {
                        const DispatchTable& table = program.dispatches[instruction.a];
                        const DispatchTable::List list =
                            hasUnit ? table.listFor(unit) : table.otherList;
                        for (std::uint32_t at = list.begin; at < list.end; ++at) {
                            thread[0] = table.targets[at];
                            append<loops>(stack, thread);
                        }
                        goesOn = false;
                        break;
                    }
                    case Opcode::save:
                    case Opcode::clearSlots:
                        ++thread[0];
                        break;
                    case Opcode::lookStart:
                        goesOn = oracle.holds(instruction.a, position) != instruction.negated;
                        ++thread[0];
                        break;
                    case Opcode::loopInit:
                        thread[1 + 2 * instruction.a] = 0;
                        ++thread[0];
                        break;
                    case Opcode::loopBranch: {
                        const Facts::Loop& loop = mirror.loops[instruction.a];
                        const std::size_t count = thread[1 + 2 * instruction.a];
                        if (count >= loop.minimum && (!loop.bounded || count < loop.maximum)) {
                            thread[0] = instruction.b;  // leaving, the other way
                            append<loops>(stack, thread);
                        }
                        if (count < loop.minimum || !loop.bounded || count < loop.maximum) {
                            thread[2 + 2 * instruction.a] = position;
                            thread[0] = pc + 1;
                        } else {
                            thread[0] = instruction.b;
                        }
                        break;
                    }
                    case Opcode::loopEnd: {
                        const Facts::Loop& loop = mirror.loops[instruction.a];
                        std::size_t& count = thread[1 + 2 * instruction.a];
                        if (count >= loop.minimum && thread[2 + 2 * instruction.a] == position) {
                            goesOn = false;  // the empty check
                            break;
                        }
                        count = std::min<std::size_t>(count + 1, loop.values - 1);
                        thread[0] = instruction.b;
                        break;
                    }
                    default:
                        if (isPositionAssertion(instruction.opcode))
                            goesOn = assertionHolds(instruction.opcode, subject, position);
                        else
                            goesOn = false;
                        ++thread[0];
                        break;
                }
                if (!goesOn)
                    break;
            }
        }
    }

    void run() {
        const std::size_t length = subject.size();
        std::vector<std::size_t> fresh(width, unset);
        fresh[0] = 0;
        for (std::uint32_t loop = 0; loop < mirror.loops.size(); ++loop)
            fresh[1 + 2 * loop] = 0;
        auto& arrivals = oracle.arrivals_;
        auto& departures = oracle.departures_;
        arrivals.clear();
        std::optional<StartFinder> finder;
        if (mirror.starts)
            finder.emplace(mirror.starts);
        std::size_t candidate = 0;
        for (std::size_t step = 0; step <= length; ++step) {
            if (finder && arrivals.empty()) {
                // No thread lives: the next is started where a way can begin.
                if (candidate < step)
                    candidate = finder->nextCandidate(subject, step);
                if (candidate == StartFinder::npos)
                    break;
                step = candidate;
            }
            if (mirror.skipsLeftwards && arrivals.empty()) {
                // No thread lives: none started where its first unit is not the one before.
                while (step < length && !takenFirst(subject[length - step - 1]))
                    ++step;
            }
            const std::size_t position = mirror.forward ? step : length - step;
            if (++oracle.stamp_ == 0) {
                std::fill(oracle.marks_.begin(), oracle.marks_.end(), 0);
                for (auto& entry : oracle.table_)
                    entry.stamp = 0;
                oracle.stamp_ = 1;
            }
            oracle.tableCount_ = 0;
            oracle.stack_.swap(arrivals);  // arrivals: the stack close() left empty
            oracle.stack_.insert(oracle.stack_.end(), fresh.begin(), fresh.end());
            departures.clear();
            if (width == 1)
                close<false>(position);
            else
                close<true>(position);
            // The threads at consuming instructions took their unit in close(): they arrive at
            // the next position.
            arrivals.swap(departures);
        }
        arrivals.clear();
        departures.clear();
    }
};

LookaroundOracle::LookaroundOracle(std::shared_ptr<const Facts> facts) : facts_(std::move(facts)) {}

LookaroundOracle::~LookaroundOracle() = default;

void LookaroundOracle::forget() noexcept {
    prepared_ = false;
}

bool LookaroundOracle::prepare(std::u16string_view subject, std::size_t start,
                               std::size_t memoryBytes) {
    if (prepared_ && subject.data() == subjectData_ && subject.size() == subjectLength_ &&
        start > lastStart_) {
        lastStart_ = start;
        return true;
    }
    prepared_ = false;
    const std::size_t count = facts_->mirrors.size();
    const std::size_t words = subject.size() / 64 + 1;
    if (count * words * sizeof(std::uint64_t) + facts_->marks * sizeof(std::uint32_t) > memoryBytes)
        return false;
    bits_.resize(count);
    if (marks_.size() < facts_->marks) {
        marks_.assign(facts_->marks, 0);
        stamp_ = 0;
    }
    // Innermost first: a mirror reads only lookarounds of higher indices.
    for (std::size_t index = count; index-- > 0;) {
        const Facts::Mirror& mirror = facts_->mirrors[index];
        bits_[index].assign(words, 0);
        Pass pass{mirror,  *mirror.program, *this,
                  subject, bits_[index],    1 + 2 * std::size_t{mirror.program->loopCount}};
        pass.run();
    }
    subjectData_ = subject.data();
    subjectLength_ = subject.size();
    lastStart_ = start;
    prepared_ = true;
    return true;
}

}  // namespace regexp::engine::linear
