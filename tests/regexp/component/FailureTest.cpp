// Failures of Execute, Test and Replace: bad patterns and runaway backtracking, each with its
// code and a clear description, the object usable after it; and the large and runaway
// patterns that must not fail.
#include <gtest/gtest.h>

#include <string>

#include "ComponentFixture.h"
#include "com/Bstr.h"
#include "com/Text.h"
#include "regexp/EngineOptions.h"
#include "regexp/ErrorCodes.h"

namespace regexp::testing {
namespace {

class FailureTest : public ComponentTest {
  protected:
    // Runs Execute, Test and Replace with the object's pattern and expects each to fail with
    // `code` and `description`.
    void expectEveryOperationFails(IRegExp2& regExp, std::u16string_view source, com::HRESULT code,
                                   std::u16string_view description) {
        const auto executed = execute(regExp, source);
        ASSERT_TRUE(std::holds_alternative<CallFailure>(executed));
        EXPECT_EQ(std::get<CallFailure>(executed).code, code);
        EXPECT_EQ(std::get<CallFailure>(executed).description, description);

        com::Bstr text(source);
        com::VARIANT_BOOL matched = com::VARIANT_TRUE;
        EXPECT_EQ(regExp.Test(text.get(), &matched), code);
        EXPECT_EQ(takeErrorDescription(), description);

        const auto replaced = replace(regExp, source, u"x");
        ASSERT_TRUE(std::holds_alternative<CallFailure>(replaced));
        EXPECT_EQ(std::get<CallFailure>(replaced).code, code);
        EXPECT_EQ(std::get<CallFailure>(replaced).description, description);
    }
    void expectWorksAgain(IRegExp2& regExp) {
        configure(regExp, u"(b+)", "g");
        const auto executed = execute(regExp, u"abba b");
        ASSERT_TRUE(std::holds_alternative<std::vector<FoundMatch>>(executed));
        EXPECT_EQ(std::get<std::vector<FoundMatch>>(executed),
                  (std::vector<FoundMatch>{{1, u"bb", {u"bb"}}, {5, u"b", {u"b"}}}));
    }
};

struct BadPattern {
    std::u16string pattern;
    com::HRESULT code;
    std::u16string description;
};

TEST_F(FailureTest, BadPatternsFailWhereTheyAreUsed) {
    const std::vector<BadPattern> patterns = {
        {u"ab[cd", patternSyntaxErrorCode,
         u"Syntax error in regular expression at position 2: unterminated character class"},
        {u"a(b", patternSyntaxErrorCode,
         u"Syntax error in regular expression at position 1: unterminated group"},
        {u"*a", patternSyntaxErrorCode,
         u"Syntax error in regular expression at position 0: nothing to repeat"},
    };
    for (const BadPattern& bad : patterns) {
        SCOPED_TRACE(com::toNarrow(bad.pattern));
        auto regExp = createRegExp();
        ASSERT_TRUE(regExp);
        com::Bstr pattern(bad.pattern);
        // Setting the pattern never fails: it is compiled by the operations.
        ASSERT_EQ(regExp->put_Pattern(pattern.get()), com::S_OK);
        expectEveryOperationFails(*regExp, u"ab", bad.code, bad.description);
        expectWorksAgain(*regExp);
    }
}

// Nothing the dialect accepts is refused for its size: deep nesting, huge counts, repeated
// repeats all answer.
TEST_F(FailureTest, LargePatternsAnswer) {
    struct Large {
        std::u16string pattern;
        std::u16string text;
        std::size_t matches;
        std::size_t groups;
    };
    const std::vector<Large> patterns = {
        {std::u16string(1001, u'(') + u"a" + std::u16string(1001, u')'), u"a", 1, 1001},
        {u"(?:a{60000}){60000}", u"aaaa", 0, 0},
        {u"a{65536}", u"aaaa", 0, 0},
        {u"a{0,99999999999999}", u"aaaa", 2, 0},
    };
    for (const Large& large : patterns) {
        SCOPED_TRACE(com::toNarrow(large.pattern.substr(0, 40)));
        auto regExp = createRegExp();
        ASSERT_TRUE(regExp);
        configure(*regExp, large.pattern, "g");
        const auto executed = execute(*regExp, large.text);
        ASSERT_TRUE(std::holds_alternative<std::vector<FoundMatch>>(executed));
        const auto& found = std::get<std::vector<FoundMatch>>(executed);
        ASSERT_EQ(found.size(), large.matches);
        if (!found.empty()) {
            EXPECT_EQ(found[0].groups.size(), large.groups);
        }
    }
}

struct Runaway {
    std::u16string pattern;
    std::u16string text;
    std::size_t matches;  // what Node answers, where it answers at all
};

// Catastrophic backtracking on patterns without backreferences, lookarounds with groups
// included: the search moves on to the linear-time executor and answers as a backtracking
// matcher would, had it the time.
TEST_F(FailureTest, RunawayRegularPatternsAnswer) {
    const std::vector<Runaway> runaways = {
        {u"(a+)+b", std::u16string(40, u'a'), 0},
        {u"(x+x+)+y", std::u16string(30, u'x'), 0},
        {u"(a+)+[bc]", std::u16string(40, u'a'), 0},
        {u"(x+x+)+[yz]", std::u16string(30, u'x'), 0},
        {u"(.*a){25}", std::u16string(40, u'a'), 1},
        {u"(a|aa)+$", std::u16string(40, u'a') + u"b", 0},
        {u"(a|b)*[cd]", std::u16string(40000, u'a'), 0},
        {u"(?=(a+)+c)", std::u16string(40, u'a') + u"bc", 0},
        {u"(?=(a+)+b)", std::u16string(40, u'a') + u"bc", 40},
        {u"(?<=(a+)+)b", std::u16string(40, u'a') + u"bc", 1},
    };
    for (const Runaway& runaway : runaways) {
        SCOPED_TRACE(com::toNarrow(runaway.pattern));
        auto regExp = createRegExp();
        ASSERT_TRUE(regExp);
        configure(*regExp, runaway.pattern, "g");
        const auto executed = execute(*regExp, runaway.text);
        ASSERT_TRUE(std::holds_alternative<std::vector<FoundMatch>>(executed));
        EXPECT_EQ(std::get<std::vector<FoundMatch>>(executed).size(), runaway.matches);
    }
}

// A runaway that needs backtracking (a backreference) has no linear-time way out: it stops when
// its budget is spent, and the object goes on working.
TEST_F(FailureTest, RunawayBacktrackingStopsWithAClearMessage) {
    const std::u16string text = std::u16string(40, u'a') + u"bc";
    // Inside lookarounds, where the backtracking executor's memo of failed states does not run.
    const std::vector<std::u16string> patterns = {u"(?=(a+)+\\1c)", u"(?=(a|aa)+\\1c)"};
    for (const std::u16string& pattern : patterns) {
        SCOPED_TRACE(com::toNarrow(pattern));
        auto regExp = createRegExp();
        ASSERT_TRUE(regExp);
        configure(*regExp, pattern, "g");
        const auto executed = execute(*regExp, text);
        ASSERT_TRUE(std::holds_alternative<CallFailure>(executed));
        const CallFailure& failure = std::get<CallFailure>(executed);
        EXPECT_EQ(failure.code, matchTooComplexCode);
        EXPECT_EQ(failure.description,
                  u"The pattern is too complex for the text: matching stopped at the work limit");
        expectWorksAgain(*regExp);
    }
}

// The budget is a count of steps, so a small one stops an ordinary search at the same point
// on every run; the same search with the budget its text earns completes.
TEST_F(FailureTest, TheBudgetIsCountedNotTimed) {
    const std::u16string text = u"ab ab cd cd ef gh gh";
    for (const bool small : {true, false}) {
        SCOPED_TRACE(small ? "small budget" : "budget of the text");
        EngineOptions options;
        if (small)
            options.backtrackingBudget = 20;
        auto regExp = createRegExp(options);
        ASSERT_TRUE(regExp);
        configure(*regExp, u"\\b(\\w+) \\1\\b", "g");
        const auto executed = execute(*regExp, text);
        if (small) {
            ASSERT_TRUE(std::holds_alternative<CallFailure>(executed));
            EXPECT_EQ(std::get<CallFailure>(executed).code, matchTooComplexCode);
        } else {
            ASSERT_TRUE(std::holds_alternative<std::vector<FoundMatch>>(executed));
            EXPECT_EQ(std::get<std::vector<FoundMatch>>(executed).size(), 3u);
        }
    }
}

// Deeper than any backtracking stack allows: the linear-time executor answers.
TEST_F(FailureTest, GroupsRepeatedTooOftenForTheStackAnswer) {
    auto regExp = createRegExp();
    ASSERT_TRUE(regExp);
    configure(*regExp, u"(a|b)*", "");
    const auto executed = execute(*regExp, std::u16string(1'000'000, u'a'));
    ASSERT_TRUE(std::holds_alternative<std::vector<FoundMatch>>(executed));
    const auto& found = std::get<std::vector<FoundMatch>>(executed);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].value.size(), 1'000'000u);
    EXPECT_EQ(found[0].groups, (std::vector<std::optional<std::u16string>>{u"a"}));
}

}  // namespace
}  // namespace regexp::testing
