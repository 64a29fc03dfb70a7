/*
 * Reads the pattern from left to right without recursion and builds the node array bottom up. The
 * constructor takes the group inventory first, so a backreference can be judged before its group
 * opens. parse() calls readTerm until the input ends; finished terms go onto the `pending` stack,
 * and `openGroups` records where each open group's entries begin there. endAlternative and
 * endDisjunction fold those entries into sequence and alternation nodes, so children precede
 * parents. A reader that returns false has set `error` through fail(). An object serves one parse,
 * since parse() moves the result out.
 */
#include "regexp/dialect/PatternParser.h"

#include <algorithm>
#include <limits>

#include "regexp/dialect/CaseFolding.h"
#include "regexp/dialect/GroupName.h"
#include "regexp/dialect/HexDigit.h"

namespace regexp::dialect {
namespace {

bool isDecimalDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'9';
}
bool isOctalDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'7';
}
bool isAsciiLetter(char16_t unit) {
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}

// Counts saturate here, as ECMAScript engines read them: {2147483648,2147483647} is in order,
// and a maximum this large means no maximum at all.
constexpr std::uint32_t countCeiling = std::numeric_limits<std::int32_t>::max();

// Consumes the whole run of digits even after the value has saturated: 99999999999 reads as
// 2147483647 with `position` past the last digit. Clamping at each step keeps the product well
// inside 64 bits.
std::uint32_t readDecimal(std::u16string_view text, std::size_t& position) {
    std::uint64_t value = 0;
    while (position < text.size() && isDecimalDigit(text[position])) {
        value = std::min<std::uint64_t>(countCeiling, value * 10 + (text[position] - u'0'));
        ++position;
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace

PatternParser::PatternParser(std::u16string_view pattern, bool ignoreCase, bool multiline)
    : pattern(pattern), inventory(takeGroupInventory(pattern)) {
    result.ignoreCase = ignoreCase;
    result.multiline = multiline;
    // A hint that spares long literals most reallocations, not a bound: the pattern `|` makes
    // three nodes, two empty ones and an alternation.
    result.nodes.reserve(pattern.size() + 1);
}

std::variant<ParsedPattern, SyntaxError> PatternParser::parse() {
    // The whole pattern is treated as a group at the bottom of the stack, so back() is valid
    // throughout and top-level alternatives need no special case. Its kind is a placeholder, as
    // closeGroup refuses to close this entry.
    openGroups.push_back({NodeKind::empty, false, false, 0, 0, 0, 0});
    while (position < pattern.size()) {
        if (!readTerm()) {
            return *error;
        }
    }
    // The innermost open group is the one reported: for `(a(b` the offset is 2.
    if (openGroups.size() > 1) {
        return SyntaxError{u"unterminated group", openGroups.back().position};
    }
    result.root = endDisjunction(pattern.size());
    result.groupCount = groupsOpened;
    return std::move(result);
}

// Returns false so that a caller can record the error and leave in one statement.
bool PatternParser::fail(std::u16string_view message, std::size_t at) {
    error = SyntaxError{std::u16string(message), at};
    return false;
}

NodeIndex PatternParser::addNode(Node node) {
    result.nodes.push_back(std::move(node));
    return static_cast<NodeIndex>(result.nodes.size() - 1);
}

// `children` must not be empty. The first child's firstGroup serves for the whole node because a
// child without groups holds the number the next group takes: in `a(b)` the 'a' has firstGroup 1
// and count 0, so the sequence gets 1 and 1.
NodeIndex PatternParser::addComposite(NodeKind kind, std::vector<NodeIndex> children,
                                      std::size_t position, std::size_t end) {
    Node node;
    node.kind = kind;
    node.position = position;
    node.end = end;
    node.firstGroup = result.nodes[children.front()].firstGroup;
    for (NodeIndex child : children) {
        node.groupCount += result.nodes[child].groupCount;
    }
    node.children = std::move(children);
    return addNode(std::move(node));
}

// `repeatable` is kept on the innermost open group, where applyQuantifier looks to see whether a
// quantifier may follow this term.
void PatternParser::addTerm(NodeIndex node, bool repeatable) {
    pending.push_back(node);
    openGroups.back().lastTermRepeatable = repeatable;
}

// Removes the entries from `start` to the top and returns them in source order.
std::vector<NodeIndex> PatternParser::takePending(std::size_t start) {
    std::vector<NodeIndex> taken(pending.begin() + static_cast<std::ptrdiff_t>(start),
                                 pending.end());
    pending.resize(start);
    return taken;
}

// `position` must already be past the term, since it becomes the node's end. The returned
// reference points into `result.nodes` and lasts only until another node is added, so callers fill
// in their field at once.
Node& PatternParser::addLeaf(NodeKind kind, std::size_t start, bool repeatable) {
    // Built in place: a pattern of a megabyte of literals is a million of these.
    Node& node = result.nodes.emplace_back();
    node.kind = kind;
    node.position = start;
    node.end = position;
    node.firstGroup = groupsOpened + 1;
    addTerm(static_cast<NodeIndex>(result.nodes.size() - 1), repeatable);
    return node;
}

// Handles one piece of syntax at `position`, which must be inside the pattern. Each successful
// path moves `position` forward, which is what ends the loop in parse().
bool PatternParser::readTerm() {
    const std::size_t start = position;
    const char16_t unit = pattern[position];
    switch (unit) {
        case u'|':
            endAlternative(position);
            ++position;
            return true;
        case u'(':
            return openGroup();
        case u')':
            return closeGroup();
        case u'^':
            ++position;
            addAssertion(NodeKind::lineStart, start);
            return true;
        case u'$':
            ++position;
            addAssertion(NodeKind::lineEnd, start);
            return true;
        case u'.':
            ++position;
            addNamedSet(unit, start);
            return true;
        case u'[':
            return readClass();
        case u'\\':
            return readEscape();
        case u'*':
        case u'+':
        case u'?':
            // readQuantifier returns nullopt only for a brace, so the result can be dereferenced
            // without a test here.
            return applyQuantifier(*readQuantifier(position));
        case u'{':
            // A brace that does not make a valid quantifier is a literal.
            if (auto quantifier = readQuantifier(position)) {
                // Valid braces are a quantifier even with nothing before them, so `{2}` alone
                // fails in applyQuantifier, whereas `{2` and `{x}` go on to the literal below.
                return applyQuantifier(*quantifier);
            }
            ++position;
            addCharacter(unit, start);
            return true;
        default:
            ++position;
            addCharacter(unit, start);
            return true;
    }
}

bool PatternParser::openGroup() {
    const std::size_t start = position;
    NodeKind kind = NodeKind::capturingGroup;
    bool negated = false;
    std::size_t bodyStart = start + 1;
    if (bodyStart < pattern.size() && pattern[bodyStart] == u'?') {
        // A zero unit stands for a position past the end. It matches none of the forms, so a
        // pattern ending in `(?` is reported as an invalid group.
        const char16_t first = start + 2 < pattern.size() ? pattern[start + 2] : u'\0';
        const char16_t second = start + 3 < pattern.size() ? pattern[start + 3] : u'\0';
        if (first == u':') {
            kind = NodeKind::nonCapturingGroup;
            bodyStart = start + 3;
        } else if (first == u'=' || first == u'!') {
            kind = NodeKind::lookahead;
            negated = first == u'!';
            bodyStart = start + 3;
        } else if (first == u'<' && (second == u'=' || second == u'!')) {
            kind = NodeKind::lookbehind;
            negated = second == u'!';
            bodyStart = start + 4;
        } else if (first == u'<') {
            auto name = parseGroupName(pattern, start + 3);
            if (!name) {
                return fail(u"invalid capture group name", start + 3);
            }
            // The set spans the whole pattern, so a name used again in another alternative is
            // rejected too.
            if (!namesSeen.insert(name->name).second) {
                return fail(u"duplicate group name", start + 3);
            }
            // The number is one ahead because the counter moves only further down, once the kind
            // of group is settled.
            result.groupNames.emplace_back(std::move(name->name), groupsOpened + 1);
            bodyStart = name->end;
        } else {
            return fail(u"invalid group", start);
        }
    }
    std::uint32_t number = 0;
    if (kind == NodeKind::capturingGroup) {
        // Numbers follow the opening parentheses: in `(a(b))(c)` the groups are 1, 2 and 3. Other
        // kinds keep 0 and leave the counter alone.
        number = ++groupsOpened;
    }
    if (kind == NodeKind::lookahead || kind == NodeKind::lookbehind) {
        result.hasLookaround = true;
    }
    // Both starts are the present top of `pending`, so entries below them belong to enclosing
    // groups. The third value says there is no repeatable term yet, which makes `(*` an error.
    openGroups.push_back({kind, negated, false, number, start, pending.size(), pending.size()});
    // The entry for the whole pattern is not a nesting level, hence the subtraction.
    result.maximumNesting = std::max(result.maximumNesting, openGroups.size() - 1);
    position = bodyStart;
    return true;
}

// Replaces the terms of the current alternative by a single node on `pending` and moves termsStart
// past it. At the bar in `ab|c`, the entries a and b become one sequence and termsStart becomes 1.
void PatternParser::endAlternative(std::size_t end) {
    OpenGroup& group = openGroups.back();
    const std::size_t terms = pending.size() - group.termsStart;
    NodeIndex alternative = 0;
    if (terms == 0) {
        Node empty;
        // An empty alternative has no text, so it begins and ends at the offset where the
        // alternative stops.
        empty.position = end;
        empty.end = end;
        empty.firstGroup = groupsOpened + 1;
        alternative = addNode(std::move(empty));
    } else if (terms == 1) {
        alternative = pending.back();
        pending.pop_back();
    } else {
        // The offset is read first because takePending removes the entries it is found through.
        const std::size_t start = result.nodes[pending[group.termsStart]].position;
        alternative = addComposite(NodeKind::sequence, takePending(group.termsStart), start, end);
    }
    pending.push_back(alternative);
    group.termsStart = pending.size();
    // A bar or the end of a group leaves nothing to repeat, so `a|*` is an error.
    group.lastTermRepeatable = false;
}

// Once the last alternative is closed, the entries from alternativesStart up are exactly the
// finished alternatives: for `a|b|` they are a, b and an empty node. The open group itself stays
// on the stack for the caller to remove.
NodeIndex PatternParser::endDisjunction(std::size_t end) {
    endAlternative(end);
    const std::size_t start = openGroups.back().alternativesStart;
    if (pending.size() - start == 1) {
        const NodeIndex alternative = pending.back();
        pending.pop_back();
        return alternative;
    }
    const std::size_t position = result.nodes[pending[start]].position;
    return addComposite(NodeKind::alternation, takePending(start), position, end);
}

bool PatternParser::closeGroup() {
    if (openGroups.size() == 1) {
        return fail(u"unmatched ')'", position);
    }
    // This must come before the pop, as it works on the top open group, and before `position`
    // moves, so that the body ends in front of the parenthesis.
    const NodeIndex body = endDisjunction(position);
    const OpenGroup& group = openGroups.back();
    ++position;
    Node node;
    node.kind = group.kind;
    node.negated = group.negated;
    node.group = group.group;
    node.position = group.position;
    node.end = position;
    node.firstGroup = result.nodes[body].firstGroup;
    node.groupCount = result.nodes[body].groupCount;
    if (group.kind == NodeKind::capturingGroup) {
        // The group's own number precedes those in its body. For `(a(b))` the outer body has
        // firstGroup 2 and count 1, and the outer group gets 1 and 2.
        node.firstGroup = group.group;
        ++node.groupCount;
    }
    node.children.push_back(body);
    // Copied because `group` refers to the entry that the next line destroys. The pop has to
    // precede addTerm so that the new term is marked on the enclosing group.
    const NodeKind kind = group.kind;
    openGroups.pop_back();
    // A lookahead may be repeated (web-compatibility grammar); a lookbehind may not.
    addTerm(addNode(std::move(node)), kind != NodeKind::lookbehind);
    return true;
}

void PatternParser::addCharacter(char16_t unit, std::size_t start) {
    addLeaf(NodeKind::character, start, true).unit = unit;
}

void PatternParser::addNamedSet(char16_t name, std::size_t start) {
    // `.` and the class escapes recur most, so their sets are found by name. The upper-case
    // escapes and `.` stand for complements.
    constexpr std::u16string_view names = u".dDsSwW";
    // The slot is the name's place in `names`, from 0 for `.` to 6 for `W`. Any other name would
    // give npos, so callers may pass only these seven.
    std::optional<std::uint32_t>& index = namedSets[names.find(name)];
    if (!index) {
        // `.` and the capitals sort below 'a', so the comparison is true for exactly the four
        // names that mean a complement.
        index = setIndexOf(name == u'.' ? lineTerminatorSet() : classEscapeSet(name), name < u'a');
    }
    addLeaf(NodeKind::characterSet, start, true).setIndex = *index;
}

void PatternParser::addSet(const CodeUnitSet& set, bool negated, std::size_t start) {
    const std::uint32_t index = setIndexOf(set, negated);
    addLeaf(NodeKind::characterSet, start, true).setIndex = index;
}

// Two maps save work and storage. `setOfWritten` is keyed by the set as written plus its negation,
// so a repeat skips folding and complement. `setOfFinal` is keyed by the outcome, so `\D` and
// `[\D]`, which differ as written, share one index.
std::uint32_t PatternParser::setIndexOf(const CodeUnitSet& set, bool negated) {
    SetKey key{set.ranges(), negated};
    auto known = setOfWritten.find(key);
    if (known == setOfWritten.end()) {
        // Closure has to come before the complement. Under ignore-case `[^a]` closes to 'a' and
        // 'A' and then excludes both; the other way round, the 'A' in the complement would bring
        // 'a' back in.
        const CodeUnitSet closed = result.ignoreCase ? caseClosure(set) : set;
        const CodeUnitSet matched = negated ? closed.complement() : closed;
        // For a known outcome emplace changes nothing and `final` carries the earlier index; the
        // current size counts as an index only when the set is then appended.
        auto [final, added] =
            setOfFinal.emplace(matched.ranges(), static_cast<std::uint32_t>(result.sets.size()));
        if (added) {
            result.sets.push_back(matched);
        }
        known = setOfWritten.emplace(std::move(key), final->second).first;
    }
    return known->second;
}

void PatternParser::addAssertion(NodeKind kind, std::size_t start) {
    // An assertion is not repeatable, so `^*` and `\b+` are errors.
    addLeaf(kind, start, false);
}

void PatternParser::addBackreference(std::uint32_t group, std::size_t start) {
    result.hasBackreferences = true;
    addLeaf(NodeKind::backreference, start, true).group = group;
}

bool PatternParser::readEscape() {
    const std::size_t escapePosition = position;
    if (position + 1 >= pattern.size()) {
        return fail(u"\\ at end of pattern", escapePosition);
    }
    const char16_t unit = pattern[position + 1];
    switch (unit) {
        case u'b':
            position += 2;
            addAssertion(NodeKind::wordBoundary, escapePosition);
            return true;
        case u'B':
            position += 2;
            addAssertion(NodeKind::notWordBoundary, escapePosition);
            return true;
        case u'd':
        case u'D':
        case u's':
        case u'S':
        case u'w':
        case u'W':
            position += 2;
            addNamedSet(unit, escapePosition);
            return true;
        case u'k':
            // With a named group anywhere in the pattern, even further on, `\k` has to be a
            // complete reference. Without one it falls through and means the letter k.
            if (inventory.hasNamedGroups) {
                return readNamedReference(escapePosition);
            }
            break;
        default:
            // `\0` is left out because it cannot name a group; it goes on to readCharacterEscape
            // as an octal escape.
            if (unit >= u'1' && unit <= u'9') {
                return readBackreference(escapePosition);
            }
            break;
    }
    // Moves onto the letter after the backslash, where readCharacterEscape expects to start.
    ++position;
    char16_t literal = 0;
    if (!readCharacterEscape(false, literal))
        return false;
    addCharacter(literal, escapePosition);
    return true;
}

bool PatternParser::readBackreference(std::size_t escapePosition) {
    std::size_t cursor = escapePosition + 1;
    const std::uint32_t number = readDecimal(pattern, cursor);
    // The count covers the whole pattern, so a reference may precede its group. With three groups
    // `\3` is a reference, but `\12` is read whole as 12, exceeds the count and becomes octal 012,
    // a line feed, not `\1` followed by 2.
    if (number <= static_cast<std::uint32_t>(inventory.captureCount)) {
        position = cursor;
        addBackreference(number, escapePosition);
        return true;
    }
    // Not a group: \8 and \9 stand for the digit, \1 to \7 start an octal escape.
    position = escapePosition + 1;
    const char16_t digit = pattern[position];
    if (digit == u'8' || digit == u'9') {
        ++position;
        addCharacter(digit, escapePosition);
    } else {
        // The argument is evaluated before the call, so `position` is already past the digits when
        // addLeaf takes it as the node's end.
        addCharacter(readLegacyOctal(), escapePosition);
    }
    return true;
}

bool PatternParser::readNamedReference(std::size_t escapePosition) {
    const std::size_t open = escapePosition + 2;
    if (open >= pattern.size() || pattern[open] != u'<') {
        return fail(u"invalid named reference", escapePosition);
    }
    auto name = parseGroupName(pattern, open + 1);
    if (!name) {
        return fail(u"invalid capture group name", open + 1);
    }
    // The inventory is searched rather than the names read so far, so `\k<x>` can precede the
    // group it names.
    auto found = inventory.numberOfName.find(name->name);
    if (found == inventory.numberOfName.end()) {
        return fail(u"invalid named reference", escapePosition);
    }
    position = name->end;
    addBackreference(static_cast<std::uint32_t>(found->second), escapePosition);
    return true;
}

char16_t PatternParser::readLegacyOctal() {
    // Up to three octal digits, the value staying below 0400.
    const char16_t first = pattern[position++];
    unsigned value = first - u'0';
    if (position < pattern.size() && isOctalDigit(pattern[position])) {
        value = value * 8 + (pattern[position++] - u'0');
        // A third digit is taken only after a leading 0 to 3: `\377` is 255, whereas `\400` is
        // `\40`, a space, followed by a literal 0.
        if (first <= u'3' && position < pattern.size() && isOctalDigit(pattern[position])) {
            value = value * 8 + (pattern[position++] - u'0');
        }
    }
    return static_cast<char16_t>(value);
}

// On success `unit` holds the value and `position` has moved. Cases that break share the single
// step at the end; those that have settled `position` themselves return directly.
bool PatternParser::readCharacterEscape(bool inClass, char16_t& unit) {
    // `position` is just past the backslash, which is known not to end the pattern.
    const char16_t letter = pattern[position];
    switch (letter) {
        case u'f':
            unit = 0x0C;
            break;
        case u'n':
            unit = 0x0A;
            break;
        case u'r':
            unit = 0x0D;
            break;
        case u't':
            unit = 0x09;
            break;
        case u'v':
            unit = 0x0B;
            break;
        case u'c': {
            const char16_t next = position + 1 < pattern.size() ? pattern[position + 1] : u'\0';
            if (isAsciiLetter(next) || (inClass && (isDecimalDigit(next) || next == u'_'))) {
                // Keeps the low five bits, so `\cJ` and `\cj` both give 10. Digits and the
                // underscore are accepted only inside a class.
                unit = next % 32;
                position += 2;
                return true;
            }
            // A `\c` without its letter is a backslash; the `c` is read afresh.
            unit = u'\\';
            return true;
        }
        case u'x':
        case u'u': {
            const std::size_t digits = letter == u'x' ? 2 : 4;
            unsigned value = 0;
            std::size_t read = 0;
            while (read < digits && position + 1 + read < pattern.size()) {
                const auto digit = hexDigitValue(pattern[position + 1 + read]);
                if (!digit)
                    break;
                value = value * 16 + *digit;
                ++read;
            }
            if (read == digits) {
                unit = static_cast<char16_t>(value);
                position += 1 + digits;
                return true;
            }
            unit = letter;  // malformed: the letter stands for itself
            break;
        }
        case u'k':
            // Only the class case needs a test, because outside a class readEscape has already
            // sent `\k` to readNamedReference when the pattern has named groups.
            if (inClass && inventory.hasNamedGroups) {
                return fail(u"invalid escape", position - 1);
            }
            unit = letter;
            break;
        default:
            // Outside a class only `\0` arrives here, as readEscape takes 1 to 9. Inside one, `\1`
            // to `\7` are octal too, while `\8` and `\9` fall through to the digit itself.
            if (isOctalDigit(letter)) {
                unit = readLegacyOctal();
                return true;
            }
            unit = letter;
            break;
    }
    ++position;
    return true;
}

bool PatternParser::readClass() {
    const std::size_t classStart = position++;
    bool negated = false;
    if (position < pattern.size() && pattern[position] == u'^') {
        negated = true;
        ++position;
    }
    CodeUnitSet units;
    while (true) {
        if (position >= pattern.size()) {
            return fail(u"unterminated character class", classStart);
        }
        // Tested before the first atom as well, so `[]` is an empty set that matches nothing and
        // `[^]`, its complement, matches every unit.
        if (pattern[position] == u']') {
            ++position;
            break;
        }
        const std::size_t atomStart = position;
        ClassAtom low;
        if (!readClassAtom(low))
            return false;
        // A hyphen makes a range only with something other than `]` after it. In `[a-]` the 'a' is
        // added alone and the hyphen is read as the next atom.
        if (position + 1 < pattern.size() && pattern[position] == u'-' &&
            pattern[position + 1] != u']') {
            ++position;
            ClassAtom high;
            if (!readClassAtom(high))
                return false;
            if (low.isClassEscape || high.isClassEscape) {
                // Web-compatibility grammar: `[\d-z]` is \d, '-' and 'z'.
                units.addSet(low.units);
                units.add(u'-');
                units.addSet(high.units);
                continue;
            }
            // With class escapes ruled out, each atom has had exactly one unit added, so
            // singleUnit() has a value on both sides.
            const std::uint32_t first = *low.units.singleUnit();
            const std::uint32_t last = *high.units.singleUnit();
            if (first > last) {
                return fail(u"range out of order in character class", atomStart);
            }
            units.addRange(first, last);
            continue;
        }
        units.addSet(low.units);
    }
    addSet(units, negated, classStart);
    return true;
}

// Units are added to `atom`, not assigned, for a single character, so the caller passes a fresh
// one each time.
bool PatternParser::readClassAtom(ClassAtom& atom) {
    atom.isClassEscape = false;
    const char16_t unit = pattern[position];
    if (unit != u'\\') {
        ++position;
        atom.units.add(unit);
        return true;
    }
    if (position + 1 >= pattern.size()) {
        return fail(u"\\ at end of pattern", position);
    }
    const char16_t letter = pattern[position + 1];
    switch (letter) {
        case u'b':
            position += 2;
            // Inside a class `\b` is the backspace character, not a word boundary.
            atom.units.add(0x08);
            return true;
        case u'd':
        case u'D':
        case u's':
        case u'S':
        case u'w':
        case u'W': {
            position += 2;
            CodeUnitSet set = classEscapeSet(letter);
            // The complement is taken at once because the escape is only one part of the class;
            // closure, and any negation by `^`, apply later to the whole set in setIndexOf.
            atom.units = letter >= u'a' ? set : set.complement();
            atom.isClassEscape = true;
            return true;
        }
        default: {
            ++position;
            char16_t escaped = 0;
            if (!readCharacterEscape(true, escaped))
                return false;
            atom.units.add(escaped);
            return true;
        }
    }
}

// `start` must hold `*`, `+`, `?` or `{`. Nothing is consumed: the end is returned in the result,
// so a failed brace can still be read as a literal.
std::optional<PatternParser::Quantifier> PatternParser::readQuantifier(std::size_t start) const {
    Quantifier quantifier{0, unbounded, false, false, start + 1};
    switch (pattern[start]) {
        case u'*':
            break;
        case u'+':
            quantifier.minimum = 1;
            break;
        case u'?':
            quantifier.maximum = 1;
            break;
        default: {
            // {n}, {n,} or {n,m}; anything else is no quantifier.
            std::size_t cursor = start + 1;
            // A minimum is required, so `{,5}` is not a quantifier.
            if (cursor >= pattern.size() || !isDecimalDigit(pattern[cursor]))
                return std::nullopt;
            quantifier.minimum = readDecimal(pattern, cursor);
            quantifier.maximum = quantifier.minimum;
            if (cursor < pattern.size() && pattern[cursor] == u',') {
                ++cursor;
                quantifier.maximum = unbounded;
                if (cursor < pattern.size() && isDecimalDigit(pattern[cursor])) {
                    quantifier.maximum = readDecimal(pattern, cursor);
                }
            }
            if (cursor >= pattern.size() || pattern[cursor] != u'}')
                return std::nullopt;
            // A count with no comma has copied its minimum, so `{2147483648}` becomes a minimum of
            // 2147483647 with no upper bound. `{2,}` is already unbounded, which differs from the
            // ceiling, so it is not flagged as overflowed.
            if (quantifier.maximum == countCeiling) {
                quantifier.maximum = unbounded;
                quantifier.overflowed = true;
            }
            quantifier.end = cursor + 1;
            break;
        }
    }
    if (quantifier.end < pattern.size() && pattern[quantifier.end] == u'?') {
        quantifier.lazy = true;
        ++quantifier.end;
    }
    return quantifier;
}

bool PatternParser::applyQuantifier(const Quantifier& quantifier) {
    const std::size_t quantifierPosition = position;
    OpenGroup& group = openGroups.back();
    // False at the start of an alternative and after an assertion, a lookbehind or another
    // quantifier, so `a**` is an error. When true, the top of `pending` is the term to repeat.
    if (!group.lastTermRepeatable) {
        return fail(u"nothing to repeat", quantifierPosition);
    }
    if (quantifier.minimum > quantifier.maximum) {
        return fail(u"numbers out of order in quantifier", quantifierPosition);
    }
    position = quantifier.end;
    const NodeIndex atom = pending.back();
    Node node;
    node.kind = NodeKind::repeat;
    node.lazy = quantifier.lazy;
    node.minimum = quantifier.minimum;
    node.maximum = quantifier.maximum;
    node.maximumOverflowed = quantifier.overflowed;
    // The repeat covers its atom's text plus the quantifier, and it takes over the atom's group
    // range because it adds no groups of its own.
    node.position = result.nodes[atom].position;
    node.end = position;
    node.firstGroup = result.nodes[atom].firstGroup;
    node.groupCount = result.nodes[atom].groupCount;
    node.children.push_back(atom);
    // The repeat takes its atom's place on `pending`, so the enclosing sequence sees one term and
    // the atom is reached only through the repeat.
    pending.back() = addNode(std::move(node));
    group.lastTermRepeatable = false;
    return true;
}

}  // namespace regexp::dialect
