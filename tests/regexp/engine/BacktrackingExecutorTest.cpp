// The backtracking executor against Node.js: every case of the engine's table and of the
// dialect's table, compiled plainly and with bounded loops written out as copies (the two forms
// must answer alike), then what the table cannot show: budgets, the memory bound, and scratch
// memory reused from one search to the next.
#include "regexp/engine/BacktrackingExecutor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCases.h"
#include "TestText.h"

namespace regexp::engine::testing {
namespace {

using dialect::testing::printable;

struct Answer {
    SearchStatus status;
    std::vector<std::size_t> slots;
};

Answer searchOnce(const Program& program, std::u16string_view input, std::size_t start,
                  Budget& budget,
                  std::size_t memoryBytes = BacktrackingExecutor::defaultMemoryBytes) {
    BacktrackingExecutor executor(program, memoryBytes);
    Answer answer{SearchStatus::notFound, std::vector<std::size_t>(program.slotCount(), unset)};
    answer.status = executor.search(input, start, budget, answer.slots);
    return answer;
}

// With the budget an operation over the input gets.
Answer searchOnce(const Program& program, std::u16string_view input, std::size_t start = 0,
                  std::size_t memoryBytes = BacktrackingExecutor::defaultMemoryBytes) {
    Budget budget = Budget::forText(input.size(), false);
    return searchOnce(program, input, start, budget, memoryBytes);
}

void expectTable(const CompileOptions& options) {
    const std::vector<EngineCase> cases = loadEngineCases();
    ASSERT_GT(cases.size(), 200u);
    for (const EngineCase& item : cases) {
        SCOPED_TRACE(item.family + ": /" + printable(item.pattern).substr(0, 80) + "/ on \"" +
                     printable(item.input).substr(0, 80) + "\" from " + std::to_string(item.start));
        const auto program = compileCase(item.pattern, item.ignoreCase, item.multiline, options);
        if (!program)
            continue;
        const Answer answer = searchOnce(*program, item.input, item.start);
        if (!item.match) {
            EXPECT_EQ(answer.status, SearchStatus::notFound);
            continue;
        }
        if (answer.status != SearchStatus::found) {
            ADD_FAILURE() << "no match found";
            continue;
        }
        EXPECT_EQ(spansOf(answer.slots), *item.match);
    }
}

TEST(BacktrackingExecutorTest, AnswersTheEngineTableAsNode) {
    expectTable({});
}

TEST(BacktrackingExecutorTest, AnswersTheEngineTableAsNodeWithLoopsWrittenOut) {
    expectTable({.expandLoopsUpTo = 2000});
}

// Patterns of the dialect's table whose search takes exponential work, where Node.js itself
// runs for seconds or minutes: here the budget may run out instead; an answer must be Node's.
bool takesExponentialWork(std::u16string_view pattern) {
    return pattern == u"(?:.*(?=))*1" || pattern == u"((?:(?:.*|){2}){2}(?:(?=))?)*1";
}

TEST(BacktrackingExecutorTest, AnswersTheDialectTableAsNode) {
    const std::vector<TextCase> cases = loadDialectCases();
    ASSERT_GT(cases.size(), 300u);
    for (const TextCase& item : cases) {
        SCOPED_TRACE("/" + printable(item.pattern).substr(0, 80) + "/ on \"" +
                     printable(item.input).substr(0, 80) + "\"");
        const auto program = compileCase(item.pattern, item.ignoreCase, item.multiline);
        if (!program)
            continue;
        const Answer answer = searchOnce(*program, item.input);
        if (takesExponentialWork(item.pattern) && answer.status == SearchStatus::budgetExhausted)
            continue;
        if (!item.match) {
            EXPECT_EQ(answer.status, SearchStatus::notFound);
            continue;
        }
        if (answer.status != SearchStatus::found) {
            ADD_FAILURE() << "no match found";
            continue;
        }
        EXPECT_EQ(answer.slots[0], item.match->first);
        const auto& groups = item.match->second;
        if (groups.size() != program->groupCount + 1) {
            ADD_FAILURE() << "group count " << program->groupCount;
            continue;
        }
        for (std::size_t group = 0; group < groups.size(); ++group) {
            const std::size_t from = answer.slots[2 * group];
            const std::size_t to = answer.slots[2 * group + 1];
            if (!groups[group]) {
                EXPECT_EQ(from, unset) << "group " << group;
                continue;
            }
            if (from == unset) {
                ADD_FAILURE() << "group " << group << " unset";
                continue;
            }
            EXPECT_EQ(printable(std::u16string_view(item.input).substr(from, to - from)),
                      printable(*groups[group]))
                << "group " << group;
        }
    }
}

TEST(BacktrackingExecutorTest, RunsOutOfBudgetOnCatastrophicBacktracking) {
    const auto program = compileCase(u"(a+)+b", false, false);
    ASSERT_NE(program, nullptr);
    const std::u16string input(30, u'a');
    Budget budget(100'000);
    const Answer answer = searchOnce(*program, input, 0, budget);
    EXPECT_EQ(answer.status, SearchStatus::budgetExhausted);

    // Nothing is left for the operation's next search either.
    BacktrackingExecutor executor(*program);
    std::vector<std::size_t> slots(program->slotCount());
    Budget shared(100'000);
    EXPECT_EQ(executor.search(input, 0, shared, slots), SearchStatus::budgetExhausted);
    EXPECT_TRUE(shared.exhausted());
    EXPECT_EQ(executor.search(u"ab", 0, shared, slots), SearchStatus::budgetExhausted);
}

TEST(BacktrackingExecutorTest, SpendsTheSameStepsForTheSameSearch) {
    const auto program = compileCase(u"\\b(\\w+) \\1\\b|(?<=(a|b)+)c", true, false);
    ASSERT_NE(program, nullptr);
    const std::u16string input = u"one two three abbac three three";
    Budget first(1'000'000), second(1'000'000);
    EXPECT_EQ(searchOnce(*program, input, 0, first).status, SearchStatus::found);
    EXPECT_EQ(searchOnce(*program, input, 0, second).status, SearchStatus::found);
    EXPECT_EQ(first.remaining(), second.remaining());
    EXPECT_LT(first.remaining(), 1'000'000u);
}

TEST(BacktrackingExecutorTest, ReportsTheMemoryBoundInsteadOfFailing) {
    // Each iteration of a group's repeat leaves a choice and restore records behind.
    const auto program = compileCase(u"(?:(a)|b)*$", false, false);
    ASSERT_NE(program, nullptr);
    const std::u16string input(100'000, u'a');
    EXPECT_EQ(searchOnce(*program, input, 0, 64 * 1024).status, SearchStatus::memoryExhausted);
    EXPECT_EQ(searchOnce(*program, input, 0, 0).status, SearchStatus::memoryExhausted);
    const Answer answer = searchOnce(*program, input);
    ASSERT_EQ(answer.status, SearchStatus::found);
    EXPECT_EQ(spansOf(answer.slots),
              (std::vector<Span>{std::pair{0, 100'000}, std::pair{99'999, 100'000}}));
}

TEST(BacktrackingExecutorTest, StartsEachSearchWithGroupsUnset) {
    // One executor for every match of a global search, as an operation uses it.
    const auto program = compileCase(u"(a)|(b)", false, false);
    ASSERT_NE(program, nullptr);
    BacktrackingExecutor executor(*program);
    std::vector<std::size_t> slots(program->slotCount());
    Budget budget = Budget::forText(2, false);
    ASSERT_EQ(executor.search(u"ab", 0, budget, slots), SearchStatus::found);
    EXPECT_EQ(spansOf(slots), (std::vector<Span>{std::pair{0, 1}, std::pair{0, 1}, {}}));
    ASSERT_EQ(executor.search(u"ab", 1, budget, slots), SearchStatus::found);
    EXPECT_EQ(spansOf(slots), (std::vector<Span>{std::pair{1, 2}, {}, std::pair{1, 2}}));
    EXPECT_EQ(executor.search(u"ab", 2, budget, slots), SearchStatus::notFound);
    EXPECT_EQ(executor.search(u"ab", 3, budget, slots), SearchStatus::notFound);
}

}  // namespace
}  // namespace regexp::engine::testing
