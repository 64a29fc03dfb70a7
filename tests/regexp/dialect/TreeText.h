// Test helper: a parsed pattern printed in a compact form that shows the tree's shape, so that
// tables of cases can state whole trees. For example `a(b|c)*?` prints as
// seq('a', rep{0,inf}?(cap1(alt('b', 'c')))). Walks with an explicit stack.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "TestText.h"
#include "regexp/dialect/ParsedPattern.h"

namespace regexp::dialect::testing {

// Turns a parsed pattern into one line of text by a depth-first walk from its root. treeText
// drives the walk and adds the commas and closing brackets, while nodeOpening supplies what each
// node prints on first being reached, using setText for classes and countText for a repeat's
// maximum. The pattern is only read, and the text depends on nothing else, so equal trees print
// alike.
inline std::string countText(std::uint32_t count) {
    return count == unbounded ? "inf" : std::to_string(count);
}

// Both ends of a range are inclusive, so a range of one unit prints once: ranges a to c and x to x
// give [a-cx].
inline std::string setText(const CodeUnitSet& set) {
    std::string text = "[";
    for (const CodeUnitSet::Range& range : set.ranges()) {
        text += printable(std::u16string(1, static_cast<char16_t>(range.first)));
        if (range.last != range.first) {
            text += "-" + printable(std::u16string(1, static_cast<char16_t>(range.last)));
        }
    }
    return text + "]";
}

// The text a node prints before its children ("" for a leaf, which prints whole here).
inline std::string nodeOpening(const ParsedPattern& pattern, const Node& node) {
    switch (node.kind) {
        case NodeKind::empty:
            return "empty";
        case NodeKind::character:
            return "'" + printable(std::u16string(1, node.unit)) + "'";
        case NodeKind::characterSet:
            return setText(pattern.sets[node.setIndex]);
        case NodeKind::lineStart:
            return "^";
        case NodeKind::lineEnd:
            return "$";
        case NodeKind::wordBoundary:
            return "\\b";
        case NodeKind::notWordBoundary:
            return "\\B";
        case NodeKind::backreference:
            return "\\" + std::to_string(node.group);
        case NodeKind::sequence:
            return "seq(";
        case NodeKind::alternation:
            return "alt(";
        case NodeKind::capturingGroup:
            return "cap" + std::to_string(node.group) + "(";
        case NodeKind::nonCapturingGroup:
            return "group(";
        case NodeKind::lookahead:
            return node.negated ? "!ahead(" : "ahead(";
        case NodeKind::lookbehind:
            return node.negated ? "!behind(" : "behind(";
        // The lazy mark stands before the bracket, so `b{2,}?` opens as rep{2,inf}?( and its
        // greedy form as rep{2,inf}(.
        case NodeKind::repeat:
            return "rep{" + std::to_string(node.minimum) + "," + countText(node.maximum) + "}" +
                   (node.lazy ? "?(" : "(");
    }
    return "?";
}

// Each stack entry pairs a node with the number of its children already started, which is also the
// index of the next one.
inline std::string treeText(const ParsedPattern& pattern) {
    std::string text;
    std::vector<std::pair<NodeIndex, std::size_t>> stack{{pattern.root, 0}};
    while (!stack.empty()) {
        auto& [index, next] = stack.back();
        const Node& node = pattern.node(index);
        if (next == 0) {
            text += nodeOpening(pattern, node);
        }
        // A leaf gets here on its first visit, with 0 equal to 0, and adds no bracket because its
        // opening was its whole text.
        if (next == node.children.size()) {
            if (!node.children.empty()) {
                text += ")";
            }
            stack.pop_back();
            continue;
        }
        if (next > 0) {
            text += ", ";
        }
        // The child is copied and the count advanced before the push, which may reallocate the
        // stack and leave index and next dangling.
        const NodeIndex child = node.children[next++];
        stack.emplace_back(child, 0);
    }
    return text;
}

}  // namespace regexp::dialect::testing
