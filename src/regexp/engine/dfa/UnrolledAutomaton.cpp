// Writes a program out as an UnrolledAutomaton (UnrolledAutomaton.h). Each range of instructions
// is copied by a job, taken from an explicit stack: a counted loop met in a range becomes its
// copies of the body (the minimum, then a loop back for an unbounded maximum or one optional
// copy per count up to a bounded one), each copy a job of its own, so nesting costs no depth
// of the thread's stack.
#include "regexp/engine/dfa/UnrolledAutomaton.h"

#include <new>

#include "regexp/engine/program/ProgramWalk.h"

namespace regexp::engine::dfa {
namespace {

using Kind = AutomatonNode::Kind;

// Copies instructions [low, high) to nodes from `base` on; reaching `high` goes on at `exit`.
struct Job {
    std::uint32_t low;
    std::uint32_t high;
    std::uint32_t base;
    std::uint32_t exit;
};

// One copy of a loop body: the empty check can fail an iteration only when some way through
// it from `entry` reaches `exit` consuming nothing.
struct BodyCopy {
    std::uint32_t entry;
    std::uint32_t exit;
};

class Builder {
  public:
    Builder(const Program& program, UnrolledAutomaton& automaton)
        : program_(program), code_(program.instructions), automaton_(automaton) {}

    bool run() {
        const std::size_t size = code_.size();
        if (size == 0 || size >= UnrolledAutomaton::maximumNodes)
            return false;
        // The node past the program's last instruction fails: no instruction goes there.
        automaton_.nodes.resize(size + 1);
        jobs_.push_back({0, static_cast<std::uint32_t>(size), 0, static_cast<std::uint32_t>(size)});
        while (!jobs_.empty()) {
            const Job job = jobs_.back();
            jobs_.pop_back();
            if (!copy(job))
                return false;
        }
        for (const BodyCopy& body : bodies_) {
            if (reachesWithoutConsuming(body))
                return false;
        }
        return true;
    }

  private:
    bool copy(const Job& job) {
        bool sound = true;
        const auto to = [&](std::uint32_t target) -> std::uint32_t {
            if (target >= job.low && target < job.high)
                return job.base + (target - job.low);
            if (target == job.high)
                return job.exit;
            sound = false;
            return 0;
        };
        for (std::uint32_t pc = job.low; pc < job.high && sound; ++pc) {
            const Instruction& instruction = code_[pc];
            if (instruction.backward)
                return false;
            AutomatonNode node;
            switch (instruction.opcode) {
                case Opcode::unitClass:
                    if (instruction.a >= program_.classes.size())
                        return false;
                    [[fallthrough]];
                case Opcode::unit:
                case Opcode::anyUnit:
                    node = {.kind = Kind::consume,
                            .test = instruction.opcode,
                            .operand = instruction.a,
                            .next = to(pc + 1)};
                    break;
                case Opcode::split:
                    node = {.kind = Kind::split,
                            .first = static_cast<std::uint32_t>(automaton_.splitTargets.size())};
                    automaton_.splitTargets.push_back(to(instruction.a));
                    automaton_.splitTargets.push_back(to(instruction.b));
                    node.last = static_cast<std::uint32_t>(automaton_.splitTargets.size());
                    break;
                case Opcode::jump:
                    node = {.kind = Kind::epsilon, .next = to(instruction.a)};
                    break;
                case Opcode::save:
                case Opcode::clearSlots:
                    node = {.kind = Kind::epsilon, .next = to(pc + 1)};
                    break;
                case Opcode::inputStart:
                case Opcode::inputEnd:
                case Opcode::lineStart:
                case Opcode::lineEnd:
                    automaton_.readsEdges = true;
                    if (instruction.opcode == Opcode::lineStart ||
                        instruction.opcode == Opcode::lineEnd)
                        automaton_.readsLineTerminators = true;
                    node = {
                        .kind = Kind::assertion, .test = instruction.opcode, .next = to(pc + 1)};
                    break;
                case Opcode::wordBoundary:
                case Opcode::notWordBoundary:
                    automaton_.readsWordUnits = true;
                    node = {
                        .kind = Kind::assertion, .test = instruction.opcode, .next = to(pc + 1)};
                    break;
                case Opcode::dispatch: {
                    if (instruction.a >= program_.dispatches.size())
                        return false;
                    const DispatchTable& table = program_.dispatches[instruction.a];
                    auto& targets = automaton_.dispatchTargets;
                    node = {.kind = Kind::dispatch,
                            .operand = instruction.a,
                            .first = static_cast<std::uint32_t>(targets.size())};
                    for (const std::uint32_t target : table.targets)
                        targets.push_back(to(target));
                    node.last = static_cast<std::uint32_t>(targets.size());
                    for (const std::uint32_t target : table.alternatives)
                        targets.push_back(to(target));
                    break;
                }
                case Opcode::match:
                    node = {.kind = Kind::match};
                    break;
                case Opcode::loopInit: {
                    const std::optional<std::uint32_t> entry = unroll(job, pc, to);
                    if (!entry)
                        return false;
                    node = {.kind = Kind::epsilon, .next = *entry};
                    // The loop's own instructions stay failing nodes in this copy: nothing
                    // reaches them, the copies stand in for them.
                    automaton_.nodes[job.base + (pc - job.low)] = node;
                    pc = code_[pc + 1].b - 1;
                    continue;
                }
                default:  // a loop entered past its init, lookaround, backreferences
                    return false;
            }
            automaton_.nodes[job.base + (pc - job.low)] = node;
        }
        return sound;
    }

