#include "regexp/pcre2/Routing.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "regexp/dialect/CaseFolding.h"
#include "regexp/pcre2/LimitBreach.h"
#include "regexp/pcre2/Limits.h"
#include "regexp/pcre2/Translator.h"

namespace regexp::pcre2 {

// The parsed pattern is the dialect's; this file only reads it.
using namespace dialect;
namespace {

using dialect::CodeUnitSet;
using dialect::Node;
using dialect::NodeIndex;
using dialect::NodeKind;
using dialect::ParsedPattern;

constexpr NodeIndex noNode = static_cast<NodeIndex>(-1);

// The most iterations of a repeated group PCRE2 is given (see route()).
constexpr std::uint32_t maximumCountedGroupIterations = 16;

// The non-ASCII units that match some other unit under ignore-case. PCRE2 without UTF folds
// ASCII letters only, so a backreference to text holding one of these compares differently.
// (ASCII units fold only with ASCII units.)
const CodeUnitSet& nonAsciiUnitsWithCaseVariants() {
    static const CodeUnitSet units = [] {
        std::vector<std::uint8_t> membersOfCanonical(CodeUnitSet::lastUnit + 1, 0);
        for (std::uint32_t unit = 0; unit <= CodeUnitSet::lastUnit; ++unit) {
            std::uint8_t& count = membersOfCanonical[dialect::canonicalize(char16_t(unit))];
            count = static_cast<std::uint8_t>(std::min(count + 1, 2));
        }
        CodeUnitSet result;
        for (std::uint32_t unit = 0x80; unit <= CodeUnitSet::lastUnit; ++unit) {
            if (membersOfCanonical[dialect::canonicalize(char16_t(unit))] > 1)
                result.add(unit);
        }
        return result;
    }();
    return units;
}

bool intersects(const CodeUnitSet& first, const CodeUnitSet& second) {
    const auto& a = first.ranges();
    const auto& b = second.ranges();
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].last < b[j].first) {
            ++i;
        } else if (b[j].last < a[i].first) {
            ++j;
        } else {
            return true;
        }
    }
    return false;
}

bool isAssertion(NodeKind kind) {
    return kind == NodeKind::lineStart || kind == NodeKind::lineEnd ||
           kind == NodeKind::wordBoundary || kind == NodeKind::notWordBoundary;
}

// Facts of each node, gathered bottom-up: nodes come after their children in the array.
struct NodeFacts {
    bool nullable = false;         // can match the empty string
    bool setsAllItsGroups = true;  // every group inside takes part whenever the node matches
    bool hasBackreference = false;
    // Under ignore-case: may match a unit that folds differently in PCRE2 (see above).
    bool foldsBeyondAscii = false;
    std::uint64_t compiledSize = 0;  // estimate of PCRE2's compiled form, in code units
};

// The estimate below of PCRE2's compiled form errs upwards; patterns near limits::compiledSize
// go to our program.
constexpr std::uint64_t sizeCeiling = std::uint64_t{1} << 40;

std::uint64_t times(std::uint64_t size, std::uint64_t copies) {
    return copies != 0 && size > sizeCeiling / copies ? sizeCeiling : size * copies;
}

std::uint64_t setSize(const CodeUnitSet& set) {
    // A class: its bitmap of the low units and two units for each range above them.
    return 20 + 3 * set.ranges().size();
}

