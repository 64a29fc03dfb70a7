/*
 * Derives a literal that every match must end with and a bound on match length. mayEndWithLiteral
 * looks at the instructions alone, and its true only means the automaton is worth asking.
 * reverseSuffixOf then flattens the automaton into edge rows, has longestMatch bound the length
 * and mark the nodes reached, turns the edges among those nodes around, and walks back from the
 * match one unit at a time. The order matters, since longestMatch fills the marks only when it
 * succeeds. addUnits limits, for both functions, how many values one literal position may take.
 */
#include "regexp/engine/dfa/ReverseSuffixFacts.h"

#include <algorithm>
#include <cstdint>

#include "regexp/engine/dfa/DfaFirstFacts.h"
#include "regexp/engine/program/ProgramWalk.h"
#include "regexp/engine/program/WaysOn.h"

namespace regexp::engine::dfa {
namespace {

// Adds the units the consuming test `test` (with `operand`, the unit or class) takes to
// `variants`; false where they do not fit in it.
bool addUnits(const Program& program, Opcode test, std::uint32_t operand,
              scan::Variants& variants) {
    const auto add = [&](char16_t unit) {
        // A unit already held takes no room, so only distinct units count against the capacity.
        if (variants.contains(unit))
            return true;
        if (variants.count == scan::Variants::capacity)
            return false;
        variants.units[variants.count++] = unit;
        return true;
    };
    if (test == Opcode::unit)
        return add(static_cast<char16_t>(operand));
    if (test != Opcode::unitClass)
        return false;  // any unit
    const UnitClass& unitClass = program.classes[operand];
    // Wide ranges are refused before any listing: last - first equal to the capacity already means
    // one unit too many.
    for (const auto& range : unitClass.highRanges())
        if (range.last - range.first >= scan::Variants::capacity)
            return false;
    for (char16_t unit = 0; unit < 256; ++unit)
        if (unitClass.contains(unit) && !add(unit))
            return false;
    // The counter is wider than a unit, so a range ending at 0xFFFF still ends the loop; a
    // char16_t would wrap to 0.
    for (const auto& range : unitClass.highRanges())
        for (char32_t unit = range.first; unit <= range.last; ++unit)
            if (!add(static_cast<char16_t>(unit)))
                return false;
    return true;
}

// The automaton's ways on as compressed rows, forward and back: each edge consumes a unit or
// nothing.
struct Edges {
    // The edges of node n are entries offsets[n] up to, not including, offsets[n + 1] of the two
    // parallel lists below, so there is one offset more than there are nodes.
    std::vector<std::uint32_t> offsets;
    std::vector<std::uint32_t> targets;
    std::vector<std::uint8_t> consumes;

