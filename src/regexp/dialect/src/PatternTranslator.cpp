#include "PatternTranslator.h"

#include <algorithm>
#include <limits>

#include "regexp/dialect/CaseFolding.h"
#include "GroupName.h"
#include "HexDigit.h"
#include "Pcre2Text.h"

namespace regexp::dialect {
namespace {

// Option bits as pcre2.h defines them; this library emits text and needs no PCRE2 header.
constexpr std::uint32_t pcre2Caseless = 0x00000008u;
constexpr std::uint32_t pcre2NoStartOptimize = 0x00010000u;

// PCRE2 numbers at most this many capturing groups, and looks at most this far behind.
constexpr int maximumCaptureCount = 65535;
constexpr std::uint64_t maximumLookbehindLength = 65535;

// A `^` or `$` under multi-line: at an end of the input or next to a line terminator.
constexpr std::u16string_view lineStart = u"(?<![^\\x{a}\\x{d}\\x{2028}\\x{2029}])";
constexpr std::u16string_view lineEnd = u"(?![^\\x{a}\\x{d}\\x{2028}\\x{2029}])";

bool isDecimalDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'9';
}
bool isOctalDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'7';
}
bool isAsciiLetter(char16_t unit) {
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}

// Decimal digits from `position`, saturating at 2^31 - 1 as Node.js does (which decides whether
// {n,m} with huge numbers is out of order).
std::uint64_t readDecimal(std::u16string_view text, std::size_t& position) {
    constexpr std::uint64_t ceiling = std::numeric_limits<std::int32_t>::max();
    std::uint64_t value = 0;
    while (position < text.size() && isDecimalDigit(text[position])) {
        value = std::min(ceiling, value * 10 + (text[position] - u'0'));
        ++position;
    }
    return value;
}

}  // namespace

PatternTranslator::PatternTranslator(std::u16string_view pattern, bool ignoreCase, bool multiline)
    : pattern(pattern),
      ignoreCase(ignoreCase),
      multiline(multiline),
      inventory(takeGroupInventory(pattern)) {
    output.reserve(pattern.size() + pattern.size() / 2);
}

std::variant<Translation, SyntaxError> PatternTranslator::translate() {
    while (position < pattern.size()) {
        if (!translateTerm()) {
            return *error;
        }
    }
    if (!openGroups.empty()) {
        return SyntaxError{u"unterminated group", openGroups.back().sourcePosition};
    }
    // PCRE2 10.42 takes the first unit a lookahead at the head of the match asserts as the
    // match's first unit, and then looks for the last literal only after it, although the
    // lookahead consumed nothing: (?=a)b?a never matches "a". Its start-of-match optimisations
    // are turned off for such patterns only, as they make every other search fast.
    std::uint32_t options = ignoreCase ? pcre2Caseless : 0u;
    if (lookaheadAtHead) {
        options |= pcre2NoStartOptimize;
    }
    return Translation{std::move(output), options, capturesOpened, std::move(groupNames)};
}

bool PatternTranslator::fail(std::u16string_view message, std::size_t at) {
    error = SyntaxError{std::u16string(message), at};
    return false;
}

bool PatternTranslator::translateTerm() {
    const char16_t unit = pattern[position];
    switch (unit) {
        case u'|':
            if (!endAlternative())
                return false;
            output.push_back(u'|');
            ++position;
            return true;
        case u'(':
            return openGroup();
        case u')':
            return closeGroup();
        case u'^':
            ++position;
            emitAssertion(multiline ? lineStart : u"\\A");
            return true;
        case u'$':
            ++position;
            emitAssertion(multiline ? lineEnd : u"\\z");
            return true;
        case u'.':
            ++position;
            emitSet(lineTerminatorSet(), true);
            return true;
        case u'[':
            return translateClass();
        case u'\\':
            return translateEscape();
        case u'*':
        case u'+':
        case u'?':
            return applyQuantifier(*readQuantifier(position));
        case u'{':
            // A brace that does not make a valid quantifier is a literal.
            if (auto quantifier = readQuantifier(position)) {
                return applyQuantifier(*quantifier);
            }
            ++position;
            emitLiteral(unit);
            return true;
        default:
            ++position;
            emitLiteral(unit);
            return true;
    }
}

