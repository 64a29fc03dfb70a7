// The linear-time executor with its lazy DFA in front: every match of a global search, with its
// groups, must be Node's (data/dfa-cases.json, made by data/make-dfa-cases.js) and the
// backtracking executor's, whether the DFA answers with its cache at full size, with a cache so
// small that it is cleared mid-search, or not at all; and the programs the DFA must take or leave
// are taken or left. Then a cache too small to pay, which makes the DFA give up, and searches
// from every start position.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DfaCases.h"
#include "EngineCases.h"
#include "TestText.h"
#include "regexp/engine/Budget.h"
#include "regexp/engine/backtracking/BacktrackingExecutor.h"
#include "regexp/engine/linear/LinearExecutor.h"

namespace regexp::engine {
namespace {

using testing::DfaCase;
using testing::Span;

// Every match of a global search from `start` (one unit on after an empty match), and whether
// it ended with a search that found nothing rather than past the text's end.
struct GlobalAnswer {
    std::vector<std::vector<Span>> matches;
    bool endedNotFound = false;
};

template <class Search>
GlobalAnswer allMatches(std::u16string_view text, std::size_t start, std::size_t slotCount,
                        Search&& search) {
    GlobalAnswer answer;
    std::vector<std::size_t> slots(slotCount, unset);
    while (start <= text.size()) {
        const SearchStatus status = search(text, start, std::span<std::size_t>(slots));
        if (status != SearchStatus::found) {
            EXPECT_EQ(status, SearchStatus::notFound);
            answer.endedNotFound = true;
            break;
        }
        answer.matches.push_back(testing::spansOf(slots));
        start = slots[1] > slots[0] ? slots[1] : slots[0] + 1;
    }
    return answer;
}

GlobalAnswer linearMatches(LinearExecutor& executor, std::u16string_view text, std::size_t start,
                           std::size_t slotCount) {
    return allMatches(text, start, slotCount, [&](auto subject, auto from, auto slots) {
        return executor.search(subject, from, slots);
    });
}

std::vector<std::vector<Span>> backtrackingMatches(const Program& program, std::u16string_view text,
                                                   std::size_t start) {
    BacktrackingExecutor executor(program);
    Budget budget(10'000'000);
    return allMatches(text, start, program.slotCount(),
                      [&](auto subject, auto from, auto slots) {
                          return executor.search(subject, from, budget, slots);
                      })
        .matches;
}

// A cache that holds a few states only, so the tables' searches clear it as they go.
constexpr std::size_t tinyCache = 3 << 10;

TEST(LazyDfaTable, AnswersAsNodeAndTheBacktrackingExecutor) {
    const std::vector<DfaCase> cases = testing::loadDfaCases();
    ASSERT_FALSE(cases.empty());
    std::uint64_t clears = 0;
    for (const DfaCase& item : cases) {
        SCOPED_TRACE(item.family + ": /" + dialect::testing::printable(item.pattern) + "/ on \"" +
                     dialect::testing::printable(item.input) + "\" from " +
                     std::to_string(item.start));
        const auto program = testing::compileCase(item.pattern, item.ignoreCase, item.multiline);
        ASSERT_NE(program, nullptr);
        ASSERT_TRUE(LinearExecutor::canRun(*program));
        EXPECT_EQ(backtrackingMatches(*program, item.input, item.start), item.matches);
        const struct {
            const char* name;
            DfaOptions options;
        } ways[] = {
            {"full cache", {}},
            {"tiny cache", {.cacheBytes = tinyCache}},
            {"no DFA", {.enabled = false}},
        };
        for (const auto& way : ways) {
            SCOPED_TRACE(way.name);
            LinearExecutor executor(*program, LinearExecutor::defaultMemoryBytes, way.options);
            const GlobalAnswer answer =
                linearMatches(executor, item.input, item.start, program->slotCount());
            EXPECT_EQ(answer.matches, item.matches);
            const DfaStatistics* statistics = executor.dfaStatistics();
            if (!way.options.enabled || !item.taken) {
                EXPECT_EQ(statistics, nullptr);
                continue;
            }
            ASSERT_NE(statistics, nullptr);
            clears += statistics->cacheClears;
            // Over these short texts a tiny cache soon stops paying and the DFA gives up; with
            // the full one it answers every search: each found match, and the one that found
            // none.
            if (way.options.cacheBytes == tinyCache)
                continue;
            EXPECT_EQ(statistics->gaveUp, 0u);
            EXPECT_EQ(statistics->found, item.matches.size());
            EXPECT_EQ(statistics->notFound, answer.endedNotFound ? 1u : 0u);
        }
    }
    // The tiny cache was cleared in the middle of searches, and the answers stayed right.
    EXPECT_GT(clears, 0u);
}

// A deterministic text of `length` units drawn from `alphabet`.
std::u16string randomText(std::u16string_view alphabet, std::size_t length, std::uint64_t seed) {
    std::u16string text;
    for (std::size_t i = 0; i < length; ++i) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        text += alphabet[(seed >> 33) % alphabet.size()];
    }
    return text;
}

// Patterns with a state per few units of text, over long texts: with a small cache the DFA first
// clears it and goes on, then, as clearing stops paying, gives up and leaves the searches to the
// simulation, which must answer the same.
TEST(LazyDfaCache, ClearsWhenFullAndGivesUpWhenClearingDoesNotPay) {
    const struct {
        const char16_t* pattern;
        std::u16string text;
        std::size_t cacheBytes;
        bool givesUp;
    } cases[] = {
        // Each half of the text needs a few states of its own, which the cache holds, but not
        // those of both: it is cleared as the text changes, and the DFA goes on.
        {u"(?:ab|ba)+c|(?:xy|yx)+z", randomText(u"abc", 10000, 1) + randomText(u"xyz", 10000, 7),
         1500, false},
        // A state per position of the last 12 units: thousands, each met rarely.
        {u"[ab]*a[ab]{11}c", randomText(u"abc", 20000, 2), 16 << 10, true},
        {u"(x+x+)+y|\\b[a-q][^u-z]{13}x", randomText(u"ab x", 20000, 3), 8 << 10, true},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(dialect::testing::printable(item.pattern));
        const auto program = testing::compileCase(item.pattern, false, false);
        ASSERT_NE(program, nullptr);
        LinearExecutor executor(*program, LinearExecutor::defaultMemoryBytes,
                                {.cacheBytes = item.cacheBytes});
        EXPECT_EQ(linearMatches(executor, item.text, 0, program->slotCount()).matches,
                  backtrackingMatches(*program, item.text, 0));
        const DfaStatistics* statistics = executor.dfaStatistics();
        ASSERT_NE(statistics, nullptr);
        EXPECT_GT(statistics->cacheClears, 0u);
        EXPECT_EQ(statistics->gaveUp, item.givesUp ? 1u : 0u);
    }
}

// Where the groups are wanted the simulation goes over each match again; over a text that is
// nearly all matches the DFA saves it nothing and turns itself off, over one with few matches it
// stays on. A program with one thread alive after each unit has its groups found in one pass
// instead, which costs so little that the DFA stays on. Either way the answers stay the
// backtracking executor's.
TEST(LazyDfaCache, TurnsItselfOffWhereTheSimulationGoesOverNearlyEveryUnit) {
    const struct {
        const char16_t* pattern;
        std::u16string text;
        bool turnsOff;
    } cases[] = {
        {u"(?:(\\d)|[a-z]|1)+", randomText(u"abcdefgh12 ", 100000, 4), true},
        {u"(?:(\\d)|[a-z])+", randomText(u"abcdefgh12 ", 100000, 4), false},
        {u"(\\d+)-(\\d+)", randomText(u"abcdefgh12 -", 100000, 5), false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(dialect::testing::printable(item.pattern));
        const auto program = testing::compileCase(item.pattern, false, false);
        ASSERT_NE(program, nullptr);
        LinearExecutor executor(*program);
        EXPECT_EQ(linearMatches(executor, item.text, 0, program->slotCount()).matches,
                  backtrackingMatches(*program, item.text, 0));
        const DfaStatistics* statistics = executor.dfaStatistics();
        ASSERT_NE(statistics, nullptr);
        EXPECT_EQ(statistics->turnedOff, item.turnsOff ? 1u : 0u);
        EXPECT_EQ(statistics->gaveUp, 0u);
    }
}

// Each search from each start position, over texts where assertions meet the start: the text
// before it counts for \b, ^ and $, and the match never starts before it.
TEST(LazyDfaStart, AnswersFromEveryStartAsTheBacktrackingExecutor) {
    const struct {
        const char16_t* pattern;
        bool multiline;
        const char16_t* text;
    } cases[] = {
        {u"\\b\\w+\\b|\\B\\W", false, u"ab, c\u00e9d_e  f"},
        {u"^\\w|\\w$", true, u"ab\r\ncd\u2028e\u2029\rf"},
        {u"(?:^|,)(\\d+)(?:,|$)", false, u"1,22,333"},
        {u"(a|ab)(c|bcd)(d*)", false, u"abcdabcd"},
        {u"(\\w+)@(\\w+)\\.com|@", false, u"a@b.com x@@y.com"},
    };
    for (const auto& item : cases) {
        const auto program = testing::compileCase(item.pattern, false, item.multiline);
        ASSERT_NE(program, nullptr);
        ASSERT_TRUE(LinearExecutor::canRun(*program));
        LinearExecutor executor(*program);
        ASSERT_NE(executor.dfaStatistics(), nullptr);
        const std::u16string_view text = item.text;
        for (std::size_t start = 0; start <= text.size(); ++start) {
            SCOPED_TRACE(dialect::testing::printable(item.pattern) + " from " +
                         std::to_string(start));
            std::vector<std::size_t> slots(program->slotCount(), unset);
            const SearchStatus status = executor.search(text, start, slots);
            BacktrackingExecutor backtracking(*program);
            Budget budget(1'000'000);
            std::vector<std::size_t> expected(program->slotCount(), unset);
            ASSERT_EQ(status, backtracking.search(text, start, budget, expected));
            if (status == SearchStatus::found) {
                EXPECT_EQ(slots, expected);
            }
        }
    }
}

}  // namespace
}  // namespace regexp::engine
