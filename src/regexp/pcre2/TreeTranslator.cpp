#include "regexp/pcre2/TreeTranslator.h"

#include <algorithm>

#include "regexp/dialect/CaseFolding.h"
#include "regexp/pcre2/Pcre2Text.h"

namespace regexp::pcre2 {

// The parsed pattern is the dialect's; this file only reads it.
using namespace dialect;
namespace {

// Option bits as pcre2.h defines them; this library emits text and needs no PCRE2 header.
constexpr std::uint32_t pcre2Caseless = 0x00000008u;
constexpr std::uint32_t pcre2NoStartOptimize = 0x00010000u;

// A `^` or `$` under multi-line: at an end of the input or next to a line terminator.
constexpr std::u16string_view lineStart = u"(?<![^\\x{a}\\x{d}\\x{2028}\\x{2029}])";
constexpr std::u16string_view lineEnd = u"(?![^\\x{a}\\x{d}\\x{2028}\\x{2029}])";

bool isAsciiLetter(char16_t unit) {
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}

// Whether PCRE2 writes `set` as a class with units beyond 0xFF that it cannot reduce to one unit.
bool isWideClass(const CodeUnitSet& set) {
    return !set.empty() && set.ranges().back().last > 0xFF && !set.singleUnit();
}

std::u16string_view openerOf(const Node& node) {
    switch (node.kind) {
        case NodeKind::capturingGroup:
            return u"(";
        case NodeKind::nonCapturingGroup:
            return u"(?:";
        case NodeKind::lookahead:
            return node.negated ? u"(?!" : u"(?=";
        case NodeKind::lookbehind:
            return node.negated ? u"(?<!" : u"(?<=";
        default:
            return u"";
    }
}

}  // namespace

TreeTranslator::TreeTranslator(const ParsedPattern& pattern)
    : pattern(pattern), setTexts(pattern.sets.size()) {}

Translation TreeTranslator::translate() {
    output.reserve(pattern.nodes.size() + pattern.nodes.size() / 2);
    if (!pattern.nodes.empty()) {  // a default tree stands for the empty pattern
        enter(pattern.root);
    }
    while (!steps.empty()) {
        Step& step = steps.back();
        const Node& node = pattern.node(step.node);
        if (step.nextChild < node.children.size()) {
            if (node.kind == NodeKind::alternation && step.nextChild > 0) {
                // Each alternative starts where the group's body starts.
                output.push_back(u'|');
                atMatchHead = step.atHeadBefore;
            }
            enter(node.children[step.nextChild++]);
            continue;
        }
        const Step done = step;
        steps.pop_back();
        leave(done);
    }
    // PCRE2 10.42 takes the first unit a lookahead at the head of the match asserts as the
    // match's first unit, and then looks for the last literal only after it, although the
    // lookahead consumed nothing: (?=a)b?a never matches "a". Its start-of-match optimisations
    // are turned off for such patterns only, as they make every other search fast.
    // Its JIT, with those optimisations, also misses matches under ignore-case where the pattern
    // holds a class of several units beyond 0xFF (a literal's case variants, `.`, a negated
    // class): [^k]?<n1xg1\u01c5? /i and [^k]?<n1xg1.? /i never match "<n1xG1" (its interpreter
    // does). They are turned off for those patterns as well.
    std::uint32_t options = pattern.ignoreCase ? pcre2Caseless : 0u;
    if (lookaheadAtHead || wideClassUnderCaseless) {
        options |= pcre2NoStartOptimize;
    }
    std::vector<std::pair<std::u16string, int>> names;
    names.reserve(pattern.groupNames.size());
    for (const auto& [name, group] : pattern.groupNames) {
        names.emplace_back(name, static_cast<int>(group));
    }
    return Translation{std::move(output), options, static_cast<int>(pattern.groupCount),
                       std::move(names)};
}

void TreeTranslator::enter(NodeIndex index) {
    const Node& node = pattern.node(index);
    switch (node.kind) {
        case NodeKind::empty:
            return;
        case NodeKind::character:
            emitLiteral(node.unit);
            return;
        case NodeKind::characterSet:
            emitSet(node.setIndex);
            return;
        case NodeKind::lineStart:
            output += pattern.multiline ? lineStart : u"\\A";
            return;
        case NodeKind::lineEnd:
            output += pattern.multiline ? lineEnd : u"\\z";
            return;
        case NodeKind::wordBoundary:
            output += u"\\b";
            return;
        case NodeKind::notWordBoundary:
            output += u"\\B";
            return;
        case NodeKind::backreference:
            emitBackreference(node.group);
            return;
        case NodeKind::lookahead:
            if (atMatchHead && !node.negated) {
                lookaheadAtHead = true;
            }
            break;
        default:
            break;
    }
    steps.push_back({index, 0, output.size(), atMatchHead});
    output += openerOf(node);
}

void TreeTranslator::leave(const Step& step) {
    const Node& node = pattern.node(step.node);
    switch (node.kind) {
        case NodeKind::capturingGroup:
        case NodeKind::nonCapturingGroup:
            output.push_back(u')');
            // PCRE2 looks for a leading lookahead inside a leading group, never after one.
            atMatchHead = false;
            return;
        case NodeKind::lookahead:
        case NodeKind::lookbehind:
            output.push_back(u')');
            atMatchHead = step.atHeadBefore;
            return;
        case NodeKind::repeat: {
            // A lookahead matches empty, and an iteration beyond the minimum that matches
            // empty fails: with a minimum of 0 the term is skipped and its groups stay unset,
            // otherwise it is the lookahead once. (Other atoms keep PCRE2's rule, which lets
            // an empty iteration end the repetition, the same everywhere.)
            const bool repeatsLookahead =
                pattern.node(node.children.front()).kind == NodeKind::lookahead;
            if (node.maximum == 0 || (repeatsLookahead && node.minimum == 0)) {
                emitNeverMatched(step);
                return;
            }
            if (repeatsLookahead) {
                return;
            }
            appendQuantifier(node);
            if (node.minimum == 0) {
                // PCRE2 looks no further for a leading lookahead than an optional item.
                atMatchHead = false;
            }
            return;
        }
        default:
            return;
    }
}

void TreeTranslator::emitLiteral(char16_t unit) {
    atMatchHead = false;
    if (pattern.ignoreCase && !isAsciiLetter(unit)) {
        // ASCII letters fold through PCRE2_CASELESS; other units need their equivalents.
        auto text = foldedLiteralTexts.find(unit);
        if (text == foldedLiteralTexts.end()) {
            CodeUnitSet single;
            single.add(unit);
            const CodeUnitSet variants = caseClosure(single);
            wideClassUnderCaseless = wideClassUnderCaseless || isWideClass(variants);
            std::u16string written;
            appendSet(written, variants, true);
            text = foldedLiteralTexts.emplace(unit, std::move(written)).first;
        }
        output += text->second;
        return;
    }
    appendLiteral(output, unit);
}

void TreeTranslator::emitSet(std::uint32_t setIndex) {
    atMatchHead = false;
    std::optional<std::u16string>& text = setTexts[setIndex];
    if (!text) {
        text.emplace();
        appendSet(*text, pattern.sets[setIndex], pattern.ignoreCase);
        // Its case closure only adds to it, so the set itself tells.
        if (pattern.ignoreCase && !pattern.sets[setIndex].empty() &&
            pattern.sets[setIndex].ranges().back().last > 0xFF &&
            !caseClosure(pattern.sets[setIndex]).singleUnit())
            wideClassUnderCaseless = true;
    }
    output += *text;
}

void TreeTranslator::emitBackreference(std::uint32_t group) {
    // A group that has not taken part matches empty. PCRE2_MATCH_UNSET_BACKREF would say so
    // too, but the JIT of PCRE2 10.42 mishandles it, so the condition is spelled out.
    atMatchHead = false;
    output += u"(?(";
    appendNumber(group);
    output += u")\\g{";
    appendNumber(group);
    output += u"}|)";
}

void TreeTranslator::emitNeverMatched(const Step& step) {
    // The atom matches empty and leaves its groups unset. X{0} would say so, but PCRE2 10.42
    // still looks into X when it decides whether a pattern is anchored and where a match may
    // start: (|^){0}k would be anchored. So an atom without groups is left out, and one with
    // groups goes into a lookahead that never runs it, which keeps their numbers and, having
    // no length, suits a lookbehind.
    atMatchHead = step.atHeadBefore;
    if (pattern.node(step.node).groupCount == 0) {
        output.resize(step.outputStart);
        return;
    }
    output.insert(step.outputStart, u"(?!(?!)");
    output.push_back(u')');
}

void TreeTranslator::appendQuantifier(const Node& repeat) {
    const std::uint32_t minimum = repeat.minimum;
    const std::uint32_t maximum = repeat.maximum;
    if (minimum == 0 && maximum == unbounded) {
        output.push_back(u'*');
    } else if (minimum == 1 && maximum == unbounded) {
        output.push_back(u'+');
    } else if (minimum == 0 && maximum == 1) {
        output.push_back(u'?');
    } else {
        output.push_back(u'{');
        appendNumber(minimum);
        if (maximum != minimum) {
            output.push_back(u',');
            if (maximum != unbounded)
                appendNumber(maximum);
        }
        output.push_back(u'}');
    }
    if (repeat.lazy) {
        output.push_back(u'?');
    }
}

void TreeTranslator::appendNumber(std::uint64_t value) {
    const std::size_t start = output.size();
    do {
        output.push_back(static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value > 0);
    std::reverse(output.begin() + static_cast<std::ptrdiff_t>(start), output.end());
}

}  // namespace regexp::pcre2
