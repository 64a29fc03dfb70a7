// A program as a plain automaton for the lazy DFA (LazyDfa.h): its counted loops written out as
// copies of their bodies, so a node's future depends on the node alone, never on a counter.
// Captures are dropped (the DFA only finds where a match lies). Built only for programs where
// this is exact: no backreferences or lookaround, and no loop with optional iterations whose
// body can match empty (there the empty check could fail an iteration, which copies do not);
// counted loops must fit within a node bound once written out. Values own their nodes; the
// program's classes and dispatch tables are borrowed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "regexp/engine/program/Program.h"

namespace regexp::engine::dfa {

struct AutomatonNode {
    enum class Kind : std::uint8_t {
        fail,       // no way on
        consume,    // one unit that `test` accepts (unit, unitClass or anyUnit), then `next`
        epsilon,    // `next` at once
        split,      // splitTargets[first, last) in priority order
        assertion,  // `test` (inputStart ... notWordBoundary) must hold; then `next`
        dispatch,   // program.dispatches[table]: its lists' targets at dispatchTargets[first...]
        match,
    };
    Kind kind = Kind::fail;
    Opcode test = Opcode::match;
    std::uint32_t operand = 0;  // consume: the unit or class; dispatch: the table
    std::uint32_t next = 0;
    std::uint32_t first = 0;  // split, dispatch
    std::uint32_t last = 0;   // split; dispatch: where its alternatives begin
};

struct UnrolledAutomaton {
    // More nodes than this and the program keeps the thread simulation alone.
    static constexpr std::size_t maximumNodes = 1 << 15;

    // The automaton for `program`, or none when it is not exact or too big.
    [[nodiscard]] static std::optional<UnrolledAutomaton> build(const Program& program);

    // Calls follow(target) for each node that `node` leads to without consuming a unit (an
    // epsilon's or assertion's next, a split's or dispatch's targets), in priority order; for the
    // other kinds, for none. An assertion is taken as holding.
    template <class Follow>
    void forEachWayOn(const Program& program, const AutomatonNode& node, Follow&& follow) const {
        using Kind = AutomatonNode::Kind;
        switch (node.kind) {
            case Kind::epsilon:
            case Kind::assertion:
                follow(node.next);
                break;
            case Kind::split:
                for (std::uint32_t i = node.first; i < node.last; ++i)
                    follow(splitTargets[i]);
                break;
            case Kind::dispatch: {
                const std::size_t end =
                    node.last + program.dispatches[node.operand].alternatives.size();
                for (std::size_t i = node.first; i < end; ++i)
                    follow(dispatchTargets[i]);
                break;
            }
            default:
                break;
        }
    }

    std::vector<AutomatonNode> nodes;  // execution starts at node 0
    std::vector<std::uint32_t> splitTargets;
    // Per dispatch node: the table's targets, as nodes, then its alternatives, as nodes.
    std::vector<std::uint32_t> dispatchTargets;
    // Which assertions occur, so the DFA keeps only the facts they read.
    bool readsWordUnits = false;        // \b \B
    bool readsLineTerminators = false;  // multi-line ^ $
    bool readsEdges = false;            // ^ $ either way
};

}  // namespace regexp::engine::dfa
