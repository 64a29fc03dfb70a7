// The one-pass matcher: it takes the programs where one thread at most lives after each unit and
// leaves the others (two ways over one unit, counted loops, assertions), and from every start
// where a match begins it finds the groups the backtracking executor finds.
#include "regexp/engine/onepass/OnePassMatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCases.h"
#include "TestText.h"
#include "regexp/engine/Budget.h"
#include "regexp/engine/backtracking/BacktrackingExecutor.h"

namespace regexp::engine {
namespace {

TEST(OnePassMatcher, TakesOnlyProgramsWithOneThreadAfterEachUnit) {
    const struct {
        const char16_t* pattern;
        bool ignoreCase;
        bool taken;
    } cases[] = {
        {u"(?:(\\d)|[a-z])+", false, true},
        {u"(\\w+)@(\\w+)\\.com", false, true},
        {u"((a)|(b))+", false, true},
        {u"(x)?(y)?z", false, true},
        {u"(A)(b+)", true, true},
        {u"(a|ab)(c|bcd)", false, false},  // both alternatives read the a
        {u"([a-c]+?)(c)", false, false},   // the c may end the loop or go on in it
        {u"(a*)b|(a*)c", false, false},
        {u"(\\d{2})-(\\d{3})", false, false},  // a counted loop
        {u"^(a)", false, false},               // an assertion
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(dialect::testing::printable(item.pattern));
        const auto program = testing::compileCase(item.pattern, item.ignoreCase, false);
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(linear::OnePassMatcher::make(*program) != nullptr, item.taken);
    }
}

// From each start where the backtracking executor's match begins, up to where it ends: the same
// groups, also into fewer slots than the program has; and, given an earlier end, the groups of
// the match that ends there or none.
TEST(OnePassMatcher, FindsTheGroupsOfTheMatchThatBeginsAtItsStart) {
    const struct {
        const char16_t* pattern;
        bool ignoreCase;
        std::u16string text;
    } cases[] = {
        {u"(?:(\\d)|[a-z])+", false, u"ab1c23-x9 7"},
        {u"((a)|(b))+", false, u"abba ab"},
        {u"(x)?(y)?z", false, u"xz yz z xyz"},
        {u"(a)(?:b|(c))*", false, u"acb abc a"},
        {u"(A)(b+)", true, u"aBB Ab ab"},
        {u"(\\u00e9|\\u0436)+(\\d)?", false, u"\u00e9\u0436\u00e9 \u04362"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(dialect::testing::printable(item.pattern));
        const auto program = testing::compileCase(item.pattern, item.ignoreCase, false);
        ASSERT_NE(program, nullptr);
        auto matcher = linear::OnePassMatcher::make(*program);
        ASSERT_NE(matcher, nullptr);
        BacktrackingExecutor executor(*program);
        std::vector<std::size_t> thread;  // the matcher's scratch
        std::size_t checked = 0;
        for (std::size_t start = 0; start <= item.text.size(); ++start) {
            SCOPED_TRACE(start);
            Budget budget(1'000'000);
            std::vector<std::size_t> expected(program->slotCount(), unset);
            if (executor.search(item.text, start, budget, expected) != SearchStatus::found ||
                expected[0] != start)
                continue;
            ++checked;
            std::vector<std::size_t> slots(program->slotCount(), unset);
            ASSERT_TRUE(matcher->match(item.text, start, expected[1], slots, thread));
            EXPECT_EQ(testing::spansOf(slots), testing::spansOf(expected));
            std::vector<std::size_t> whole(2, unset);
            ASSERT_TRUE(matcher->match(item.text, start, expected[1], whole, thread));
            EXPECT_EQ(whole[0], expected[0]);
            EXPECT_EQ(whole[1], expected[1]);
            // Given an end one unit short, it answers as the text cut there would: with the
            // match from `start` when that one ends there, else with none (these programs
            // assert nothing, so the cut text differs only in its length).
            if (expected[1] == start)
                continue;
            const std::u16string_view cut =
                std::u16string_view(item.text).substr(0, expected[1] - 1);
            std::vector<std::size_t> cutExpected(program->slotCount(), unset);
            const bool endsThere =
                executor.search(cut, start, budget, cutExpected) == SearchStatus::found &&
                cutExpected[0] == start && cutExpected[1] == cut.size();
            EXPECT_EQ(matcher->match(item.text, start, cut.size(), slots, thread), endsThere);
            if (endsThere) {
                EXPECT_EQ(testing::spansOf(slots), testing::spansOf(cutExpected));
            }
        }
        EXPECT_GT(checked, 0u);
    }
}

}  // namespace
}  // namespace regexp::engine