std::vector<NodeFacts> gatherFacts(const ParsedPattern& pattern) {
    const bool checkFolding = pattern.ignoreCase && pattern.hasBackreferences;
    const CodeUnitSet* folding = checkFolding ? &nonAsciiUnitsWithCaseVariants() : nullptr;
    std::vector<std::optional<bool>> setFolds(pattern.sets.size());
    std::vector<NodeFacts> facts(pattern.nodes.size());
    for (std::size_t index = 0; index < pattern.nodes.size(); ++index) {
        const Node& node = pattern.nodes[index];
        NodeFacts& fact = facts[index];
        const auto child = [&](std::size_t which = 0) -> const NodeFacts& {
            return facts[node.children[which]];
        };
        for (NodeIndex childIndex : node.children) {
            fact.hasBackreference |= facts[childIndex].hasBackreference;
            fact.foldsBeyondAscii |= facts[childIndex].foldsBeyondAscii;
        }
        switch (node.kind) {
            case NodeKind::empty:
                fact.nullable = true;
                break;
            case NodeKind::character: {
                fact.compiledSize = 2;
                if (pattern.ignoreCase && node.unit >= 0x80) {
                    CodeUnitSet single;
                    single.add(node.unit);
                    const CodeUnitSet folded = dialect::caseClosure(single);
                    fact.compiledSize = setSize(folded);
                    fact.foldsBeyondAscii = checkFolding && intersects(folded, *folding);
                }
                break;
            }
            case NodeKind::characterSet: {
                const CodeUnitSet& set = pattern.sets[node.setIndex];
                fact.compiledSize = setSize(set);
                if (checkFolding) {
                    if (!setFolds[node.setIndex])
                        setFolds[node.setIndex] = intersects(set, *folding);
                    fact.foldsBeyondAscii = *setFolds[node.setIndex];
                }
                break;
            }
            case NodeKind::backreference:
                fact.nullable = true;
                fact.hasBackreference = true;
                // A backreference inside a group makes its text hard to bound: assume the worst.
                fact.foldsBeyondAscii = checkFolding;
                fact.compiledSize = 16;
                break;
            case NodeKind::sequence:
                fact.nullable = true;
                for (NodeIndex childIndex : node.children) {
                    fact.nullable = fact.nullable && facts[childIndex].nullable;
                    fact.setsAllItsGroups =
                        fact.setsAllItsGroups && facts[childIndex].setsAllItsGroups;
                    fact.compiledSize += facts[childIndex].compiledSize;
                }
                break;
            case NodeKind::alternation:
                // Whichever alternative matches, the others' groups stay unset.
                fact.setsAllItsGroups = node.groupCount == 0;
                for (NodeIndex childIndex : node.children) {
                    fact.nullable = fact.nullable || facts[childIndex].nullable;
                    fact.compiledSize += facts[childIndex].compiledSize + 3;
                }
                break;
            case NodeKind::capturingGroup:
            case NodeKind::nonCapturingGroup:
                fact.nullable = child().nullable;
                fact.setsAllItsGroups = child().setsAllItsGroups;
                fact.compiledSize = child().compiledSize + 8;
                break;
            case NodeKind::lookahead:
            case NodeKind::lookbehind:
                // Groups inside a lookaround are not counted on to take part.
                fact.nullable = true;
                fact.setsAllItsGroups = node.groupCount == 0;
                fact.compiledSize = child().compiledSize + 8;
                break;
            case NodeKind::repeat: {
                fact.nullable = node.minimum == 0 || child().nullable;
                fact.setsAllItsGroups =
                    node.groupCount == 0 || (node.minimum > 0 && child().setsAllItsGroups);
                // PCRE2 repeats a single unit with a count, but writes out every copy of
                // anything larger, and one more for an unbounded tail. The translation writes
                // a repeated lookahead, and an atom with groups never run, once.
                const NodeKind childKind = pattern.nodes[node.children.front()].kind;
                const bool singleUnit =
                    childKind == NodeKind::character || childKind == NodeKind::characterSet;
                const std::uint64_t copies = node.maximum == dialect::unbounded
                                                 ? std::uint64_t{node.minimum} + 1
                                                 : std::uint64_t{node.maximum};
                if (childKind == NodeKind::lookahead || node.maximum == 0) {
                    fact.compiledSize = child().compiledSize + 12;
                } else if (singleUnit) {
                    fact.compiledSize = 2 * child().compiledSize + 4;
                } else {
                    fact.compiledSize = times(child().compiledSize + 6, copies);
                }
                break;
            }
            default:
                fact.nullable = true;
                // Multi-line ^ and $ are written as lookarounds with a class.
                fact.compiledSize = isAssertion(node.kind) && pattern.multiline ? 40 : 2;
                break;
        }
        fact.compiledSize = std::min(fact.compiledSize, sizeCeiling);
    }
    return facts;
}