    // The copies of the counted loop whose loopInit is at `pc`, queued as jobs; their entry.
    template <class To>
    std::optional<std::uint32_t> unroll(const Job& job, std::uint32_t pc, const To& to) {
        if (pc + 1 >= job.high)
            return std::nullopt;
        const Instruction& branch = code_[pc + 1];
        const std::uint32_t loopExit = branch.b;
        if (branch.opcode != Opcode::loopBranch || branch.a != code_[pc].a || loopExit < pc + 3 ||
            loopExit > job.high)
            return std::nullopt;
        const Instruction& end = code_[loopExit - 1];
        if (end.opcode != Opcode::loopEnd || end.a != code_[pc].a || end.b != pc + 1)
            return std::nullopt;
        const std::uint32_t bodyLow = pc + 2;
        const std::uint32_t bodyHigh = loopExit - 1;
        const std::uint64_t bodySize = bodyHigh - bodyLow;
        const bool unbounded = branch.maximum == unboundedCount;
        if (!unbounded && branch.maximum < branch.minimum)
            return std::nullopt;
        const std::uint64_t mandatory = branch.minimum;
        const std::uint64_t optional = unbounded ? 1 : std::uint64_t{branch.maximum} - mandatory;
        const std::uint64_t copies = mandatory + optional;
        const std::uint64_t added = copies * bodySize + optional;
        if (copies == 0 || copies > UnrolledAutomaton::maximumNodes ||
            added > UnrolledAutomaton::maximumNodes - automaton_.nodes.size())
            return std::nullopt;
        const std::uint32_t exitNode = to(loopExit);
        auto& nodes = automaton_.nodes;
        // Copy i: a split that enters or leaves when i >= mandatory, then the body.
        std::vector<std::uint32_t> splits(copies);
        std::vector<std::uint32_t> bases(copies);
        for (std::uint64_t i = 0; i < copies; ++i) {
            if (i >= mandatory) {
                splits[i] = static_cast<std::uint32_t>(nodes.size());
                nodes.emplace_back();
            }
            bases[i] = static_cast<std::uint32_t>(nodes.size());
            nodes.resize(nodes.size() + bodySize);
        }
        std::vector<std::uint32_t> entries(copies);
        for (std::uint64_t i = copies; i-- > 0;) {
            std::uint32_t exit = i + 1 < copies ? entries[i + 1] : exitNode;
            if (unbounded && i + 1 == copies)
                exit = splits[i];  // the loop back
            const std::uint32_t body = bodySize == 0 ? exit : bases[i];
            entries[i] = body;
            if (i >= mandatory) {
                entries[i] = splits[i];
                const auto first = static_cast<std::uint32_t>(automaton_.splitTargets.size());
                automaton_.splitTargets.push_back(branch.lazy ? exitNode : body);
                automaton_.splitTargets.push_back(branch.lazy ? body : exitNode);
                nodes[splits[i]] = {.kind = Kind::split, .first = first, .last = first + 2};
                // Below the minimum no iteration is checked; from it on, one that matches empty
                // fails, which copies do not do: such a body keeps the program off the DFA.
                if (i == mandatory)
                    bodies_.push_back({body, exit});
            }
            jobs_.push_back({bodyLow, bodyHigh, bases[i], exit});
        }
        return entries[0];
    }

    bool reachesWithoutConsuming(const BodyCopy& body) {
        const auto& nodes = automaton_.nodes;
        walk_.cover(nodes.size());
        walk_.restart(body.entry);
        const auto push = [this](std::uint32_t node) { walk_.push(node); };
        for (std::uint32_t at; walk_.next(at);) {
            if (at == body.exit)
                return true;
            automaton_.forEachWayOn(program_, nodes[at], push);  // an assertion may hold
        }
        return false;
    }

    const Program& program_;
    const std::vector<Instruction>& code_;
    UnrolledAutomaton& automaton_;
    std::vector<Job> jobs_;
    std::vector<BodyCopy> bodies_;
    ProgramWalk walk_;  // reachesWithoutConsuming's, kept between its questions
};

}  // namespace

std::optional<UnrolledAutomaton> UnrolledAutomaton::build(const Program& program) {
    if (program.hasBackreferences || program.hasLookaround)
        return std::nullopt;
    try {
        UnrolledAutomaton automaton;
        if (!Builder(program, automaton).run())
            return std::nullopt;
        return automaton;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace regexp::engine::dfa
