// The linear-time executor's plan (LinearPlan.h): one pass over every edge of the program gives
// each instruction the loop whose body holds it; then each loop's body is searched for a way to
// its end that consumes nothing (only then can the empty check fail an iteration) and for the
// way that is its only empty one, if any, the loop's registers are reduced to the values its
// decisions read, and each instruction gets its marks.
#include "regexp/engine/linear/LinearPlan.h"

#include <algorithm>
#include <deque>
#include <new>
#include <optional>
#include <utility>

#include "regexp/engine/linear/SeparatedLookarounds.h"
#include "regexp/engine/program/ProgramWalk.h"

namespace regexp::engine::linear {
namespace {

// Keys with at most this many register combinations at one instruction always get a dense mark
// each. Bigger ones (a big counted loop) get dense marks too while all marks together stay
// within a 64th of the memory bound, and go to a hash set beyond that: a hash visit costs
// several times a mark's.
constexpr std::uint64_t denseKeyLimit = 64;
constexpr std::uint64_t combinationCap = std::uint64_t{1} << 40;
std::uint64_t combined(std::uint64_t left, std::uint64_t right) {
    return left > combinationCap / right ? combinationCap : left * right;
}
// The nullable-body analysis walks each loop's body; past this much work it assumes the rest
// nullable, which is always safe (it only keeps more threads apart).
constexpr std::uint64_t nullableWorkLimit = 4'000'000;
constexpr std::uint64_t unreachableLength = std::uint64_t{1} << 62;

// Follows every edge from instruction 0, giving each instruction the loop whose body holds it.
// False when the program is not one this executor can run exactly: backreferences, lookaround
// bodies (a separated lookaround is an assertion), a loop entered other than through its
// loopInit, or one instruction in two loop contexts.
bool assignContexts(const Program& program, Plan& plan) {
    const auto& code = program.instructions;
    const std::size_t size = code.size();
    plan.context.assign(size, unknownContext);
    plan.loopAt.assign(size, noLoop);
    plan.loops.clear();
    std::vector<std::uint32_t> pending;
    bool sound = size > 0;
    auto reach = [&](std::uint32_t target, std::uint32_t context, bool fromLoopInit) {
        if (target >= size) {
            sound = false;
            return;
        }
        if (code[target].opcode == Opcode::loopBranch && !fromLoopInit) {
            sound = false;
            return;
        }
        if (plan.context[target] == unknownContext) {
            plan.context[target] = context;
            pending.push_back(target);
        } else if (plan.context[target] != context) {
            sound = false;
        }
    };
    if (sound)
        reach(0, noLoop, false);
    while (sound && !pending.empty()) {
        const std::uint32_t pc = pending.back();
        pending.pop_back();
        const Instruction& instruction = code[pc];
        const std::uint32_t context = plan.context[pc];
        if (instruction.backward) {
            sound = false;
            break;
        }
        switch (instruction.opcode) {
            case Opcode::unitClass:
                if (instruction.a >= program.classes.size())
                    sound = false;
                reach(pc + 1, context, false);
                break;
            case Opcode::save:
                if (instruction.a >= program.slotCount())
                    sound = false;
                reach(pc + 1, context, false);
                break;
            case Opcode::clearSlots:
                if (instruction.a > instruction.b || instruction.b > program.slotCount())
                    sound = false;
                reach(pc + 1, context, false);
                break;
            case Opcode::unit:
            case Opcode::anyUnit:
            case Opcode::inputStart:
            case Opcode::inputEnd:
            case Opcode::lineStart:
            case Opcode::lineEnd:
            case Opcode::wordBoundary:
            case Opcode::notWordBoundary:
                reach(pc + 1, context, false);
                break;
            case Opcode::split:
                reach(instruction.a, context, false);
                reach(instruction.b, context, false);
                break;
            case Opcode::jump:
                reach(instruction.a, context, false);
                break;
            case Opcode::dispatch: {
                if (instruction.a >= program.dispatches.size()) {
                    sound = false;
                    break;
                }
                // Every list's targets are among the alternatives.
                const DispatchTable& table = program.dispatches[instruction.a];
                for (const std::uint32_t target : table.alternatives)
                    reach(target, context, false);
                for (const std::uint32_t target : table.targets)
                    if (target >= size)
                        sound = false;
                break;
            }
            case Opcode::loopInit:
                if (instruction.a >= program.loopCount || pc + 1 >= size ||
                    code[pc + 1].opcode != Opcode::loopBranch || code[pc + 1].a != instruction.a) {
                    sound = false;
                    break;
                }
                reach(pc + 1, context, true);
                break;
            case Opcode::loopBranch: {
                if (instruction.a >= program.loopCount ||
                    instruction.minimum > instruction.maximum) {
                    sound = false;
                    break;
                }
                // Loops are made in the order they are reached: parents before children.
                const auto index = static_cast<std::uint32_t>(plan.loops.size());
                plan.loopAt[pc] = index;
                Plan::Loop& loop = plan.loops.emplace_back();
                loop.branchPc = pc;
                loop.parent = context;
                loop.minimum = instruction.minimum;
                loop.maximum = instruction.maximum;
                loop.bounded = instruction.maximum != unboundedCount;
                reach(pc + 1, index, false);
                reach(instruction.b, context, false);
                break;
            }
            case Opcode::loopEnd:
                // Only the loop's own body may end its iteration, and only back at its branch.
                if (context == noLoop || plan.loops[context].branchPc != instruction.b ||
                    code[instruction.b].a != instruction.a)
                    sound = false;
                plan.loopAt[pc] = context;
                break;
            case Opcode::match:
                break;
            case Opcode::lookStart:
                // A lookaround whose body was cut out (SeparatedLookarounds.h) is an assertion
                // the oracle answers; a whole one is not the simulation's.
                if (!isSeparatedLookaround(instruction, pc))
                    sound = false;
                reach(pc + 1, context, false);
                break;
            case Opcode::backreference:
            case Opcode::lookEnd:
                sound = false;
                break;
        }
    }
    for (std::uint32_t pc = 0; sound && pc + 1 < size; ++pc) {
        if (code[pc].opcode == Opcode::loopInit)
            plan.loopAt[pc] = plan.loopAt[pc + 1];
    }
    return sound;
}

// The fewest units a way from `starts` to loop `index`'s loopEnd consumes, found breadth first
// (consuming edges weigh one): unreachableLength when no way gets there, none past the work
// limit. Under-estimates (assertions pass, inner loops may exit at once). The instructions
// reached are marked `visit` in `seen`, with their lengths in `distance`; `work` counts across
// calls.
std::optional<std::uint64_t> shortestWay(const Program& program, const Plan& plan,
                                         std::uint32_t index,
                                         const std::vector<std::uint32_t>& starts,
                                         std::vector<std::uint32_t>& seen, std::uint32_t visit,
                                         std::vector<std::uint64_t>& distance,
                                         std::uint64_t& work) {
    const auto& code = program.instructions;
    std::deque<std::pair<std::uint32_t, std::uint64_t>> pending;
    auto reach = [&](std::uint32_t pc, std::uint64_t length, bool consumed) {
        if (seen[pc] == visit && distance[pc] <= length)
            return;
        seen[pc] = visit;
        distance[pc] = length;
        if (consumed)
            pending.emplace_back(pc, length);
        else
            pending.emplace_front(pc, length);
    };
    for (const std::uint32_t start : starts)
        reach(start, 0, false);
    while (!pending.empty()) {
        const auto [pc, length] = pending.front();
        pending.pop_front();
        if (distance[pc] < length)
            continue;
        if (++work > nullableWorkLimit)
            return std::nullopt;
        const Instruction& instruction = code[pc];
        switch (instruction.opcode) {
            case Opcode::unit:
            case Opcode::unitClass:
            case Opcode::anyUnit:
                reach(pc + 1, length + 1, true);
                break;
            case Opcode::match:
                break;
            case Opcode::split:
                reach(instruction.a, length, false);
                reach(instruction.b, length, false);
                break;
            case Opcode::loopBranch:
                reach(pc + 1, length, false);
                reach(instruction.b, length, false);
                break;
            case Opcode::jump:
                reach(instruction.a, length, false);
                break;
            case Opcode::dispatch:
                for (const std::uint32_t target : program.dispatches[instruction.a].alternatives)
                    reach(target, length, false);
                break;
            case Opcode::loopEnd:
                if (plan.loopAt[pc] == index)
                    return length;
                reach(instruction.b, length, false);
                break;
            default:
                reach(pc + 1, length, false);
                break;
        }
    }
    return unreachableLength;
}

// How few units an iteration of each loop consumes: the shortest way through its body to its
// loopEnd. A way of none means the empty check can fail an iteration. Under-estimating is
// always safe: it only keeps more threads apart and prunes fewer. A body that cannot end at all
// takes more units than any subject has.
void measureBodies(const Program& program, Plan& plan) {
    std::vector<std::uint32_t> seen(program.instructions.size(), noLoop);
    std::vector<std::uint64_t> distance(program.instructions.size(), 0);
    std::uint64_t work = 0;
    for (std::uint32_t index = 0; index < plan.loops.size(); ++index) {
        Plan::Loop& loop = plan.loops[index];
        loop.nullableBody = true;
        loop.bodyMinimumLength = 0;
        if (loop.branchPc == noLoop || work > nullableWorkLimit)
            continue;
        const std::optional<std::uint64_t> shortest =
            shortestWay(program, plan, index, {loop.branchPc + 1}, seen, index, distance, work);
        if (!shortest)
            continue;
        loop.bodyMinimumLength = *shortest;
        loop.nullableBody = *shortest == 0;
    }
}

// How a search for a way that consumes nothing answers where it cannot tell: `possibly` takes
// every assertion to pass and every inner loop to be left or entered, and answers yes past the
// work limit; `certainly` takes no assertion, leaves an inner loop only where its minimum is 0,
// never goes through an inner body, and answers no past the limit.
enum class Estimate { possibly, certainly };

// Whether there is a way from `from` to the loop's end that consumes nothing.
bool reachesEndUnconsumed(const Program& program, const Plan& plan, std::uint32_t index,
                          std::uint32_t from, ProgramWalk& walk, std::uint64_t& work,
                          Estimate estimate = Estimate::possibly) {
    const bool certainly = estimate == Estimate::certainly;
    const auto& code = program.instructions;
    walk.restart(from);
    for (std::uint32_t pc; walk.next(pc);) {
        if (++work > nullableWorkLimit)
            return !certainly;  // unknown: assume the worst
        const Instruction& instruction = code[pc];
        switch (instruction.opcode) {
            case Opcode::unit:
            case Opcode::unitClass:
            case Opcode::anyUnit:
            case Opcode::match:
                break;
            case Opcode::split:
                walk.push(instruction.a);
                walk.push(instruction.b);
                break;
            case Opcode::loopBranch:
                if (!certainly)
                    walk.push(pc + 1);
                if (!certainly || plan.loops[plan.loopAt[pc]].minimum == 0)
                    walk.push(instruction.b);
                break;
            case Opcode::jump:
                walk.push(instruction.a);
                break;
            case Opcode::dispatch:
                for (const std::uint32_t target : program.dispatches[instruction.a].alternatives)
                    walk.push(target);
                break;
            case Opcode::loopEnd:
                if (plan.loopAt[pc] == index)
                    return true;
                if (!certainly)
                    walk.push(instruction.b);
                break;
            case Opcode::inputStart:
            case Opcode::inputEnd:
            case Opcode::lineStart:
            case Opcode::lineEnd:
            case Opcode::wordBoundary:
            case Opcode::notWordBoundary:
            case Opcode::lookStart:  // a separated lookaround: an assertion too
                if (!certainly)
                    walk.push(pc + 1);
                break;
            default:
                walk.push(pc + 1);
                break;
        }
    }
    return false;
}

// Whether the way through the loop's body that takes the first (or the last) choice at every
// split reaches its loopEnd consuming nothing while every other choice must consume before the
// end. An inner loop on that way must be left at once: lazy and without a minimum for the first
// choice, greedy and without a minimum for the last. The last way may meet no assertion (an
// empty iteration there skips to the minimum wherever it happens); the first may.
bool hasOnlyEmptyWayAt(const Program& program, const Plan& plan, std::uint32_t index, bool firstWay,
                       ProgramWalk& walk, std::uint64_t& work, bool& asserts,
                       std::uint32_t& onlyOther, bool& onlyLazyStar,
                       std::vector<std::uint32_t>& otherStarts) {
    asserts = false;
    otherStarts.clear();
    onlyOther = noLoop;
    std::uint32_t lastOther = noLoop;
    std::size_t others = 0;
    bool lazyStar = false;  // the last other choice enters a lazy loop without a maximum
    onlyLazyStar = false;
    const auto& code = program.instructions;
    std::uint32_t pc = plan.loops[index].branchPc + 1;
    for (std::size_t steps = 0; steps < code.size() && work <= nullableWorkLimit; ++steps) {
        ++work;
        const Instruction& instruction = code[pc];
        std::uint32_t other = noLoop;  // the choice the way does not take
        switch (instruction.opcode) {
            case Opcode::loopEnd:
                if (others == 1)
                    onlyOther = lastOther;
                onlyLazyStar = firstWay && !asserts && others == 1 && lazyStar;
                return plan.loopAt[pc] == index;
            case Opcode::split:
                other = firstWay ? instruction.b : instruction.a;
                // A star's split (split, body, jump back to it) when it enters right after.
                lazyStar = firstWay && instruction.b == pc + 1 && instruction.a > 0 &&
                           code[instruction.a - 1].opcode == Opcode::jump &&
                           code[instruction.a - 1].a == pc;
                pc = firstWay ? instruction.a : instruction.b;
                break;
            case Opcode::loopBranch:
                if (instruction.lazy != firstWay || plan.loops[plan.loopAt[pc]].minimum > 0)
                    return false;
                lazyStar = firstWay && instruction.maximum == unboundedCount;
                other = pc + 1;
                pc = instruction.b;
                break;
            case Opcode::jump:
                pc = instruction.a;
                break;
            case Opcode::save:
            case Opcode::clearSlots:
            case Opcode::loopInit:
                ++pc;
                break;
            case Opcode::inputStart:
            case Opcode::inputEnd:
            case Opcode::lineStart:
            case Opcode::lineEnd:
            case Opcode::wordBoundary:
            case Opcode::notWordBoundary:
                if (!firstWay)
                    return false;
                asserts = true;
                ++pc;
                break;
            default:
                return false;  // consumes, or a dispatch
        }
        if (other != noLoop) {
            ++others;
            lastOther = other;
            otherStarts.push_back(other);
            if (reachesEndUnconsumed(program, plan, index, other, walk, work))
                return false;
        }
    }
    return false;
}

// Finds the loops whose body's last or first way is its only empty one (Plan::Loop's emptyLast
// and emptyFirst), and those whose counts below the minimum may share keys (sharesOwedCounts).
// The fewest units a way from `starts` to the loop's loopEnd consumes (shortestWay), at least 1
// when every such way must consume; 1 past the work limit or when none gets there.
std::uint64_t shortestWayToEnd(const Program& program, const Plan& plan, std::uint32_t index,
                               const std::vector<std::uint32_t>& starts,
                               std::vector<std::uint32_t>& seen, std::uint32_t visit,
                               std::vector<std::uint64_t>& distance, std::uint64_t& work) {
    const std::optional<std::uint64_t> shortest =
        shortestWay(program, plan, index, starts, seen, visit, distance, work);
    if (!shortest || *shortest == unreachableLength)
        return 1;
    return std::max<std::uint64_t>(*shortest, 1);
}

// `onlyOthers` receives, per loop, where the only other choice of an emptyFirstFree body's
// first way begins (noLoop where there is none or more than one).
void findEmptyEndedBodies(const Program& program, Plan& plan,
                          std::vector<std::uint32_t>& onlyOthers) {
    onlyOthers.assign(plan.loops.size(), noLoop);
    std::vector<std::uint32_t> otherStarts;
    std::vector<std::uint32_t> measured(program.instructions.size(), 0);
    std::vector<std::uint64_t> distance(program.instructions.size(), 0);
    std::uint32_t measure = 0;
    ProgramWalk walk(program.instructions.size());
    std::uint64_t work = 0;
    for (std::uint32_t index = 0; index < plan.loops.size(); ++index) {
        Plan::Loop& loop = plan.loops[index];
        loop.emptyLast = false;
        loop.emptyFirst = false;
        loop.emptyFirstStar = false;
        loop.emptyFirstFree = false;
        loop.sharesOwedCounts = false;
        if (loop.branchPc == noLoop || !loop.nullableBody || loop.minimum < 2)
            continue;
        bool asserts = false;
        std::uint32_t onlyOther = noLoop;
        bool onlyLazyStar = false;
        loop.emptyLast = hasOnlyEmptyWayAt(program, plan, index, false, walk, work, asserts,
                                           onlyOther, onlyLazyStar, otherStarts) &&
                         work <= nullableWorkLimit;
        if (!loop.emptyLast) {
            loop.emptyFirst = hasOnlyEmptyWayAt(program, plan, index, true, walk, work, asserts,
                                                onlyOther, onlyLazyStar, otherStarts) &&
                              work <= nullableWorkLimit;
            loop.emptyFirstFree = loop.emptyFirst && !asserts;
            if (loop.emptyFirstFree)
                onlyOthers[index] = onlyOther;
            loop.emptyFirstStar = loop.emptyFirst && onlyLazyStar;
            if (loop.emptyFirst)
                loop.consumingMinimumLength = shortestWayToEnd(program, plan, index, otherStarts,
                                                               measured, ++measure, distance, work);
        }
        loop.sharesOwedCounts =
            loop.emptyFirst ||
            (!loop.emptyLast && reachesEndUnconsumed(program, plan, index, loop.branchPc + 1, walk,
                                                     work, Estimate::certainly));
    }
}

// Plan::straightToLoopEnd for every instruction, and Loop::otherWaysOneLength. Each
// instruction's way is followed once: the lengths found are kept for the ways that join it.
void findStraightWaysToLoopEnd(const Program& program, Plan& plan,
                               const std::vector<std::uint32_t>& onlyOthers) {
    const auto& code = program.instructions;
    constexpr std::uint32_t unresolved = noLoop;
    constexpr std::uint32_t noLength = noLoop - 1;
    auto consumes = [&code](std::uint32_t pc) { return consumesOneUnit(code[pc]); };
    // What a way may pass without a choice: captures and assertions (which hold or fail alike
    // for every thread at one position).
    auto passes = [&code](std::uint32_t pc) {
        const Opcode opcode = code[pc].opcode;
        return opcode == Opcode::save || opcode == Opcode::clearSlots ||
               isPositionAssertion(opcode);
    };
    // Units consumed from an instruction to its loop's loopEnd along a way without a choice.
    std::vector<std::uint32_t> length(code.size(), unresolved);
    std::vector<std::uint32_t> chain;
    auto lengthFrom = [&](std::uint32_t pc) {
        chain.clear();
        std::uint32_t result = noLength;
        for (std::uint32_t at = pc;;) {
            if (length[at] != unresolved) {
                result = length[at];
                break;
            }
            const Instruction& instruction = code[at];
            if (instruction.opcode == Opcode::loopEnd) {
                result = 0;
                break;
            }
            if (chain.size() > code.size() ||
                !(consumes(at) || passes(at) || instruction.opcode == Opcode::jump))
                break;
            chain.push_back(at);
            at = instruction.opcode == Opcode::jump ? instruction.a : at + 1;
        }
        for (std::size_t index = chain.size(); index-- > 0;) {
            if (result != noLength && consumes(chain[index]))
                ++result;
            length[chain[index]] = result;
        }
        return result;
    };
    plan.straightToLoopEnd.assign(code.size(), false);
    for (std::uint32_t pc = 0; pc < code.size(); ++pc) {
        const std::uint32_t context = plan.context[pc];
        if (context != noLoop && context != unknownContext && plan.loops[context].emptyFirstFree &&
            consumes(pc))
            plan.straightToLoopEnd[pc] = lengthFrom(pc) != noLength;
    }
    // The ways from the only other choice: splits, jumps, captures and assertions up to their
    // first units, then each of the same length straight to the loopEnd.
    ProgramWalk walk(code.size());
    for (std::uint32_t index = 0; index < plan.loops.size(); ++index) {
        Plan::Loop& loop = plan.loops[index];
        loop.otherWaysOneLength = false;
        if (onlyOthers[index] == noLoop)
            continue;
        walk.restart(onlyOthers[index]);
        std::uint32_t wayLength = unresolved;
        bool alike = true;
        for (std::uint32_t pc; alike && walk.next(pc);) {
            const Instruction& instruction = code[pc];
            if (consumes(pc)) {
                const std::uint32_t found = lengthFrom(pc);
                alike = found != noLength && (wayLength == unresolved || found == wayLength);
                wayLength = found;
            } else if (instruction.opcode == Opcode::split) {
                walk.push(instruction.b);
                walk.push(instruction.a);
            } else if (instruction.opcode == Opcode::jump) {
                walk.push(instruction.a);
            } else if (passes(pc)) {
                walk.push(pc + 1);
            } else {
                alike = false;
            }
        }
        loop.otherWaysOneLength = alike && wayLength != unresolved;
    }
}

// Whether the loop's loopInit can be reached again once the loop is left (a repeat written
// with splits and jumps around it, which the plan does not count as a loop).
bool entersAgain(const Program& program, const Plan::Loop& loop, std::vector<bool>& seen,
                 std::uint64_t& work) {
    const auto& code = program.instructions;
    const std::uint32_t init = loop.branchPc - 1;
    seen.assign(code.size(), false);
    std::vector<std::uint32_t> pending{code[loop.branchPc].b};
    while (!pending.empty()) {
        const std::uint32_t pc = pending.back();
        pending.pop_back();
        if (pc == init || ++work > nullableWorkLimit)
            return true;
        if (seen[pc])
            continue;
        seen[pc] = true;
        const Instruction& instruction = code[pc];
        switch (instruction.opcode) {
            case Opcode::match:
                break;
            case Opcode::split:
                pending.push_back(instruction.a);
                pending.push_back(instruction.b);
                break;
            case Opcode::loopBranch:
                pending.push_back(pc + 1);
                pending.push_back(instruction.b);
                break;
            case Opcode::jump:
            case Opcode::loopEnd:
                pending.push_back(instruction.opcode == Opcode::jump ? instruction.a
                                                                     : instruction.b);
                break;
            case Opcode::dispatch:
                for (const std::uint32_t target : program.dispatches[instruction.a].alternatives)
                    pending.push_back(target);
                break;
            default:
                pending.push_back(pc + 1);
                break;
        }
    }
    return false;
}

// Finds the loops outside every other loop, never entered twice by a thread, whose leaving
// reaches the match through splits, jumps and capture instructions only.
void findLoopsExitingToMatch(const Program& program, Plan& plan) {
    const auto& code = program.instructions;
    ProgramWalk walk(code.size());
    std::vector<bool> seen;
    std::uint64_t work = 0;
    for (Plan::Loop& loop : plan.loops) {
        loop.exitMatches = false;
        if (loop.branchPc == noLoop || loop.parent != noLoop)
            continue;
        walk.restart(code[loop.branchPc].b);
        for (std::uint32_t pc; !loop.exitMatches && walk.next(pc);) {
            const Instruction& instruction = code[pc];
            switch (instruction.opcode) {
                case Opcode::match:
                    loop.exitMatches = true;
                    break;
                case Opcode::split:
                    walk.push(instruction.b);
                    walk.push(instruction.a);
                    break;
                case Opcode::jump:
                    walk.push(instruction.a);
                    break;
                case Opcode::save:
                case Opcode::clearSlots:
                    walk.push(pc + 1);
                    break;
                default:
                    break;
            }
        }
        if (loop.exitMatches && entersAgain(program, loop, seen, work))
            loop.exitMatches = false;
    }
}

// What each loop keeps and which of its values the dedup key must tell apart.
void reduceRegisters(const Program& program, Plan& plan) {
    std::uint32_t nextRegister = static_cast<std::uint32_t>(program.slotCount());
    for (Plan::Loop& loop : plan.loops) {
        // An iteration that begins with count >= minimum can only exist below the maximum.
        loop.checksEmpty = loop.nullableBody && loop.maximum > loop.minimum;
        if (loop.bounded) {
            loop.branchCountValues = std::uint64_t{loop.maximum} + 1;
            loop.bodyCountValues = loop.maximum;  // 0 .. maximum - 1 inside the body
        } else {
            // Beyond the minimum every count decides alike, so the count saturates there.
            // Inside the body, what the next loopBranch sees is the count plus one; the empty
            // check asks count >= minimum as well.
            loop.branchCountValues = std::uint64_t{loop.minimum} + 1;
            loop.bodyCountValues = loop.checksEmpty ? std::uint64_t{loop.minimum} + 1
                                                    : std::max<std::uint64_t>(loop.minimum, 1);
        }
        if (loop.branchCountValues > 1)
            loop.countRegister = nextRegister++;
        if (loop.checksEmpty || loop.emptyLast || loop.emptyFirst)
            loop.startRegister = nextRegister++;
        // Parents come before their children.
        std::uint32_t ancestor = loop.parent;
        loop.keyedAncestor = noLoop;
        std::uint64_t inherited = 1;
        if (ancestor != noLoop) {
            const Plan::Loop& parent = plan.loops[ancestor];
            loop.keyedAncestor = parent.bodyKeyed() ? ancestor : parent.keyedAncestor;
            inherited = parent.contextCombinations;
        }
        const std::uint64_t own = loop.bodyCountValues * (loop.checksEmpty ? 2 : 1);
        loop.contextCombinations = combined(inherited, own);
        loop.dominant = noLoop;
        loop.contextWithoutDominant = loop.contextCombinations;
        if (ancestor != noLoop && plan.loops[ancestor].dominant != noLoop) {
            loop.dominant = plan.loops[ancestor].dominant;
            loop.contextWithoutDominant =
                combined(plan.loops[ancestor].contextWithoutDominant, own);
        } else if (loop.exitMatches && loop.bodyCountValues > 1) {
            loop.dominant = static_cast<std::uint32_t>(&loop - plan.loops.data());
            loop.contextWithoutDominant = loop.checksEmpty ? 2 : 1;
        }
    }
    plan.stride = nextRegister;
}

void assignKeys(const Program& program, Plan& plan, std::size_t memoryBytes) {
    const auto& code = program.instructions;
    plan.keys.assign(code.size(), {});
    std::vector<std::uint64_t> combinationsAt(code.size(), 1);
    std::uint64_t nextMark = 0;
    for (std::uint32_t pc = 0; pc < code.size(); ++pc) {
        Plan::PcKey& key = plan.keys[pc];
        const std::uint32_t context = plan.context[pc];
        std::uint64_t combinations = 1;
        if (context != noLoop && context != unknownContext) {
            const Plan::Loop& loop = plan.loops[context];
            key.bodyLoop = loop.bodyKeyed() ? context : loop.keyedAncestor;
            if (key.bodyLoop != noLoop)
                combinations = plan.loops[key.bodyLoop].contextCombinations;
        }
        if (code[pc].opcode == Opcode::loopBranch && context != unknownContext) {
            const Plan::Loop& loop = plan.loops[plan.loopAt[pc]];
            if (loop.branchCountValues > 1) {
                key.branchLoop = plan.loopAt[pc];
                combinations = combined(combinations, loop.branchCountValues);
            }
        }
        if (combinations > denseKeyLimit)
            plan.hasBigKeys = true;
        if (key.branchLoop != noLoop && plan.loops[key.branchLoop].exitMatches) {
            // A loop outside every other: no body loop holds its loopBranch.
            key.comparesCount = true;
            combinations = 1;
        } else if (key.bodyLoop != noLoop && plan.loops[key.bodyLoop].dominant != noLoop) {
            key.comparesCount = true;
            combinations = plan.loops[key.bodyLoop].contextWithoutDominant;
            if (key.branchLoop != noLoop)
                combinations = combined(combinations, plan.loops[key.branchLoop].branchCountValues);
        }
        if (key.comparesCount)
            plan.hasDominantKeys = true;
        combinationsAt[pc] = combinations;
        if (combinations <= denseKeyLimit) {
            key.kind = combinations == 1 ? Plan::KeyKind::plain : Plan::KeyKind::dense;
            key.denseBase = static_cast<std::uint32_t>(nextMark);
            nextMark += combinations;
        }
    }
    const std::uint64_t markBudget =
        std::max<std::uint64_t>(nextMark, memoryBytes / 64 / sizeof(std::uint32_t));
    for (std::uint32_t pc = 0; pc < code.size(); ++pc) {
        Plan::PcKey& key = plan.keys[pc];
        if (combinationsAt[pc] <= denseKeyLimit)
            continue;
        if (nextMark + combinationsAt[pc] <=
            std::min<std::uint64_t>(markBudget, std::numeric_limits<std::uint32_t>::max())) {
            key.kind = Plan::KeyKind::dense;
            key.denseBase = static_cast<std::uint32_t>(nextMark);
            nextMark += combinationsAt[pc];
        } else {
            key.kind = Plan::KeyKind::hashed;
        }
    }
    plan.denseMarks = nextMark;
}

}  // namespace

std::unique_ptr<const Plan> makePlan(const Program& program, const PlanOptions& options) noexcept {
    if (program.hasBackreferences)
        return nullptr;
    if (program.instructions.size() >= unknownContext)
        return nullptr;
    try {
        auto plan = std::make_unique<Plan>();
        if (!assignContexts(program, *plan))
            return nullptr;
        if (options.relaxLoops) {
            for (Plan::Loop& loop : plan->loops) {
                loop.minimum = 0;
                loop.maximum = unboundedCount;
                loop.bounded = false;
            }
        }
        measureBodies(program, *plan);
        std::vector<std::uint32_t> onlyOthers;
        findEmptyEndedBodies(program, *plan, onlyOthers);
        findStraightWaysToLoopEnd(program, *plan, onlyOthers);
        findLoopsExitingToMatch(program, *plan);
        reduceRegisters(program, *plan);
        assignKeys(program, *plan, options.memoryBytes);
        return plan;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace regexp::engine::linear