// An upper bound of the translation's length, so that only patterns near the limit are
// translated to be measured.
std::uint64_t translationLengthBound(const ParsedPattern& pattern) {
    std::uint64_t bound = 0;
    std::vector<std::uint64_t> setTextBound(pattern.sets.size());
    for (std::size_t index = 0; index < pattern.sets.size(); ++index) {
        // Each range at most "\x{hhhh}-\x{hhhh}", and the brackets.
        setTextBound[index] = 17 * pattern.sets[index].ranges().size() + 20;
    }
    for (const Node& node : pattern.nodes) {
        switch (node.kind) {
            case NodeKind::character:
                bound += 40;  // a folded unit is a class of a few units
                break;
            case NodeKind::characterSet:
                bound += setTextBound[node.setIndex];
                break;
            default:
                // Openers, quantifiers, a never-run wrapper, backreferences, multi-line
                // anchors.
                bound += 64;
                break;
        }
    }
    return bound;
}

// The outermost repeat of more than one iteration that holds each node (or the node itself),
// from the root down: parents come after their children in the array.
std::vector<NodeIndex> outermostRepeats(const ParsedPattern& pattern) {
    std::vector<NodeIndex> outermost(pattern.nodes.size(), noNode);
    for (std::size_t index = pattern.nodes.size(); index-- > 0;) {
        const Node& node = pattern.nodes[index];
        if (outermost[index] == noNode && node.kind == NodeKind::repeat && node.maximum > 1)
            outermost[index] = static_cast<NodeIndex>(index);
        for (NodeIndex child : node.children)
            outermost[child] = outermost[index];
    }
    return outermost;
}

// Whether a node may consume input: false for assertions, lookarounds, empty nodes and what is
// built of them alone. Children come before their parents in the array.
std::vector<bool> consumingNodes(const ParsedPattern& pattern) {
    std::vector<bool> consumes(pattern.nodes.size(), false);
    for (std::size_t index = 0; index < pattern.nodes.size(); ++index) {
        const Node& node = pattern.nodes[index];
        switch (node.kind) {
            case NodeKind::character:
            case NodeKind::characterSet:
            case NodeKind::backreference:
                consumes[index] = true;
                break;
            case NodeKind::sequence:
            case NodeKind::alternation:
            case NodeKind::capturingGroup:
            case NodeKind::nonCapturingGroup:
                for (NodeIndex child : node.children)
                    consumes[index] = consumes[index] || consumes[child];
                break;
            case NodeKind::repeat:
                consumes[index] = node.maximum > 0 && consumes[node.children.front()];
                break;
            default:
                break;
        }
    }
    return consumes;
}

// Whether input may have been consumed before each node is tried, from the root down: parents
// come after their children in the array. The body of a repeat that consumes may follow an
// earlier iteration.
std::vector<bool> nodesAfterInput(const ParsedPattern& pattern, const std::vector<bool>& consumes) {
    std::vector<bool> afterInput(pattern.nodes.size(), false);
    for (std::size_t index = pattern.nodes.size(); index-- > 0;) {
        const Node& node = pattern.nodes[index];
        bool before = afterInput[index];
        if (node.kind == NodeKind::repeat && node.maximum > 1 && consumes[index])
            before = true;
        for (NodeIndex child : node.children) {
            afterInput[child] = before;
            if (node.kind == NodeKind::sequence && consumes[child])
                before = true;
        }
    }
    return afterInput;
}

bool holdsGroup(const Node& node, std::uint32_t group) {
    return group >= node.firstGroup && group - node.firstGroup < node.groupCount;
}

}  // namespace

