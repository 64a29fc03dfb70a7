// A source pattern as the dialect's grammar reads it: a tree of nodes held in one flat array,
// which every route reads (the PCRE2 translator, the routing decision, our compiler). The
// parser (Parser.h) builds it; the caller owns it; it is plain data with no references into the
// source text. Nesting may be arbitrarily deep, so code that walks the tree must not recurse
// per level: use an explicit stack. Every node's children come before it in `nodes` (the root
// is the last node), so a loop over the indices in order visits children before parents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "regexp/dialect/CodeUnitSet.h"

namespace regexp::dialect {

using NodeIndex = std::uint32_t;

enum class NodeKind : std::uint8_t {
    empty,              // matches the empty string: an empty alternative or an empty group body
    character,          // the code unit `unit`; under ignore-case, any unit that folds like it
    characterSet,       // one unit of sets[setIndex] (`.`, classes and class escapes)
    lineStart,          // `^`: start of input, or with multi-line also after a line terminator
    lineEnd,            // `$`: end of input, or with multi-line also before a line terminator
    wordBoundary,       // `\b`
    notWordBoundary,    // `\B`
    backreference,      // `\n` or `\k<name>`: the text of group `group` (empty while unset)
    sequence,           // children, one after the other
    alternation,        // children, tried in order
    capturingGroup,     // child, captured as group `group`
    nonCapturingGroup,  // child
    lookahead,          // `(?=child)`, or `(?!child)` when `negated`
    lookbehind,         // `(?<=child)`, or `(?<!child)` when `negated`
    repeat,             // child, from `minimum` to `maximum` times, greedy unless `lazy`
};

struct Node {
    NodeKind kind = NodeKind::empty;
    bool negated = false;  // lookahead, lookbehind
    bool lazy = false;     // repeat
    // repeat: the maximum was written as a count of 2^31 - 1 or more, which reads as unbounded.
    bool maximumOverflowed = false;
    char16_t unit = 0;           // character: the unit as written (not folded)
    std::uint32_t setIndex = 0;  // characterSet
    std::uint32_t group = 0;     // capturingGroup, backreference: the group's number, from 1
    std::uint32_t minimum = 0;   // repeat
    std::uint32_t maximum = 0;   // repeat; unbounded for `*`, `+`, `{n,}` and huge counts
    // Capturing groups that lie inside this node: numbers [firstGroup, firstGroup + groupCount).
    // Groups are numbered by their opening parenthesis, so those inside a node are consecutive.
    std::uint32_t firstGroup = 0;
    std::uint32_t groupCount = 0;
    std::size_t position = 0;         // code-unit offset in the source where the node begins
    std::vector<NodeIndex> children;  // sequence, alternation: any number; groups, lookaround,
                                      // repeat: exactly one
    std::size_t end = 0;              // code-unit offset just past the node's source text
};

// Counts above this are read as "unbounded", as ECMAScript engines read counts that overflow.
inline constexpr std::uint32_t unbounded = std::numeric_limits<std::uint32_t>::max();

struct ParsedPattern {
    std::vector<Node> nodes;
    NodeIndex root = 0;
    // The code units each characterSet node matches, final: case closure under ignore-case and
    // the complement of a negated class are already applied, so a unit matches exactly when it
    // is in the set. Equal sets are stored once.
    std::vector<CodeUnitSet> sets;
    std::uint32_t groupCount = 0;                                      // capturing groups
    std::vector<std::pair<std::u16string, std::uint32_t>> groupNames;  // name -> group number
    bool ignoreCase = false;
    bool multiline = false;
    // Facts gathered while parsing, for routing and executor choice.
    bool hasBackreferences = false;
    bool hasLookaround = false;
    std::size_t maximumNesting = 0;  // deepest nesting of groups and lookarounds

    [[nodiscard]] const Node& node(NodeIndex index) const { return nodes[index]; }
};

}  // namespace regexp::dialect