bool PatternTranslator::openGroup() {
    const std::size_t start = position;
    if (openGroups.size() >= maximumGroupNesting) {
        return fail(u"pattern nested too deeply", start);
    }
    GroupKind kind = GroupKind::capturing;
    std::u16string_view opener = u"(";
    std::size_t bodyStart = start + 1;
    if (bodyStart < pattern.size() && pattern[bodyStart] == u'?') {
        const char16_t first = start + 2 < pattern.size() ? pattern[start + 2] : u'\0';
        const char16_t second = start + 3 < pattern.size() ? pattern[start + 3] : u'\0';
        if (first == u':') {
            kind = GroupKind::nonCapturing;
            opener = u"(?:";
            bodyStart = start + 3;
        } else if (first == u'=' || first == u'!') {
            kind = GroupKind::lookahead;
            opener = first == u'=' ? u"(?=" : u"(?!";
            bodyStart = start + 3;
        } else if (first == u'<' && (second == u'=' || second == u'!')) {
            kind = GroupKind::lookbehind;
            opener = second == u'=' ? u"(?<=" : u"(?<!";
            bodyStart = start + 4;
        } else if (first == u'<') {
            auto name = parseGroupName(pattern, start + 3);
            if (!name) {
                return fail(u"invalid capture group name", start + 3);
            }
            if (!namesSeen.insert(name->name).second) {
                return fail(u"duplicate group name", start + 3);
            }
            groupNames.emplace_back(std::move(name->name), capturesOpened + 1);
            bodyStart = name->end;
        } else {
            return fail(u"invalid group", start);
        }
    }
    const int capturesBefore = capturesOpened;
    if (kind == GroupKind::capturing) {
        if (capturesOpened == maximumCaptureCount) {
            return fail(u"too many capturing groups", start);
        }
        ++capturesOpened;
    }
    if (atMatchHead && opener == u"(?=") {
        lookaheadAtHead = true;
    }
    openGroups.push_back({kind, start, alternativeLength, noAlternativeYet, output.size(),
                          capturesBefore, atMatchHead});
    output += opener;
    alternativeLength = 0;
    repeatable.reset();
    position = bodyStart;
    return true;
}

bool PatternTranslator::endAlternative() {
    repeatable.reset();
    if (openGroups.empty()) {
        alternativeLength = 0;
        atMatchHead = true;
        return true;
    }
    OpenGroup& group = openGroups.back();
    atMatchHead = group.atHeadWhenOpened;
    if (group.kind == GroupKind::lookbehind) {
        if (alternativeLength == variableLength) {
            return fail(u"lookbehind is not of fixed length", group.sourcePosition);
        }
        if (alternativeLength > maximumLookbehindLength) {
            return fail(u"lookbehind is too long", group.sourcePosition);
        }
    }
    if (group.groupLength == noAlternativeYet) {
        group.groupLength = alternativeLength;
    } else if (group.groupLength != alternativeLength) {
        group.groupLength = variableLength;
    }
    alternativeLength = 0;
    return true;
}

bool PatternTranslator::closeGroup() {
    if (openGroups.empty()) {
        return fail(u"unmatched ')'", position);
    }
    if (!endAlternative())
        return false;
    const OpenGroup group = openGroups.back();
    openGroups.pop_back();
    output.push_back(u')');
    ++position;
    const bool assertion =
        group.kind == GroupKind::lookahead || group.kind == GroupKind::lookbehind;
    const MatchLength length = assertion ? 0 : group.groupLength;
    alternativeLength = group.enclosingLength;
    addLength(length);
    if (!assertion) {
        // PCRE2 looks for a leading lookahead inside a leading group, never after one.
        atMatchHead = false;
    }
    // A lookahead may be repeated (web-compatibility grammar); a lookbehind may not.
    if (group.kind != GroupKind::lookbehind) {
        repeatable = RepeatableAtom{length,
                                    group.kind == GroupKind::lookahead,
                                    group.outputStart,
                                    group.enclosingLength,
                                    group.capturesBefore,
                                    group.atHeadWhenOpened};
    }
    return true;
}

void PatternTranslator::addLength(MatchLength length) {
    if (alternativeLength == variableLength || length == variableLength) {
        alternativeLength = variableLength;
    } else {
        alternativeLength = std::min<MatchLength>(alternativeLength + length, variableLength - 2);
    }
}

void PatternTranslator::emitLiteral(char16_t unit) {
    if (ignoreCase && !isAsciiLetter(unit)) {
        // ASCII letters fold through PCRE2_CASELESS; other units need their equivalents.
        CodeUnitSet single;
        single.add(unit);
        emitSet(single, false);
        return;
    }
    const RepeatableAtom atom{1,          false, output.size(), alternativeLength, capturesOpened,
                              atMatchHead};
    appendLiteral(output, unit);
    addLength(1);
    atMatchHead = false;
    repeatable = atom;
}

