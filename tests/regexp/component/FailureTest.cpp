// Failures of Execute, Test and Replace: bad patterns, patterns the engine refuses, and
// runaway matches, each with its code and a clear description, the object usable after it.
#include <gtest/gtest.h>

#include <string>

#include "ComponentFixture.h"
#include "com/Bstr.h"
#include "com/Text.h"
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
    const std::u16string deeplyNested =
        std::u16string(1001, u'(') + u"a" + std::u16string(1001, u')');
    const std::vector<BadPattern> patterns = {
        {u"ab[cd", patternSyntaxErrorCode,
         u"Syntax error in regular expression at position 2: unterminated character class"},
        {u"a(b", patternSyntaxErrorCode,
         u"Syntax error in regular expression at position 1: unterminated group"},
        {u"*a", patternSyntaxErrorCode,
         u"Syntax error in regular expression at position 0: nothing to repeat"},
        {u"(?:a{60000}){60000}", patternNotSupportedCode,
         u"The regular expression is too large for the matching engine"},
        {deeplyNested, patternSyntaxErrorCode, u""},
    };
    for (const BadPattern& bad : patterns) {
        SCOPED_TRACE(com::toNarrow(bad.pattern.substr(0, 40)));
        auto regExp = createRegExp();
        ASSERT_TRUE(regExp);
        com::Bstr pattern(bad.pattern);
        // Setting the pattern never fails: it is compiled by the operations.
        ASSERT_EQ(regExp->put_Pattern(pattern.get()), com::S_OK);
        if (bad.description.empty()) {
            const auto executed = execute(*regExp, u"a");
            ASSERT_TRUE(std::holds_alternative<CallFailure>(executed));
            EXPECT_EQ(std::get<CallFailure>(executed).code, bad.code);
            EXPECT_EQ(std::get<CallFailure>(executed).description.rfind(
                          u"Syntax error in regular expression at position ", 0),
                      0u)
                << com::toNarrow(std::get<CallFailure>(executed).description);
        } else {
            expectEveryOperationFails(*regExp, u"ab", bad.code, bad.description);
        }
        expectWorksAgain(*regExp);
    }
}

TEST_F(FailureTest, DeepButAcceptedNestingCompiles) {
    auto regExp = createRegExp();
    ASSERT_TRUE(regExp);
    configure(*regExp, std::u16string(200, u'(') + u"a" + std::u16string(200, u')'), "");
    const auto executed = execute(*regExp, u"a");
    ASSERT_TRUE(std::holds_alternative<std::vector<FoundMatch>>(executed));
    ASSERT_EQ(std::get<std::vector<FoundMatch>>(executed).size(), 1u);
    EXPECT_EQ(std::get<std::vector<FoundMatch>>(executed)[0].groups.size(), 200u);
}

struct Runaway {
    std::u16string pattern;
    std::u16string text;
    bool stopped;  // false: the engine's optimisations answer "no match" without running away
};

// Catastrophic backtracking: each either stops at a limit, well within a second, with the
// same kind of failure, or is answered correctly at once; the object goes on working.
TEST_F(FailureTest, RunawayMatchesStopWithAClearMessage) {
    const std::vector<Runaway> runaways = {
        {u"(a+)+b", std::u16string(40, u'a'), false},
        {u"(x+x+)+y", std::u16string(30, u'x'), false},
        {u"(a+)+[bc]", std::u16string(40, u'a'), true},
        {u"(x+x+)+[yz]", std::u16string(30, u'x'), true},
        {u"(.*a){25}", std::u16string(40, u'a'), true},
        {u"(a|aa)+$", std::u16string(40, u'a') + u"b", true},
        // Quadratic: every start position stays under the work limit, the sum does not.
        {u"(a|b)*[cd]", std::u16string(40000, u'a'), true},
    };
    for (const Runaway& runaway : runaways) {
        SCOPED_TRACE(com::toNarrow(runaway.pattern));
        auto regExp = createRegExp();
        ASSERT_TRUE(regExp);
        configure(*regExp, runaway.pattern, "g");
        const auto executed = execute(*regExp, runaway.text);
        if (!runaway.stopped) {
            ASSERT_TRUE(std::holds_alternative<std::vector<FoundMatch>>(executed));
            EXPECT_TRUE(std::get<std::vector<FoundMatch>>(executed).empty());
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<CallFailure>(executed));
        const CallFailure& failure = std::get<CallFailure>(executed);
        EXPECT_EQ(failure.code, matchTooComplexCode);
        EXPECT_EQ(failure.description.rfind(u"The pattern is too complex for the text: ", 0), 0u)
            << com::toNarrow(failure.description);
        expectWorksAgain(*regExp);
    }
}

TEST_F(FailureTest, GroupsRepeatedTooOftenForTheStack) {
    auto regExp = createRegExp();
    ASSERT_TRUE(regExp);
    configure(*regExp, u"(a|b)*", "");
    const auto executed = execute(*regExp, std::u16string(1'000'000, u'a'));
    ASSERT_TRUE(std::holds_alternative<CallFailure>(executed));
    EXPECT_EQ(std::get<CallFailure>(executed).code, matchTooComplexCode);
    EXPECT_EQ(std::get<CallFailure>(executed).description,
              u"The pattern is too complex for the text: matching ran out of backtracking memory");
    expectWorksAgain(*regExp);
}

}  // namespace
}  // namespace regexp::testing
