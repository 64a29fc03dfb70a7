// Searches whose start positions need more work than most: they are retried a few positions
// at a time with a higher work limit and must find what a plain search finds. And matches
// whose texts are kept apart from the subject, in pieces for a few matches in a long text,
// with groups reaching outside the match through lookarounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ComponentFixture.h"
#include "com/Text.h"

namespace regexp::testing {
namespace {

class LongTextTest : public ComponentTest {};

std::u16string repeated(std::u16string_view text, std::size_t times) {
    std::u16string result;
    for (std::size_t i = 0; i < times; ++i)
        result += text;
    return result;
}

struct LongTextCase {
    std::string name;
    std::u16string pattern;
    std::u16string text;
    std::vector<FoundMatch> expected;  // computed with Node.js
};

TEST_F(LongTextTest, FindsWhatAPlainSearchFinds) {
    const std::vector<LongTextCase> cases = {
        // A start position deep into a window that needs hundreds of units, then a light one.
        {"heavy position far into the text",
         u"(a|b)*c",
         std::u16string(5000, u'x') + repeated(u"ab", 200) + u"c" + std::u16string(20000, u'x') +
             u"abc",
         {{5000, repeated(u"ab", 200) + u"c", {u"b"}}, {25401, u"abc", {u"b"}}}},
        // Six hundred heavy positions that fail before the match.
        {"heavy failures before the match",
         u"(a|b)*c",
         repeated(u"ab", 300) + u" abc",
         {{601, u"abc", {u"b"}}}},
        // Start positions that need the narrow windows, which match with the clock-watching
        // code: a window of them, then one alone that needs a single-position window.
        {"positions for the narrow windows",
         u"a*a*a*a*[bc]",
         std::u16string(60, u'a') + u"xaac",
         {{61, u"aac", {}}}},
        {"one position for the single-position windows",
         u"^(?:a*a*a*a*b|a*c)",
         std::u16string(200, u'a') + u"c",
         {{0, std::u16string(200, u'a') + u"c", {}}}},
        {"groups outside sparse matches",
         u"(?<=(\\d\\d) )x(?=(y+))",
         repeated(std::u16string(3000, u'-') + u"12 xyy ", 3),
         {{3003, u"x", {u"12", u"yy"}},
          {6010, u"x", {u"12", u"yy"}},
          {9017, u"x", {u"12", u"yy"}}}},
        {"groups outside dense matches",
         u"(?<=(\\d\\d) )x(?=(y+))",
         repeated(u"12 xyy ", 3),
         {{3, u"x", {u"12", u"yy"}}, {10, u"x", {u"12", u"yy"}}, {17, u"x", {u"12", u"yy"}}}},
    };
    for (const LongTextCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto regExp = createRegExp();
        ASSERT_TRUE(regExp);
        configure(*regExp, testCase.pattern, "g");
        const auto executed = execute(*regExp, testCase.text);
        ASSERT_TRUE(std::holds_alternative<std::vector<FoundMatch>>(executed));
        EXPECT_EQ(std::get<std::vector<FoundMatch>>(executed), testCase.expected);
    }
}

// Every start position is cheap, all of them together quadratic in the text: the search
// escalates to the linear-time executor, answers, and the object goes on working.
TEST_F(LongTextTest, QuadraticSearchAnswers) {
    auto regExp = createRegExp();
    ASSERT_TRUE(regExp);
    configure(*regExp, u"(a|b)*[cd]", "g");
    const auto executed = execute(*regExp, std::u16string(40000, u'a'));
    ASSERT_TRUE(std::holds_alternative<std::vector<FoundMatch>>(executed));
    EXPECT_TRUE(std::get<std::vector<FoundMatch>>(executed).empty());
    configure(*regExp, u"(a|b)*c", "g");
    const auto again = execute(*regExp, repeated(u"ab", 300) + u" abc");
    ASSERT_TRUE(std::holds_alternative<std::vector<FoundMatch>>(again));
    EXPECT_EQ(std::get<std::vector<FoundMatch>>(again),
              (std::vector<FoundMatch>{{601, u"abc", {u"b"}}}));
}

}  // namespace
}  // namespace regexp::testing