void PatternTranslator::emitSet(const CodeUnitSet& set, bool negated) {
    // Patterns repeat their classes (think of `\w\w\w` or `.` under ignore-case), and closing
    // a large set under case folding is the costly part, so each distinct set is written once.
    const RepeatableAtom atom{1,          false, output.size(), alternativeLength, capturesOpened,
                              atMatchHead};
    SetKey key{set.ranges(), negated};
    auto cached = setTexts.find(key);
    if (cached == setTexts.end()) {
        std::u16string text;
        CodeUnitSet matched = ignoreCase ? caseClosure(set) : set;
        appendSet(text, negated ? matched.complement() : matched, ignoreCase);
        cached = setTexts.emplace(std::move(key), std::move(text)).first;
    }
    output += cached->second;
    addLength(1);
    atMatchHead = false;
    repeatable = atom;
}

void PatternTranslator::emitAssertion(std::u16string_view text) {
    output += text;
    repeatable.reset();
}

void PatternTranslator::emitBackreference(int group) {
    // A group that has not taken part matches empty. PCRE2_MATCH_UNSET_BACKREF would say so
    // too, but the JIT of PCRE2 10.42 mishandles it, so the condition is spelled out.
    const std::u16string number = [group] {
        std::u16string digits;
        for (int value = group; value > 0; value /= 10) {
            digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
        }
        return digits;
    }();
    const RepeatableAtom atom{variableLength,    false,          output.size(),
                              alternativeLength, capturesOpened, atMatchHead};
    output += u"(?(";
    output += number;
    output += u")\\g{";
    output += number;
    output += u"}|)";
    addLength(variableLength);
    atMatchHead = false;
    repeatable = atom;
}

bool PatternTranslator::translateEscape() {
    const std::size_t escapePosition = position;
    if (position + 1 >= pattern.size()) {
        return fail(u"\\ at end of pattern", escapePosition);
    }
    const char16_t unit = pattern[position + 1];
    switch (unit) {
        case u'b':
            position += 2;
            emitAssertion(u"\\b");
            return true;
        case u'B':
            position += 2;
            emitAssertion(u"\\B");
            return true;
        case u'd':
        case u'D':
        case u's':
        case u'S':
        case u'w':
        case u'W': {
            position += 2;
            emitSet(classEscapeSet(unit), unit < u'a');
            return true;
        }
        case u'k':
            if (inventory.hasNamedGroups) {
                return translateNamedReference(escapePosition);
            }
            break;
        default:
            if (unit >= u'1' && unit <= u'9') {
                return translateBackreference(escapePosition);
            }
            break;
    }
    ++position;
    char16_t literal = 0;
    if (!readCharacterEscape(false, literal))
        return false;
    emitLiteral(literal);
    return true;
}

bool PatternTranslator::translateBackreference(std::size_t escapePosition) {
    std::size_t cursor = escapePosition + 1;
    const std::uint64_t number = readDecimal(pattern, cursor);
    if (number <= static_cast<std::uint64_t>(inventory.captureCount)) {
        position = cursor;
        emitBackreference(static_cast<int>(number));
        return true;
    }
    // Not a group: \8 and \9 stand for the digit, \1 to \7 start an octal escape.
    position = escapePosition + 1;
    const char16_t digit = pattern[position];
    if (digit == u'8' || digit == u'9') {
        ++position;
        emitLiteral(digit);
    } else {
        emitLiteral(readLegacyOctal());
    }
    return true;
}

bool PatternTranslator::translateNamedReference(std::size_t escapePosition) {
    const std::size_t open = escapePosition + 2;
    if (open >= pattern.size() || pattern[open] != u'<') {
        return fail(u"invalid named reference", escapePosition);
    }
    auto name = parseGroupName(pattern, open + 1);
    if (!name) {
        return fail(u"invalid capture group name", open + 1);
    }
    auto found = inventory.numberOfName.find(name->name);
    if (found == inventory.numberOfName.end()) {
        return fail(u"invalid named reference", escapePosition);
    }
    position = name->end;
    emitBackreference(found->second);
    return true;
}

char16_t PatternTranslator::readLegacyOctal() {
    // Up to three octal digits, the value staying below 0400.
    const char16_t first = pattern[position++];
    unsigned value = first - u'0';
    if (position < pattern.size() && isOctalDigit(pattern[position])) {
        value = value * 8 + (pattern[position++] - u'0');
        if (first <= u'3' && position < pattern.size() && isOctalDigit(pattern[position])) {
            value = value * 8 + (pattern[position++] - u'0');
        }
    }
    return static_cast<char16_t>(value);
}