    template <class Each>
    void forEach(std::uint32_t node, Each&& each) const {
        for (std::uint32_t i = offsets[node]; i < offsets[node + 1]; ++i)
            each(targets[i], consumes[i] != 0);
    }
};

Edges forwardEdges(const Program& program, const UnrolledAutomaton& automaton) {
    Edges edges;
    edges.offsets.reserve(automaton.nodes.size() + 1);
    edges.offsets.push_back(0);
    for (const AutomatonNode& node : automaton.nodes) {
        if (node.kind == AutomatonNode::Kind::consume) {
            edges.targets.push_back(node.next);
            edges.consumes.push_back(1);
        } else {
            // No subject position is passed here, so the edges cannot depend on whether an
            // assertion holds. The length found is therefore an upper bound.
            automaton.forEachWayOn(program, node, [&](std::uint32_t target) {
                edges.targets.push_back(target);
                edges.consumes.push_back(0);
            });
        }
        edges.offsets.push_back(static_cast<std::uint32_t>(edges.targets.size()));
    }
    return edges;
}

// The same edges reversed, among the nodes `kept` marks only.
Edges reversed(const Edges& forward, const std::vector<std::uint8_t>& kept) {
    const std::size_t size = forward.offsets.size() - 1;
    Edges edges;
    edges.offsets.assign(size + 1, 0);
    // Counting one place to the right lets the running sum below give each row's start: with three
    // nodes, two edges into node 0 and one into node 1, the offsets go from 0, 2, 1, 0 to 0, 2, 3,
    // 3.
    for (std::uint32_t node = 0; node < size; ++node)
        if (kept[node])
            forward.forEach(node, [&](std::uint32_t target, bool) { ++edges.offsets[target + 1]; });
    for (std::size_t node = 0; node < size; ++node)
        edges.offsets[node + 1] += edges.offsets[node];
    edges.targets.resize(edges.offsets[size]);
    edges.consumes.resize(edges.offsets[size]);
    // The next free slot of each row; a copy, because the offsets must stay as the row bounds.
    std::vector<std::uint32_t> filled(edges.offsets.begin(), edges.offsets.end() - 1);
    for (std::uint32_t node = 0; node < size; ++node)
        if (kept[node])
            forward.forEach(node, [&](std::uint32_t target, bool consumes) {
                const std::uint32_t slot = filled[target]++;
                edges.targets[slot] = node;
                edges.consumes[slot] = consumes ? 1 : 0;
            });
    return edges;
}

// The most units a match takes, saturated at `cap` + 1, with the nodes reached from the start
// marked in `reached`; none where a cycle is reached (a repeat without a bound).
std::optional<std::size_t> longestMatch(const UnrolledAutomaton& automaton, const Edges& edges,
                                        std::size_t cap, std::vector<std::uint8_t>& reached) {
    // An open node is on the path now being followed, so meeting one again closes a cycle.
    enum : std::uint8_t { unseen, open, done };
    const std::size_t size = automaton.nodes.size();
    std::vector<std::uint8_t> marks(size, unseen);
    constexpr std::int64_t noMatch = -1;  // no way from the node to a match
    std::vector<std::int64_t> longest(size, noMatch);
    const auto saturated = static_cast<std::int64_t>(cap + 1);
    // The depth-first walk keeps its own stack, so a long automaton costs no thread stack. `edge`
    // is the next entry of the node's row to follow.
    struct Frame {
        std::uint32_t node;
        std::uint32_t edge;
    };
    std::vector<Frame> stack{{0, edges.offsets[0]}};
    marks[0] = open;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.edge < edges.offsets[frame.node + 1]) {
            const std::uint32_t target = edges.targets[frame.edge++];
            if (target >= size || marks[target] == done)
                continue;
            // Any cycle reached is refused, even one that consumes nothing or leads to no match.
            if (marks[target] == open)
                return std::nullopt;
            marks[target] = open;
            // The push may move the frames, so `frame` must not be used after it.
            stack.push_back({target, edges.offsets[target]});
            continue;
        }
        const std::uint32_t node = frame.node;
        // Every target is done by now, so their lengths are final. With a cap of 128, a way of 200
        // units is kept as 129, enough for the caller to refuse it.
        std::int64_t best = automaton.nodes[node].kind == AutomatonNode::Kind::match ? 0 : noMatch;
        edges.forEach(node, [&](std::uint32_t target, bool consumes) {
            if (target < size && longest[target] != noMatch)
                best = std::max(best, std::min(saturated, longest[target] + (consumes ? 1 : 0)));
        });
        longest[node] = best;
        marks[node] = done;
        stack.pop_back();
    }
    reached.assign(size, 0);
    for (std::size_t node = 0; node < size; ++node)
        reached[node] = marks[node] == done ? 1 : 0;
    // No match at all gives 0, just as when only the empty match exists; the caller refuses both.
    return longest[0] == noMatch ? 0 : static_cast<std::size_t>(longest[0]);
}

}  // namespace