Route route(const ParsedPattern& pattern) {
    if (pattern.nodes.empty())  // not a parser's tree: nothing to vouch for
        return Route::program;
    if (findPcre2LimitBreach(pattern))
        return Route::program;
    const std::vector<NodeFacts> facts = gatherFacts(pattern);
    if (facts[pattern.root].compiledSize > limits::compiledSize)
        return Route::program;

    std::vector<NodeIndex> groupNodes;
    if (pattern.hasBackreferences) {
        groupNodes.assign(pattern.groupCount + 1, noNode);
        for (std::size_t index = 0; index < pattern.nodes.size(); ++index) {
            if (pattern.nodes[index].kind == NodeKind::capturingGroup)
                groupNodes[pattern.nodes[index].group] = static_cast<NodeIndex>(index);
        }
    }
    const std::vector<NodeIndex> outermost =
        pattern.hasBackreferences ? outermostRepeats(pattern) : std::vector<NodeIndex>{};
    const std::vector<bool> afterInput = nodesAfterInput(pattern, consumingNodes(pattern));

    for (std::size_t index = 0; index < pattern.nodes.size(); ++index) {
        const Node& node = pattern.nodes[index];
        switch (node.kind) {
            case NodeKind::repeat: {
                const Node& body = pattern.nodes[node.children.front()];
                const NodeFacts& bodyFacts = facts[node.children.front()];
                // ECMAScript clears the body's groups at each iteration; PCRE2 keeps the
                // values of earlier ones, which differ when an iteration leaves a group unset.
                if (node.maximum > 1 && body.groupCount > 0 && !bodyFacts.setsAllItsGroups)
                    return Route::program;
                // ECMAScript refuses an empty iteration beyond the minimum and tries the
                // body's other ways first; PCRE2 takes it. A lone backreference has no other
                // way, and a repeated lookahead is written with ECMAScript's meaning by the
                // translation.
                if (node.maximum > node.minimum && bodyFacts.nullable &&
                    body.kind != NodeKind::lookahead && body.kind != NodeKind::backreference)
                    return Route::program;
                // PCRE2 does not count the iterations of a repeated group against its match
                // limit, so `(a|b)*[cd]` could run for seconds within a small limit; our
                // executors count every step. A few iterations are harmless.
                if (node.maximum > maximumCountedGroupIterations &&
                    body.kind != NodeKind::character && body.kind != NodeKind::characterSet &&
                    body.kind != NodeKind::lookahead && body.kind != NodeKind::backreference)
                    return Route::program;
                break;
            }
            case NodeKind::lineStart:
                // PCRE2 10.42's JIT misses matches where an assertion that looks back at the
                // input's start follows input it may have consumed: (?:b|)x*\A over "b"
                // finds nothing. Such an assertion at the head of the pattern is safe.
                if (afterInput[index])
                    return Route::program;
                break;
            case NodeKind::lookbehind:
                if (afterInput[index])
                    return Route::program;
                // ECMAScript reads a lookbehind right to left, which decides what its groups
                // and backreferences see; PCRE2 reads it left to right.
                if (node.groupCount > 0 || facts[index].hasBackreference)
                    return Route::program;
                break;
            case NodeKind::backreference: {
                const NodeIndex group = node.group == 0 || node.group > pattern.groupCount
                                            ? noNode
                                            : groupNodes[node.group];
                if (group == noNode)  // not a parser's tree
                    return Route::program;
                // Each iteration clears the groups it holds, so a backreference inside one
                // iteration sees this iteration's text in ECMAScript, an earlier one's in
                // PCRE2.
                const NodeIndex repeat = outermost[index];
                if (repeat != noNode && holdsGroup(pattern.nodes[repeat], node.group))
                    return Route::program;
                // PCRE2 compares ASCII letters only without regard to case.
                if (pattern.ignoreCase && facts[group].foldsBeyondAscii)
                    return Route::program;
                break;
            }
            default:
                break;
        }
    }

    if (translationLengthBound(pattern) > limits::translatedPatternLength &&
        translate(pattern).pcre2Pattern.size() > limits::translatedPatternLength)
        return Route::program;
    return Route::pcre2;
}

}  // namespace regexp::pcre2