bool PatternTranslator::readCharacterEscape(bool inClass, char16_t& unit) {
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
            if (inClass && inventory.hasNamedGroups) {
                return fail(u"invalid escape", position - 1);
            }
            unit = letter;
            break;
        default:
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

bool PatternTranslator::translateClass() {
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
        if (pattern[position] == u']') {
            ++position;
            break;
        }
        const std::size_t atomStart = position;
        ClassAtom low;
        if (!readClassAtom(low))
            return false;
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
    emitSet(units, negated);
    return true;
}

bool PatternTranslator::readClassAtom(ClassAtom& atom) {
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

std::optional<PatternTranslator::Quantifier> PatternTranslator::readQuantifier(
    std::size_t start) const {
    Quantifier quantifier{0, std::nullopt, false, start + 1};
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
            if (cursor >= pattern.size() || !isDecimalDigit(pattern[cursor]))
                return std::nullopt;
            quantifier.minimum = readDecimal(pattern, cursor);
            quantifier.maximum = quantifier.minimum;
            if (cursor < pattern.size() && pattern[cursor] == u',') {
                ++cursor;
                quantifier.maximum.reset();
                if (cursor < pattern.size() && isDecimalDigit(pattern[cursor])) {
                    quantifier.maximum = readDecimal(pattern, cursor);
                }
            }
            if (cursor >= pattern.size() || pattern[cursor] != u'}')
                return std::nullopt;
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

bool PatternTranslator::applyQuantifier(const Quantifier& quantifier) {
    const std::size_t quantifierPosition = position;
    if (!repeatable) {
        return fail(u"nothing to repeat", quantifierPosition);
    }
    if (quantifier.maximum && quantifier.minimum > *quantifier.maximum) {
        return fail(u"numbers out of order in quantifier", quantifierPosition);
    }
    if (quantifier.minimum > maximumRepeatCount ||
        (quantifier.maximum && *quantifier.maximum > maximumRepeatCount)) {
        return fail(u"repeat count too large", quantifierPosition);
    }
    const RepeatableAtom atom = *repeatable;
    repeatable.reset();
    position = quantifier.end;
    // A lookahead matches empty, and an iteration beyond the minimum that matches empty fails:
    // with a minimum of 0 the term is skipped and its groups stay unset, otherwise it is the
    // lookahead once. (Other atoms keep PCRE2's rule, which lets an empty iteration end the
    // repetition, the same everywhere.)
    if (quantifier.maximum == 0 || (atom.isLookahead && quantifier.minimum == 0)) {
        emitNeverMatched(atom);
        return true;
    }
    if (atom.isLookahead) {
        return true;
    }
    appendQuantifier(quantifier);
    if (quantifier.minimum == 0) {
        // PCRE2 looks no further for a leading lookahead than an optional item.
        atMatchHead = false;
    }
    // Only an exact count of a fixed-length atom keeps a fixed length.
    if (alternativeLength != variableLength) {
        alternativeLength -= atom.length;
        if (quantifier.maximum == quantifier.minimum) {
            const MatchLength ceiling = variableLength - 2;
            addLength(quantifier.minimum != 0 && atom.length > ceiling / quantifier.minimum
                          ? ceiling
                          : atom.length * quantifier.minimum);
        } else {
            addLength(variableLength);
        }
    }
    return true;
}

void PatternTranslator::emitNeverMatched(const RepeatableAtom& atom) {
    // The atom matches empty and leaves its groups unset. X{0} would say so, but PCRE2 10.42
    // still looks into X when it decides whether a pattern is anchored and where a match may
    // start: (|^){0}k would be anchored. So an atom without groups is left out, and one with
    // groups goes into a lookahead that never runs it, which keeps their numbers and, having
    // no length, suits a lookbehind.
    alternativeLength = atom.alternativeLengthBefore;
    atMatchHead = atom.atHeadBefore;
    if (capturesOpened == atom.capturesBefore) {
        output.resize(atom.outputStart);
        return;
    }
    output.insert(atom.outputStart, u"(?!(?!)");
    output.push_back(u')');
}

void PatternTranslator::appendQuantifier(const Quantifier& quantifier) {
    const auto appendNumber = [this](std::uint64_t value) {
        const std::size_t at = output.size();
        do {
            output.insert(output.begin() + at, static_cast<char16_t>(u'0' + value % 10));
            value /= 10;
        } while (value > 0);
    };
    if (quantifier.minimum == 0 && !quantifier.maximum) {
        output.push_back(u'*');
    } else if (quantifier.minimum == 1 && !quantifier.maximum) {
        output.push_back(u'+');
    } else if (quantifier.minimum == 0 && quantifier.maximum == 1) {
        output.push_back(u'?');
    } else {
        output.push_back(u'{');
        appendNumber(quantifier.minimum);
        if (quantifier.maximum != quantifier.minimum) {
            output.push_back(u',');
            if (quantifier.maximum)
                appendNumber(*quantifier.maximum);
        }
        output.push_back(u'}');
    }
    if (quantifier.lazy) {
        output.push_back(u'?');
    }
}

}  // namespace regexp::dialect
