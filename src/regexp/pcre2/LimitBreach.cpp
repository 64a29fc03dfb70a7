#include "regexp/pcre2/LimitBreach.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace regexp::pcre2 {

// The parsed pattern is the dialect's; this file only reads it.
using namespace dialect;
namespace {

// Length in code units of what a node matches, or variableLength; only lookbehinds need it,
// since PCRE2 takes only fixed-length ones. Fixed lengths saturate far above any limit.
using MatchLength = std::uint64_t;
constexpr MatchLength variableLength = std::numeric_limits<MatchLength>::max();
constexpr MatchLength lengthCeiling = variableLength / 2;

MatchLength addLengths(MatchLength first, MatchLength second) {
    if (first == variableLength || second == variableLength)
        return variableLength;
    return std::min(first + second, lengthCeiling);
}

bool isGroup(NodeKind kind) {
    return kind == NodeKind::capturingGroup || kind == NodeKind::nonCapturingGroup ||
           kind == NodeKind::lookahead || kind == NodeKind::lookbehind;
}

// Children come before their parents in the array, so one loop in index order sees every
// child's length before its parent needs it.
std::vector<MatchLength> matchLengths(const ParsedPattern& pattern) {
    std::vector<MatchLength> lengths(pattern.nodes.size(), 0);
    for (std::size_t index = 0; index < pattern.nodes.size(); ++index) {
        const Node& node = pattern.nodes[index];
        MatchLength& length = lengths[index];
        switch (node.kind) {
            case NodeKind::character:
            case NodeKind::characterSet:
                length = 1;
                break;
            case NodeKind::backreference:
                length = variableLength;
                break;
            case NodeKind::sequence:
                for (NodeIndex child : node.children)
                    length = addLengths(length, lengths[child]);
                break;
            case NodeKind::alternation:
                length = lengths[node.children.front()];
                for (NodeIndex child : node.children) {
                    if (lengths[child] != length)
                        length = variableLength;
                }
                break;
            case NodeKind::capturingGroup:
            case NodeKind::nonCapturingGroup:
                length = lengths[node.children.front()];
                break;
            case NodeKind::repeat: {
                // A repeated lookahead, and an atom never run ({0}), take no room; only an
                // exact count of a fixed-length atom keeps a fixed length.
                const NodeIndex child = node.children.front();
                const MatchLength once = lengths[child];
                if (node.maximum == 0 || pattern.nodes[child].kind == NodeKind::lookahead) {
                    length = 0;
                } else if (node.minimum != node.maximum || once == variableLength) {
                    length = variableLength;
                } else {
                    length =
                        once > lengthCeiling / node.minimum ? lengthCeiling : once * node.minimum;
                }
                break;
            }
            default:  // empty, assertions, lookarounds
                break;
        }
    }
    return lengths;
}

// A breach and where a left-to-right reading would meet it; at one offset, the lower rank
// is met first.
struct Breach {
    std::size_t metAt;
    int rank;
    std::u16string_view message;
    std::size_t position;
};

}  // namespace

std::optional<SyntaxError> findPcre2LimitBreach(const ParsedPattern& pattern) {
    std::optional<Breach> first;
    const auto note = [&first](Breach breach) {
        if (!first || breach.metAt < first->metAt ||
            (breach.metAt == first->metAt && breach.rank < first->rank)) {
            first = breach;
        }
    };
    const std::vector<Node>& nodes = pattern.nodes;

    if (pattern.maximumNesting > limits::groupNesting) {
        // Groups enclosing each node, from the root down (parents come after children).
        std::vector<std::uint32_t> depth(nodes.size(), 0);
        for (std::size_t index = nodes.size(); index-- > 0;) {
            const Node& node = nodes[index];
            if (isGroup(node.kind) && depth[index] >= limits::groupNesting) {
                note({node.position, 0, u"pattern nested too deeply", node.position});
            }
            for (NodeIndex child : node.children) {
                depth[child] = depth[index] + (isGroup(node.kind) ? 1 : 0);
            }
        }
    }

    bool hasLookbehind = false;
    for (const Node& node : nodes) {
        if (node.kind == NodeKind::capturingGroup && node.group == limits::captureCount + 1) {
            note({node.position, 1, u"too many capturing groups", node.position});
        } else if (node.kind == NodeKind::repeat) {
            const bool tooLarge = node.maximumOverflowed || node.minimum > limits::repeatCount ||
                                  (node.maximum != unbounded && node.maximum > limits::repeatCount);
            if (tooLarge) {
                const std::size_t quantifier = nodes[node.children.front()].end;
                note({quantifier, 0, u"repeat count too large", quantifier});
            }
        } else if (node.kind == NodeKind::lookbehind) {
            hasLookbehind = true;
        }
    }

    if (hasLookbehind) {
        const std::vector<MatchLength> lengths = matchLengths(pattern);
        for (const Node& node : nodes) {
            if (node.kind != NodeKind::lookbehind)
                continue;
            const NodeIndex body = node.children.front();
            const bool alternatives = nodes[body].kind == NodeKind::alternation;
            const std::vector<NodeIndex> single{body};
            for (NodeIndex alternative : alternatives ? nodes[body].children : single) {
                const MatchLength length = lengths[alternative];
                if (length == variableLength) {
                    note({nodes[alternative].end, 0, u"lookbehind is not of fixed length",
                          node.position});
                    break;
                }
                if (length > limits::lookbehindLength) {
                    note({nodes[alternative].end, 0, u"lookbehind is too long", node.position});
                    break;
                }
            }
        }
    }

    if (!first)
        return std::nullopt;
    return SyntaxError{std::u16string(first->message), first->position};
}

}  // namespace regexp::pcre2
