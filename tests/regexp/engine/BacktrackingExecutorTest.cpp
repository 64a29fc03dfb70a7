// The backtracking executor against Node.js: every case of the engine's table and of the
// dialect's table, compiled plainly and with bounded loops written out as copies (the two forms
// must answer alike), then what the table cannot show: budgets, the memory bound, scratch
// memory reused from one search to the next, and loops of one-unit iterations cross-checked
// against the linear-time executor and against the same loops run instruction by instruction.
#include "regexp/engine/backtracking/BacktrackingExecutor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "EngineCases.h"
#include "TestText.h"
#include "regexp/engine/linear/LinearExecutor.h"

namespace regexp::engine::testing {
namespace {

using dialect::testing::printable;

struct Answer {
    SearchStatus status;
    std::vector<std::size_t> slots;
};

// How a search memoizes failures: from its first step (every state of the search goes through
// the memo), as the program does (after a while), or never.
enum class Memo { fromTheStart, asDefault, never };

Answer searchOnce(const Program& program, std::u16string_view input, std::size_t start,
                  Budget& budget,
                  std::size_t memoryBytes = BacktrackingExecutor::defaultMemoryBytes,
                  Memo memo = Memo::asDefault) {
    BacktrackingExecutor executor(program, memoryBytes);
    if (memo == Memo::fromTheStart)
        executor.setMemo(true, 0);
    else if (memo == Memo::never)
        executor.setMemo(false);
    Answer answer{SearchStatus::notFound, std::vector<std::size_t>(program.slotCount(), unset)};
    answer.status = executor.search(input, start, budget, answer.slots);
    return answer;
}

// With the budget an operation over the input gets.
Answer searchOnce(const Program& program, std::u16string_view input, std::size_t start = 0,
                  std::size_t memoryBytes = BacktrackingExecutor::defaultMemoryBytes,
                  Memo memo = Memo::asDefault) {
    Budget budget = Budget::forText(input.size(), false);
    return searchOnce(program, input, start, budget, memoryBytes, memo);
}

void expectTable(const CompileOptions& options, Memo memo = Memo::asDefault) {
    const std::vector<EngineCase> cases = loadEngineCases();
    ASSERT_GT(cases.size(), 200u);
    for (const EngineCase& item : cases) {
        SCOPED_TRACE(item.family + ": /" + printable(item.pattern).substr(0, 80) + "/ on \"" +
                     printable(item.input).substr(0, 80) + "\" from " + std::to_string(item.start));
        const auto program = compileCase(item.pattern, item.ignoreCase, item.multiline, options);
        if (!program)
            continue;
        const Answer answer = searchOnce(*program, item.input, item.start,
                                         BacktrackingExecutor::defaultMemoryBytes, memo);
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

// Every state of every search through the memo: a state it notes as failed that could still
// match would show here as a wrong answer.
TEST(BacktrackingExecutorTest, AnswersTheEngineTableAsNodeWithTheMemoFromTheStart) {
    expectTable({}, Memo::fromTheStart);
    expectTable({.expandLoopsUpTo = 2000}, Memo::fromTheStart);
}

TEST(BacktrackingExecutorTest, AnswersTheEngineTableAsNodeWithoutTheMemo) {
    expectTable({}, Memo::never);
}

// Patterns of the dialect's table whose search takes exponential work, where Node.js itself
// runs for seconds or minutes: here the budget may run out instead; an answer must be Node's.
bool takesExponentialWork(std::u16string_view pattern) {
    return pattern == u"(?:.*(?=))*1" || pattern == u"((?:(?:.*|){2}){2}(?:(?=))?)*1";
}

void expectDialectTable(Memo memo) {
    const std::vector<TextCase> cases = loadDialectCases();
    ASSERT_GT(cases.size(), 300u);
    for (const TextCase& item : cases) {
        SCOPED_TRACE("/" + printable(item.pattern).substr(0, 80) + "/ on \"" +
                     printable(item.input).substr(0, 80) + "\"");
        const auto program = compileCase(item.pattern, item.ignoreCase, item.multiline);
        if (!program)
            continue;
        const Answer answer =
            searchOnce(*program, item.input, 0, BacktrackingExecutor::defaultMemoryBytes, memo);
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

TEST(BacktrackingExecutorTest, AnswersTheDialectTableAsNode) {
    expectDialectTable(Memo::asDefault);
}

TEST(BacktrackingExecutorTest, AnswersTheDialectTableAsNodeWithTheMemoFromTheStart) {
    expectDialectTable(Memo::fromTheStart);
}

// Without the memo, which would answer it (MemoTest.cpp).
TEST(BacktrackingExecutorTest, RunsOutOfBudgetOnCatastrophicBacktracking) {
    const auto program = compileCase(u"(a+)+b", false, false);
    ASSERT_NE(program, nullptr);
    const std::u16string input(30, u'a');
    Budget budget(100'000);
    const Answer answer = searchOnce(*program, input, 0, budget,
                                     BacktrackingExecutor::defaultMemoryBytes, Memo::never);
    EXPECT_EQ(answer.status, SearchStatus::budgetExhausted);

    // Nothing is left for the operation's next search either.
    BacktrackingExecutor executor(*program);
    executor.setMemo(false);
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
    // Each iteration of a group's repeat leaves a choice and restore records behind (an
    // alternative of two units keeps it from running as one scan).
    const auto program = compileCase(u"(?:(a)|bc)*$", false, false);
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

// ---------------------------------------------------------------------------------------------
// Loops whose every iteration takes one unit that alone picks the alternative run as one scan;
// giving iterations back must leave exactly the groups the last iteration kept would have set.

// The same loop with one more alternative of two units no text here holds, which keeps it from
// running as one scan: the executor then runs it instruction by instruction, to the same answer.
constexpr char16_t neverTaken[] = u"|\\x01\\x01";

struct UnitLoopPattern {
    std::u16string source;     // the loop run as one scan
    std::u16string reference;  // the same, run instruction by instruction
};

TEST(BacktrackingExecutorCrossCheck, LoopsOfOneUnitIterationsAnswerAsWhenRunStepByStep) {
    // Alternatives of one unit or class each, with groups around them, nested or not; a chain of
    // splits, a dispatch (eight alternatives or more), units above 255, a single alternative,
    // and overlapping alternatives (which must not take the scan).
    static const char16_t* const bodies[] = {
        u"(\\d)|[a-z]",
        u"(a)|(b)|c",
        u"((a))|[b-d]|(\\d)",
        u"(a)|(b)|(c)|(d)|(e)|(f)|(g)|(h)|[1-3]",
        u"(\\d)|([a-z\u03c3\u00e9])",
        u"(a)",
        u"([^])",
        u"(a)|[^a]",
        u"(a)|[a-c]",
        u"(?:(a)|(b))",
    };
    static const char16_t* const counts[] = {u"+",     u"*",     u"?",    u"{2}",
                                             u"{0,3}", u"{2,4}", u"{3,}", u"{1,2}"};
    // What follows forces backtracking into the loop: a unit the loop also takes, a group, the
    // end, another such loop, a backreference to the loop's group, a lookahead, an empty tail.
    static const char16_t* const tails[] = {
        u"",  u"a",         u"b",   u"\\d",   u"(b)",
        u"$", u"[a-c]{2}x", u"\\1", u"(?=c)", u"(?:(\\d)|[a-z]){2}b"};
    // Where the loop stands: alone, inside a repeat that enters it again, inside a group.
    static const char16_t* const contexts[] = {u"#", u"(?:#-)+", u"(#)", u"x?#|z"};
    // Digits, letters of both cases, units above 255 with case variants, a separator.
    static constexpr char16_t alphabet[] = u"ab1c2xAB-\u03c3\u03a3\u00e9\u00c9 d";

    std::uint64_t state = 20261222;
    const auto below = [&](std::uint32_t bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state >> 33) % bound;
    };
    std::size_t compared = 0;
    std::size_t againstLinear = 0;
    for (const char16_t* body : bodies) {
        for (const char16_t* count : counts) {
            for (const bool lazy : {false, true}) {
                for (const char16_t* tail : tails) {
                    const std::u16string context = contexts[below(4)];
                    const std::size_t at = context.find(u'#');
                    const std::u16string quantifier = std::u16string(count) + (lazy ? u"?" : u"");
                    const UnitLoopPattern pattern{context.substr(0, at) + u"(?:" + body + u")" +
                                                      quantifier + tail + context.substr(at + 1),
                                                  context.substr(0, at) + u"(?:" + body +
                                                      neverTaken + u")" + quantifier + tail +
                                                      context.substr(at + 1)};
                    const bool ignoreCase = below(2) == 0;
                    const auto program = compileCase(pattern.source, ignoreCase, false);
                    const auto reference = compileCase(pattern.reference, ignoreCase, false);
                    ASSERT_TRUE(program && reference) << printable(pattern.source);
                    ASSERT_EQ(program->slotCount(), reference->slotCount());
                    BacktrackingExecutor scanning(*program);
                    BacktrackingExecutor stepping(*reference);
                    std::optional<LinearExecutor> linear;
                    if (LinearExecutor::canRun(*program))
                        linear.emplace(*program);
                    for (int textIndex = 0; textIndex < 6; ++textIndex) {
                        std::u16string text;
                        for (std::uint32_t length = below(3) == 0 ? below(40) : below(12);
                             length > 0; --length)
                            text.push_back(alphabet[below(sizeof alphabet / 2 - 1)]);
                        const auto search = [&](BacktrackingExecutor& executor) {
                            Budget budget(10'000'000);
                            return everyMatch(text, program->slotCount(),
                                              [&](auto subject, auto start, auto slots) {
                                                  return executor.search(subject, start, budget,
                                                                         slots);
                                              });
                        };
                        const auto expected = search(stepping);
                        ASSERT_TRUE(expected) << printable(pattern.reference);
                        const std::string shownCase = "/" + printable(pattern.source) + "/" +
                                                      (ignoreCase ? "i" : "") + " over \"" +
                                                      printable(text) + "\"";
                        EXPECT_EQ(search(scanning), expected) << shownCase;
                        ++compared;
                        if (linear) {
                            EXPECT_EQ(everyMatch(text, program->slotCount(),
                                                 [&](auto subject, auto start, auto slots) {
                                                     return linear->search(subject, start, slots);
                                                 }),
                                      expected)
                                << shownCase << ", linear-time";
                            ++againstLinear;
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(compared, 9000u);
    EXPECT_GT(againstLinear, 6000u);
}

// A program that is only such a loop, greedy and taking one iteration at least, finds its
// matches as runs of the loop's units from blocks of 64 marked at once: over texts of several
// blocks, with runs across the blocks' edges and longer than the maximum, searched from every
// match's end and asked at single positions.
TEST(BacktrackingExecutorCrossCheck, ProgramsOfOneLoopFindTheirRunsAsWhenRunStepByStep) {
    static const char16_t* const bodies[] = {u"(\\d)|[a-z]", u"(a)|(b)|c", u"(\\d)|([a-z\u03c3])",
                                             u"[a-c]", u"(a)|[^a]"};
    static const char16_t* const counts[] = {u"+", u"{2}", u"{2,4}", u"{3,}", u"{1,2}"};
    static constexpr char16_t alphabet[] = u"ab1c2xAB-\u03c3 d";
    std::uint64_t state = 20261223;
    const auto below = [&](std::uint32_t bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state >> 33) % bound;
    };
    for (const char16_t* body : bodies) {
        for (const char16_t* count : counts) {
            const std::u16string source = u"(?:" + std::u16string(body) + u")" + count;
            const std::u16string reference =
                u"(?:" + std::u16string(body) + neverTaken + u")" + count;
            for (const bool ignoreCase : {false, true}) {
                const auto program = compileCase(source, ignoreCase, false);
                const auto stepwise = compileCase(reference, ignoreCase, false);
                ASSERT_TRUE(program && stepwise) << printable(source);
                BacktrackingExecutor scanning(*program);
                BacktrackingExecutor stepping(*stepwise);
                for (int textIndex = 0; textIndex < 8; ++textIndex) {
                    std::u16string text;
                    for (std::uint32_t length = 60 + below(260); length > 0; --length)
                        text.push_back(below(4) == 0 ? u' '
                                                     : alphabet[below(sizeof alphabet / 2 - 1)]);
                    if (textIndex == 0)
                        text = std::u16string(130, u'a') + u" " + std::u16string(70, u'1');
                    const auto search = [&](BacktrackingExecutor& executor) {
                        Budget budget(10'000'000);
                        return everyMatch(text, program->slotCount(),
                                          [&](auto subject, auto start, auto slots) {
                                              return executor.search(subject, start, budget, slots);
                                          });
                    };
                    const std::string shown = "/" + printable(source) + "/" +
                                              (ignoreCase ? "i" : "") + " over \"" +
                                              printable(text) + "\"";
                    EXPECT_EQ(search(scanning), search(stepping)) << shown;
                    std::vector<std::size_t> slots(program->slotCount(), unset);
                    std::vector<std::size_t> expected(program->slotCount(), unset);
                    for (std::size_t at = 0; at <= text.size(); at += 7) {
                        Budget budget(10'000'000);
                        Budget again(10'000'000);
                        const SearchStatus status = scanning.matchAt(text, at, budget, slots);
                        EXPECT_EQ(status, stepping.matchAt(text, at, again, expected))
                            << shown << " at " << at;
                        if (status == SearchStatus::found) {
                            EXPECT_EQ(slots, expected) << shown << " at " << at;
                        }
                    }
                }
            }
        }
    }
}

// One scan leaves one record however many iterations it took, so a long run fits in a small
// bound that a record per iteration would overflow (greedy and lazy, a chain of splits and a
// dispatch, ignoring case), and the groups are those of the last iteration kept.
TEST(BacktrackingExecutorCrossCheck, LoopsOfOneUnitIterationsLeaveOneRecord) {
    struct Case {
        std::u16string_view source;
        std::u16string_view suffix;
        std::vector<Span> match;
        bool ignoreCase = false;
    };
    const std::vector<Case> cases = {
        {u"(?:(a)|b)*$", u"", {std::pair{0, 100'000}, std::pair{99'999, 100'000}}},
        {u"(?:(a)|(b))+?c", u"bc", {std::pair{0, 100'002}, {}, std::pair{100'000, 100'001}}},
        {u"(?:(a)|b){2,}ab", u"b", {std::pair{0, 100'001}, std::pair{99'998, 99'999}}},
        {u"(?:(A)|b)+$", u"", {std::pair{0, 100'000}, std::pair{99'999, 100'000}}, true},
        {u"(?:(a)|(b)|(c)|(d)|(e)|(f)|(g)|(h)|x)+?$",
         u"h",
         {std::pair{0, 100'001}, {}, {}, {}, {}, {}, {}, {}, std::pair{100'000, 100'001}}},
    };
    for (const Case& item : cases) {
        const auto program = compileCase(item.source, item.ignoreCase, false);
        ASSERT_NE(program, nullptr);
        const std::u16string input = std::u16string(100'000, u'a') + std::u16string(item.suffix);
        const Answer answer = searchOnce(*program, input, 0, 64 * 1024);
        ASSERT_EQ(answer.status, SearchStatus::found) << printable(item.source);
        EXPECT_EQ(spansOf(answer.slots), item.match) << printable(item.source);
    }
}

}  // namespace
}  // namespace regexp::engine::testing
