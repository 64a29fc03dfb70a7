#include "HostileCases.h"

#include <cstddef>
#include <new>
#include <string>
#include <string_view>

namespace runaway {
namespace {

// The start of the failure message of a runaway, whatever detail follows.
constexpr std::string_view tooComplex = "The pattern is too complex for the text";

// `unit` `times` times, then `suffix`, written straight into the BSTR: the large texts would
// otherwise be held twice while they are copied.
com::Bstr repeated(std::u16string_view unit, std::size_t times, std::u16string_view suffix = {}) {
    const std::size_t length = unit.size() * times + suffix.size();
    com::Bstr text;
    text.attach(com::SysAllocStringLen(nullptr, static_cast<std::uint32_t>(length)));
    if (length != 0 && !text.get())
        throw std::bad_alloc();
    char16_t* out = text.get();
    for (std::size_t i = 0; i < times; ++i, out += unit.size())
        unit.copy(out, unit.size());
    suffix.copy(out, suffix.size());
    return text;
}

// `open` `depth` times, then `a`, then `close` as many times.
com::Bstr nestedLoops(std::u16string_view open, std::u16string_view close, std::size_t depth) {
    std::u16string pattern;
    for (std::size_t i = 0; i < depth; ++i)
        pattern += open;
    pattern += u'a';
    for (std::size_t i = 0; i < depth; ++i)
        pattern += close;
    return com::Bstr(pattern);
}

// Five lower-case letters spelling `number` in base 26: distinct words of one length, so that
// a word of the text matches an alternative only as a whole.
std::u16string word(std::size_t number) {
    std::u16string letters(5, u'a');
    for (std::size_t i = letters.size(); i-- > 0; number /= 26)
        letters[i] = static_cast<char16_t>(u'a' + number % 26);
    return letters;
}

constexpr std::size_t alternatives = 10'000;

// The even-numbered words, one alternative each.
com::Bstr alternativesPattern() {
    std::u16string pattern;
    for (std::size_t i = 0; i < alternatives; ++i) {
        if (i != 0)
            pattern += u'|';
        pattern += word(2 * i);
    }
    return com::Bstr(pattern);
}

// Every word up to twice the alternatives, so that half of them match.
com::Bstr alternativesText() {
    std::u16string text;
    for (std::size_t i = 0; i < 2 * alternatives; ++i) {
        text += word(i);
        text += u' ';
    }
    return com::Bstr(text);
}

// The large text: a sentence of nine words (35 letters) repeated to just over 50 million code
// units.
constexpr std::u16string_view sentence = u"The quick brown fox jumps over the lazy dog. ";
constexpr std::size_t sentences = 1'111'112;
constexpr std::int64_t largeTextLength = static_cast<std::int64_t>(sentence.size() * sentences);
constexpr std::int64_t largeTextWords = 9 * static_cast<std::int64_t>(sentences);
constexpr std::int64_t largeTextLetters = 35 * static_cast<std::int64_t>(sentences);

com::Bstr largeText() {
    return repeated(sentence, sentences);
}

// Patterns of about a megabyte (1,000,000 code units).
constexpr std::u16string_view patternWords = u"the quick brown fox jumps over the lazy dog ";
constexpr std::size_t megabyte = 1'000'000;

std::vector<HostileCase> makeTable() {
    const auto text = [](std::u16string_view value) {
        return [value] { return com::Bstr(value); };
    };
    const auto as = [](std::size_t count, std::u16string_view suffix = {}) {
        return [count, suffix] { return repeated(u"a", count, suffix); };
    };
    const Completed noMatch{0, 0};
    std::vector<HostileCase> cases;
    const auto add = [&cases](HostileCase hostileCase) { cases.push_back(std::move(hostileCase)); };

    // Nested and overlapping quantifiers: exponential or polynomial backtracking when the match
    // fails. The patterns are regular, so the search escalates to the linear-time executor and
    // answers.
    add({.name = "NestedPlusThenB",
         .summary = "(a+)+b on 40 a",
         .pattern = text(u"(a+)+b"),
         .flags = "g",
         .input = as(40),
         .result = noMatch});
    add({.name = "OverlappingAlternativesAtEnd",
         .summary = "(a|aa)+$ on 40 a + b",
         .pattern = text(u"(a|aa)+$"),
         .flags = "g",
         .input = as(40, u"b"),
         .result = noMatch});
    add({.name = "RepeatedDotStar",
         .summary = "(.*a){25} on 40 a",
         .pattern = text(u"(.*a){25}"),
         .flags = "g",
         .input = as(40),
         .result = Completed{1, 40}});
    // One start position whose backtracking gives back a long line one code unit at a time.
    add({.name = "RepeatedDotStarBeforeLongLine",
         .summary = "(.*a){25} on 40 a + 195 b",
         .pattern = text(u"(.*a){25}"),
         .input = [] { return repeated(u"a", 40, std::u16string(195, u'b')); },
         .result = Completed{1, 40}});
    add({.name = "RepeatedDotStarFailingOnLongLine",
         .summary = "(.*a){25} on 24 a + 1,600 b",
         .pattern = text(u"(.*a){25}"),
         .input = [] { return repeated(u"a", 24, std::u16string(1'600, u'b')); },
         .result = noMatch});
    add({.name = "DoublePlusThenY",
         .summary = "(x+x+)+y on 30 x",
         .pattern = text(u"(x+x+)+y"),
         .flags = "g",
         .input = [] { return repeated(u"x", 30); },
         .result = noMatch});
    add({.name = "NestedPlusThenClass",
         .summary = "(a+)+[bc] on 40 a",
         .pattern = text(u"(a+)+[bc]"),
         .flags = "g",
         .input = as(40),
         .result = noMatch});
    add({.name = "NestedPlusThenClassLongText",
         .summary = "(a+)+[bc] on 40,000 a",
         .pattern = text(u"(a+)+[bc]"),
         .flags = "g",
         .input = as(40'000),
         .result = noMatch});
    // Each start position is cheap; all of them together are quadratic in the text.
    add({.name = "StarOfAlternativesThenClass",
         .summary = "(a|b)*[cd] on 40,000 a",
         .pattern = text(u"(a|b)*[cd]"),
         .flags = "g",
         .input = as(40'000),
         .result = noMatch});
    add({.name = "StarOfAlternativesThenClassLongText",
         .summary = "(a|b)*[cd] on 400,000 a",
         .pattern = text(u"(a|b)*[cd]"),
         .flags = "g",
         .input = as(400'000),
         .result = noMatch});
    add({.name = "FiveStarsThenClass",
         .summary = "a*a*a*a*a*[bc] on 2,000 a",
         .pattern = text(u"a*a*a*a*a*[bc]"),
         .flags = "g",
         .input = as(2'000),
         .result = noMatch});

    // A runaway that needs backtracking (a backreference) has no linear-time way out; the
    // memo of failed states bounds it (the group's text is part of each state), so it answers.
    add({.name = "NestedPlusThenBackreference",
         .summary = "(a+)+\\1c on 40 a + bc",
         .pattern = text(u"(a+)+\\1c"),
         .flags = "g",
         .input = as(40, u"bc"),
         .result = noMatch});

    // Inside a lookaround the memo does not run (its body's way on may be cut off): there the
    // runaway stops when the operation's budget is spent.
    add({.name = "NestedPlusThenBackreferenceInLookahead",
         .summary = "(?=(a+)+\\1c) on 40 a + bc",
         .pattern = text(u"(?=(a+)+\\1c)"),
         .flags = "g",
         .input = as(40, u"bc"),
         .failurePrefix = std::string(tooComplex)});

    // Legitimate; the compiled form of this many alternatives outgrows PCRE2, not our program.
    add({.name = "TenThousandAlternatives",
         .summary = "10,000 words as alternatives, over 20,000 words",
         .pattern = alternativesPattern,
         .flags = "g",
         .input = alternativesText,
         .result = Completed{alternatives, 5 * alternatives}});

    // Nesting and repetition counts beyond PCRE2's limits, which the dialect does not share.
    add({.name = "DeepCapturingGroups",
         .summary = "10,000 nested (",
         .pattern = [] { return nestedLoops(u"(", u")", 10'000); },
         .flags = "g",
         .input = text(u"a"),
         .result = Completed{1, 1}});
    add({.name = "DeepNonCapturingGroups",
         .summary = "10,000 nested (?:",
         .pattern = [] { return nestedLoops(u"(?:", u")", 10'000); },
         .flags = "g",
         .input = text(u"a"),
         .result = Completed{1, 1}});
    // A regular pattern nested deeper than the backtracking stack's bound: it answers as Node
    // does, "aa" and then the empty match at the end.
    for (const std::size_t depth : {2'000, 10'000})
        add({.name = "DeepNestedStars" + std::to_string(depth),
             .summary = "(?: x " + std::to_string(depth) + ", a, )* x as many on aa",
             .pattern = [depth] { return nestedLoops(u"(?:", u")*", depth); },
             .flags = "g",
             .input = text(u"aa"),
             .result = Completed{2, 2}});
    // Nested stars whose bodies can match empty, so that every level checks for an empty
    // iteration: each answers as Node does, the whole text and then the empty match at the end.
    struct NullableNest {
        std::string name;
        std::string summary;
        std::u16string open;
        std::u16string close;
        std::u16string text;
        std::int64_t valueUnits;
    };
    const NullableNest nests[] = {
        {"Optional", "(?: x 200, a, b?)* x as many on aab", u"(?:", u"b?)*", u"aab", 3},
        {"Alternative", "(?: x 200, a, |b)* x as many on abab", u"(?:", u"|b)*", u"abab", 4},
        {"Capturing", "( x 200, a, )* x as many on aa", u"(", u")*", u"aa", 2}};
    for (const NullableNest& nest : nests)
        add({.name = "DeepNullableStars" + nest.name,
             .summary = nest.summary,
             .pattern = [nest] { return nestedLoops(nest.open, nest.close, 200); },
             .flags = "g",
             .input = [subject = nest.text] { return com::Bstr(subject); },
             .result = Completed{2, nest.valueUnits}});
    add({.name = "RepeatCountAboveLimit",
         .summary = "a{65536}",
         .pattern = text(u"a{65536}"),
         .flags = "g",
         .input = as(10),
         .result = noMatch});
    add({.name = "LargestRepeatCount",
         .summary = "a{2147483647}",
         .pattern = text(u"a{2147483647}"),
         .flags = "g",
         .input = as(10),
         .result = noMatch});
    add({.name = "LargestRepeatRange",
         .summary = "a{0,2147483647}",
         .pattern = text(u"a{0,2147483647}"),
         .flags = "g",
         .input = as(10),
         .result = Completed{2, 10}});
    add({.name = "RepeatedRepeat",
         .summary = "(?:a{60000}){60000}",
         .pattern = text(u"(?:a{60000}){60000}"),
         .flags = "g",
         .input = as(10),
         .result = noMatch});

    add({.name = "MegabyteLiteralPattern",
         .summary = "1 MB literal pattern",
         .pattern = [] { return repeated(patternWords, megabyte / patternWords.size()); },
         .flags = "g",
         .input = [] { return repeated(patternWords, megabyte / patternWords.size()); },
         .result = Completed{1, static_cast<std::int64_t>(megabyte / patternWords.size() *
                                                          patternWords.size())}});
    add({.name = "MegabyteClassPattern",
         .summary = "1 MB pattern of [ab]",
         .pattern = [] { return repeated(u"[ab]", megabyte / 4); },
         .flags = "g",
         .input = [] { return repeated(u"ab", megabyte / 8); },
         .result = Completed{1, static_cast<std::int64_t>(megabyte / 4)}});

    add({.name = "WordsOfLargeText",
         .summary = "\\w+ over 50 MB",
         .pattern = text(u"\\w+"),
         .flags = "g",
         .input = largeText,
         .result = Completed{largeTextWords, largeTextLetters},
         .slowWhenMemoryChecked = true});
    add({.name = "AbsentLiteralInLargeText",
         .summary = "needle over 50 MB",
         .pattern = text(u"needle"),
         .flags = "g",
         .input = largeText,
         .result = noMatch});
    add({.name = "ReplaceWordsOfLargeText",
         .summary = "Replace \\w+ by <$&> over 50 MB",
         .pattern = text(u"\\w+"),
         .flags = "g",
         .input = largeText,
         .operation = Operation::replace,
         .replacement = u"<$&>",
         .result = Completed{largeTextLength + 2 * largeTextWords, 0}});

    // An empty match at every position, the search moving on one code unit after each.
    add({.name = "MillionEmptyMatches",
         .summary = "empty pattern over 1,000,000 a",
         .pattern = text(u""),
         .flags = "g",
         .input = as(1'000'000),
         .result = Completed{1'000'001, 0}});
    add({.name = "ReplaceMillionEmptyMatches",
         .summary = "Replace empty by - over 1,000,000 a",
         .pattern = text(u""),
         .flags = "g",
         .input = as(1'000'000),
         .operation = Operation::replace,
         .replacement = u"-",
         .result = Completed{2'000'001, 0}});
    return cases;
}

}  // namespace

const std::vector<HostileCase>& hostileCases() {
    static const std::vector<HostileCase> table = makeTable();
    return table;
}

}  // namespace runaway
