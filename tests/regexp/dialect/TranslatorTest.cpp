// Focused checks of the translator beyond the Node.js table: where errors are reported, what a
// translation carries besides its text, and patterns too large or too deep for a recursive
// parser.
#include <gtest/gtest.h>

#include "Pcre2TestMatcher.h"
#include "TestText.h"

namespace regexp::dialect::testing {

// The translator and PCRE2's limits are tested here with the parser whose trees they read.
using namespace regexp::pcre2;
namespace {

// Calls translate() and checks either the SyntaxError's message and position or what the
// Translation carries: its group count, names, compile options and PCRE2 pattern. Several tests go
// on to compile the translation with Pcre2TestMatcher and match a subject, since text that looks
// right may still be refused or behave differently in PCRE2. firstMatch() needs compiled code, so
// compiled() is asserted before it. Where std::get<Translation> is applied directly to the result,
// a refused pattern throws and thereby fails the test.
struct ErrorCase {
    std::u16string_view pattern;
    std::u16string_view message;
    std::size_t position;
};

// The grammar's own errors are the parser's (ParserTest); these are PCRE2's limits, which the
// translation reports as syntax errors where the pattern breaks them (LimitBreachTest).
TEST(TranslatorTest, Pcre2LimitsAreSyntaxErrorsWhereThePatternBreaksThem) {
    // The lookbehind of 1000 times 1000 units is of fixed length but comes to 1000000, far over
    // the 65535 allowed. In the last row the count at 1 breaks a limit, yet the group left open at
    // 8 is what gets reported.
    const ErrorCase cases[] = {
        {u"a{65536}", u"repeat count too large", 1},
        {u"a{1,99999999999999999999}", u"repeat count too large", 1},
        {u"x(?<=a+)", u"lookbehind is not of fixed length", 1},
        {u"(?<=ab|c*)", u"lookbehind is not of fixed length", 0},
        {u"(?<=(?:a{1000}){1000})", u"lookbehind is too long", 0},
        // The grammar's errors come first, wherever they are.
        {u"a{70000}(", u"unterminated group", 8},
    };
    for (const ErrorCase& item : cases) {
        SCOPED_TRACE(printable(item.pattern));
        const auto result = translate(item.pattern, false, false);
        const auto* error = std::get_if<SyntaxError>(&result);
        ASSERT_NE(error, nullptr) << printable(std::get<Translation>(result).pcre2Pattern);
        EXPECT_EQ(printable(error->message), printable(item.message));
        EXPECT_EQ(error->position, item.position);
    }
}

TEST(TranslatorTest, GroupsKeepTheirNumbersAndNames) {
    const auto result = translate(
        u"(?<year>\\d{4})-(?:x)(?<\\u006donth>\\d\\d)(?=(a))(?<\u00e9t\u00e9>)", false, false);
    const auto& translation = std::get<Translation>(result);
    // The (?:x) takes no number, and the unnamed (a) inside the lookahead takes 3, so the last
    // named group is 4. The count leaves out the whole match, which is why the matcher below
    // returns five entries.
    EXPECT_EQ(translation.groupCount, 4);
    const std::vector<std::pair<std::u16string, int>> names{
        {u"year", 1}, {u"month", 2}, {u"\u00e9t\u00e9", 4}};
    EXPECT_EQ(translation.groupNames, names);

    Pcre2TestMatcher matcher(translation);
    ASSERT_TRUE(matcher.compiled()) << printable(matcher.compileError());
    const auto match = matcher.firstMatch(u"2024-x07a");
    ASSERT_TRUE(match);
    EXPECT_EQ(match->groups.size(), 5u);
    EXPECT_EQ(match->groups[2], u"07");
}

TEST(TranslatorTest, IgnoreCaseAsksForCaselessAndKeepsLiteralRunsPlain) {
    // Plain runs keep PCRE2's first-unit and required-unit optimisations working.
    const auto caseless = std::get<Translation>(translate(u"Hello world", true, false));
    EXPECT_EQ(caseless.compileOptions, static_cast<std::uint32_t>(PCRE2_CASELESS));
    // Letters stay single units and the caseless option does the folding; the space is the one
    // character here that is written as an escape.
    EXPECT_EQ(printable(caseless.pcre2Pattern), "Hello\\x{20}world");
    const auto exact = std::get<Translation>(translate(u"Hello", false, true));
    // Multiline was asked for, but a pattern without anchors needs no option for it.
    EXPECT_EQ(exact.compileOptions, 0u);
    EXPECT_EQ(printable(exact.pcre2Pattern), "Hello");
}

TEST(TranslatorTest, StartOfMatchOptimisationsAreOffOnlyWhereALookaheadMayLead) {
    // PCRE2 10.42 mistakes a lookahead at the head of a match for the match's first unit; the
    // optimisations that make plain searches fast must stay on everywhere else.
    struct Case {
        std::u16string_view pattern;
        bool multiline;
        bool optimised;
    };
    const Case cases[] = {
        {u"(?=a)b?a", false, false},        {u"(?!x)\\b(?=a)", false, false},
        {u"x|(?:y|(?=a))", false, false},   {u"(?:x|\\b)(?=a)", false, true},
        {u"(?:(?:x|(?=a)))", false, false}, {u"^(?=a)", true, false},
        {u"(?=x)|(?=a)", false, false},     {u"x{0}(?=a)", false, false},
        {u"x(?=a)", false, true},           {u"\\w+(?=,)", false, true},
        {u"(?:x|)(?=a)", false, true},      {u"(?!a)b", false, true},
        {u"[ab](?!c)|d", false, true},      {u"(?:x)?(?=a)", false, true},
        {u"\\1(?=a)(a)", false, true},      {u"(?:[a-z]*(?=))*1", false, true},
        {u"(?<=a)b", false, true},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(printable(item.pattern));
        const auto translation =
            std::get<Translation>(translate(item.pattern, true, item.multiline));
        EXPECT_EQ(translation.compileOptions & PCRE2_NO_START_OPTIMIZE,
                  item.optimised ? 0u : PCRE2_NO_START_OPTIMIZE);
        EXPECT_TRUE(translation.compileOptions & PCRE2_CASELESS);
    }
}

// Its JIT also misses matches under ignore-case where a class of several units beyond 0xFF
// follows (data/cases.json holds such cases): the optimisations are off there, and only there.
TEST(TranslatorTest, StartOfMatchOptimisationsAreOffUnderIgnoreCaseWithAWideClass) {
    struct Case {
        std::u16string_view pattern;
        bool ignoreCase;
        bool optimised;
    };
    const Case cases[] = {
        {u"a?bc.?", true, false},        {u"a?bc.?", false, true},
        {u"a?bc\u01c5?", true, false},   {u"a?bc[\u0100\u0101]", true, false},
        {u"a?bc[^x]", true, false},      {u"a?bc\u00e9?", true, true},
        {u"a?bc[\u0100]?", false, true}, {u"a?bc\\w\\d", true, true},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(printable(item.pattern));
        const auto translation =
            std::get<Translation>(translate(item.pattern, item.ignoreCase, false));
        EXPECT_EQ(translation.compileOptions & PCRE2_NO_START_OPTIMIZE,
                  item.optimised ? 0u : PCRE2_NO_START_OPTIMIZE);
    }
}

// ECMAScript lets a reference to a group that has not captured match the empty string, whereas
// PCRE2 by default makes it fail.
TEST(TranslatorTest, UnsetAndForwardBackreferencesMatchEmptyUnderTheJit) {
    struct Case {
        std::u16string_view pattern;
        std::u16string_view subject;
        std::u16string_view matched;
    };
    // In (a)?b\1c on "bc" the group takes no part, so \1 matches empty and the whole "bc" is
    // found. In the \k<x> row the first reference comes before its group has captured and matches
    // empty, and the second must match the y just captured, giving "yy".
    const Case cases[] = {
        {u"\\1(a)", u"a", u"a"},
        {u"(a)?b\\1c", u"bc", u"bc"},
        {u"(?:(a)|b)\\1+c", u"bc", u"bc"},
        {u"(a)|b\\1", u"b", u"b"},
        {u"\\k<x>(?<x>y)\\k<x>", u"yy", u"yy"},
        {u"(a)\\1{2}", u"aaa", u"aaa"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(printable(item.pattern));
        Pcre2TestMatcher matcher(std::get<Translation>(translate(item.pattern, false, false)));
        ASSERT_TRUE(matcher.compiled()) << printable(matcher.compileError());
        const auto match = matcher.firstMatch(item.subject);
        ASSERT_TRUE(match);
        EXPECT_EQ(match->groups[0], item.matched);
    }
}

TEST(TranslatorTest, NestingUpToTheLimitCompilesAndDeeperIsRefused) {
    const std::size_t depth = limits::groupNesting;
    // Mixed kinds of group, with a backreference at the bottom, which adds a level of its own.
    std::u16string deepest;
    for (std::size_t i = 0; i < depth; ++i)
        deepest += i % 3 == 0 ? u"(" : i % 3 == 1 ? u"(?:" : u"(?=";
    deepest += u"a\\1";
    for (std::size_t i = 0; i < depth; ++i)
        deepest += u")*";
    Pcre2TestMatcher matcher(std::get<Translation>(translate(deepest, false, false)));
    ASSERT_TRUE(matcher.compiled()) << printable(matcher.compileError());
    EXPECT_TRUE(matcher.firstMatch(u"a"));

    // A group repeated {0} may take a level of its own.
    std::u16string neverRun = std::u16string(depth, u'(') + u"a\\1";
    for (std::size_t i = 0; i < depth; ++i)
        neverRun += u"){0}";
    Pcre2TestMatcher neverRunMatcher(
        std::get<Translation>(translate(neverRun + u"b", false, false)));
    ASSERT_TRUE(neverRunMatcher.compiled()) << printable(neverRunMatcher.compileError());
    const auto skipped = neverRunMatcher.firstMatch(u"ab");
    ASSERT_TRUE(skipped);
    EXPECT_EQ(skipped->index, 1u);
    EXPECT_EQ(skipped->groups.size(), depth + 1);
    EXPECT_FALSE(skipped->groups[depth]);

    const std::u16string tooDeep =
        std::u16string(depth + 1, u'(') + std::u16string(depth + 1, u')');
    const auto refused = translate(tooDeep, false, false);
    ASSERT_TRUE(std::holds_alternative<SyntaxError>(refused));
    EXPECT_EQ(std::get<SyntaxError>(refused).message, u"pattern nested too deeply");
    EXPECT_EQ(std::get<SyntaxError>(refused).position, depth);

    const auto megabyte = translate(std::u16string(1 << 20, u'('), false, true);
    ASSERT_TRUE(std::holds_alternative<SyntaxError>(megabyte));
}

TEST(TranslatorTest, TooManyGroupsAreRefusedWhereTheyStart) {
    std::u16string pattern;
    for (int i = 0; i < 65536; ++i)
        pattern += u"()";
    const auto result = translate(pattern, false, false);
    ASSERT_TRUE(std::holds_alternative<SyntaxError>(result));
    EXPECT_EQ(std::get<SyntaxError>(result).message, u"too many capturing groups");
    // Each () takes two units, so the 65536th group, the first beyond the limit, starts at 131070.
    EXPECT_EQ(std::get<SyntaxError>(result).position, 2u * 65535);
}

TEST(TranslatorTest, LongPatternsTranslateWhole) {
    // PCRE2's compiled form holds about 64K units, so only the translation is whole here.
    std::u16string literals(1 << 20, u'x');
    // Under ignore-case this last letter cannot stay a plain unit: it is written as a set of both
    // its cases.
    literals.back() = u'\u00e9';
    const auto translated = std::get<Translation>(translate(literals, true, false));
    EXPECT_EQ(translated.pcre2Pattern.substr(0, 4), u"xxxx");
    // The 1048575 plain units are copied one for one and the final set adds 14, so nothing was cut
    // off or expanded.
    EXPECT_EQ(translated.pcre2Pattern.size(),
              literals.size() - 1 + std::u16string_view(u"[\\x{c9}\\x{e9}]").size());

    std::u16string classes;
    while (classes.size() < (1 << 20))
        classes += u"[\\w\u00e0-\u00ff]{2}\\1?.(?=a)*";
    // Only success is checked: the result must be a Translation even with a backreference, a set
    // and a repeated lookahead in every round.
    EXPECT_TRUE(std::holds_alternative<Translation>(translate(u"(x)" + classes, true, true)));

    // Short enough to fit PCRE2's compiled form, so that the same kind of pattern can also be run.
    std::u16string matchable(20000, u'x');
    matchable.back() = u'\u00e9';
    Pcre2TestMatcher matcher(std::get<Translation>(translate(matchable, true, false)));
    ASSERT_TRUE(matcher.compiled()) << printable(matcher.compileError());
    std::u16string subject(20000, u'X');
    subject.back() = u'\u00c9';
    const auto match = matcher.firstMatch(subject);
    ASSERT_TRUE(match);
    // A match of all 20000 units shows that both the plain run and the set at its end ignore case,
    // as the subject is entirely in capitals.
    EXPECT_EQ(match->groups[0]->size(), subject.size());
}

}  // namespace
}  // namespace regexp::dialect::testing