bool mayEndWithLiteral(const Program& program) {
    const std::size_t size = program.instructions.size();
    if (program.hasLookaround || program.hasBackreferences || program.minimumLength == 0 ||
        size > maximumInstructionsForSuffix)
        return false;
    // The units of every consuming instruction from which the match is reached consuming
    // nothing more: one of them is every match's last.
    scan::Variants last;
    ProgramWalk walk(size);
    for (std::uint32_t at = 0; at < size; ++at) {
        const Instruction& instruction = program.instructions[at];
        if (!consumesOneUnit(instruction) || instruction.backward)
            continue;
        // Starts just after the consuming instruction and follows only ways that consume nothing;
        // reaching the match makes this instruction a possible last one.
        walk.restart(at + 1);
        bool ends = false;
        for (std::uint32_t next = 0; !ends && walk.next(next);) {
            const Instruction& reached = program.instructions[next];
            if (reached.opcode == Opcode::match)
                ends = true;
            else if (!consumesOneUnit(reached) && !pushWaysOn(program, next, walk))
                return false;
        }
        if (ends && !addUnits(program, instruction.opcode, instruction.a, last))
            return false;
    }
    return last.count > 0;
}

std::optional<ReverseSuffix> reverseSuffixOf(const Program& program,
                                             const UnrolledAutomaton& automaton) {
    if (automaton.nodes.empty())
        return std::nullopt;
    const Edges forward = forwardEdges(program, automaton);
    std::vector<std::uint8_t> reached;
    const std::optional<std::size_t> longest =
        longestMatch(automaton, forward, maximumLengthForSuffix, reached);
    if (!longest || *longest == 0 || *longest > maximumLengthForSuffix)
        return std::nullopt;
    // Unreached nodes must stay out: a consumer no match can pass through would add needless
    // variants or stop the literal early.
    const Edges backward = reversed(forward, reached);
    ReverseSuffix suffix;
    suffix.maximumLength = *longest;
    // Level by level back from the match: the nodes the match is reached from consuming
    // nothing, then the consuming nodes that lead there, which take every match's unit at
    // that distance from its end, unless the start is among the former (a shorter match).
    std::vector<std::uint32_t> level;
    for (std::uint32_t node = 0; node < automaton.nodes.size(); ++node)
        if (reached[node] && automaton.nodes[node].kind == AutomatonNode::Kind::match)
            level.push_back(node);
    ProgramWalk walk(automaton.nodes.size());
    // Serves only as a set of the consumers already seen on this level: a source pushed a second
    // time yields nothing from next, so it enters `next` once.
    ProgramWalk consumers(automaton.nodes.size());
    std::vector<std::uint32_t> next;
    while (!level.empty() && suffix.literal.size() < maximumSuffixUnits) {
        walk.restart(level);
        consumers.restart();
        next.clear();
        bool startReached = false;
        for (std::uint32_t node = 0; walk.next(node);) {
            startReached = startReached || node == 0;
            backward.forEach(node, [&](std::uint32_t source, bool consumes) {
                if (!consumes) {
                    walk.push(source);
                } else {
                    consumers.push(source);
                    std::uint32_t first = 0;
                    if (consumers.next(first))
                        next.push_back(first);
                }
            });
        }
        // For a?bc the levels give c, then b; the nodes before b include the start, so the literal
        // stays "bc" and the optional a is left out.
        if (startReached || next.empty())
            break;
        scan::Variants units;
        bool fits = true;
        for (const std::uint32_t node : next) {
            const AutomatonNode& consuming = automaton.nodes[node];
            fits = fits && addUnits(program, consuming.test, consuming.operand, units);
        }
        // The units nearer the end stay valid without this position, so the literal is merely cut
        // short here.
        if (!fits)
            break;
        // Levels come last unit first, hence the insertion in front. Positions are independent:
        // xa|yb gives {x, y} then {a, b}, which also admits "xb", so an occurrence of the literal
        // is not yet a match.
        suffix.literal.insert(suffix.literal.begin(), units);
        level.swap(next);
    }
    if (suffix.literal.empty())
        return std::nullopt;
    return suffix;
}

}  // namespace regexp::engine::dfa
