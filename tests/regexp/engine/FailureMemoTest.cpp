// The backtracking executor's memo of failed states: runaway searches (nested repeats, a
// backreference inside the loop, alternatives that take the same units, counted loops) answer as
// Node.js does within a budget that plain backtracking runs out of; global searches answer alike
// with the memo from the first step and without it; and a memo without room notes nothing, so
// the search goes on as if it had none.
#include "regexp/engine/backtracking/FailureMemo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCases.h"
#include "TestText.h"
#include "regexp/engine/backtracking/BacktrackingExecutor.h"

namespace regexp::engine::testing {
namespace {

using dialect::testing::printable;

struct RunawayCase {
    std::u16string pattern;
    std::u16string prefix;
    std::u16string unit;  // repeated `count` times after the prefix
    std::size_t count;
    std::u16string suffix;
    std::optional<std::vector<Span>> match;  // Node's answer; none: no match
};

std::u16string textOf(const RunawayCase& item) {
    std::u16string text = item.prefix;
    for (std::size_t i = 0; i < item.count; ++i)
        text += item.unit;
    return text + item.suffix;
}

void expectNodeAnswer(const RunawayCase& item, SearchStatus status,
                      const std::vector<std::size_t>& slots) {
    if (!item.match) {
        EXPECT_EQ(status, SearchStatus::notFound);
        return;
    }
    ASSERT_EQ(status, SearchStatus::found);
    EXPECT_EQ(spansOf(slots), *item.match);
}

// Each takes Node.js about half a second (2^24 ways); plain backtracking runs out of these
// steps, and the memo answers well within them.
constexpr std::uint64_t runawaySteps = 2'000'000;

TEST(FailureMemoTest, AnswersRunawaysAsNodeWherePlainBacktrackingRunsOut) {
    const std::vector<RunawayCase> cases = {
        {u"(a+)+b", u"", u"a", 24, u"", std::nullopt},
        // The group's text is part of the state inside the loop.
        {u"(a)(?:\\1|a)*b", u"", u"a", 24, u"", std::nullopt},
        // Found after the runaway alternative failed.
        {u"(?:(a)|a)*(?=b)|a{24}", u"", u"a", 24, u"", std::vector<Span>{std::pair{0, 24}, {}}},
        // A counted loop: its count is part of the state.
        {u"(?:(x)|x){2,}(?=y)|x{3}", u"", u"x", 24, u"", std::vector<Span>{std::pair{0, 3}, {}}},
    };
    for (const RunawayCase& item : cases) {
        SCOPED_TRACE("/" + printable(item.pattern) + "/");
        const auto program = compileCase(item.pattern, false, false);
        ASSERT_NE(program, nullptr);
        const std::u16string text = textOf(item);
        std::vector<std::size_t> slots(program->slotCount());

        BacktrackingExecutor plain(*program);
        plain.setMemo(false);
        Budget plainBudget(runawaySteps);
        EXPECT_EQ(plain.search(text, 0, plainBudget, slots), SearchStatus::budgetExhausted);

        BacktrackingExecutor memoized(*program);
        Budget budget(runawaySteps);
        const SearchStatus status = memoized.search(text, 0, budget, slots);
        expectNodeAnswer(item, status, slots);
    }
}

// Attacks of the kinds published against highlighters and parsers, each answered with the budget
// its text earns where no linear-time way exists (Node.js answers each within a fifth of a
// second): a code fence, whose backreference used to cost its group's length at every place it
// did not fit; an attribute selector and a heredoc, quadratic or worse in their text.
TEST(FailureMemoTest, AnswersPublishedKindsOfAttackWithTheBudgetTheirTextEarns) {
    const std::vector<RunawayCase> cases = {
        {u"(`{3,})(.|\\n)*?\\1`*[ ]*", u"", u"`", 4000, u"",
         std::vector<Span>{std::pair{0, 4000}, std::pair{0, 2000}, {}}},
        {u"\\[\\s*(\\w+)\\s*(?:=\\s*([\"']?)(.*?)\\2\\s*)?\\]", u"[a=", u" ", 1000, u"",
         std::nullopt},
    };
    for (const RunawayCase& item : cases) {
        SCOPED_TRACE("/" + printable(item.pattern) + "/");
        const auto program = compileCase(item.pattern, false, false);
        ASSERT_NE(program, nullptr);
        const std::u16string text = textOf(item);
        BacktrackingExecutor executor(*program);
        std::vector<std::size_t> slots(program->slotCount());
        Budget budget = Budget::forText(text.size(), false);
        const SearchStatus status = executor.search(text, 0, budget, slots);
        expectNodeAnswer(item, status, slots);
    }
}

// Where the text of a group decides, the memo must tell the states with different texts apart.
TEST(FailureMemoTest, TellsStatesApartByTheTextOfTheGroupsBackreferencesRead) {
    const std::vector<RunawayCase> cases = {
        {u"(\\$\\w*\\$)(?:[\\s\\S]|\\s)*?(?<!\\\\)\\1", u"$a$", u" ", 24, u"", std::nullopt},
        {u"(?:a|a)*\\1?(a)b|(a)(a)", u"", u"a", 24, u"",
         std::vector<Span>{std::pair{0, 2}, {}, std::pair{0, 1}, std::pair{1, 2}}},
        {u"(?:(\\w)\\w?)*\\1!", u"", u"a", 26, u"!",
         std::vector<Span>{std::pair{0, 27}, std::pair{24, 25}}},
        {u"(?:(a)|b|ab)*?\\1c", u"", u"ab", 14, u"ac", std::vector<Span>{std::pair{29, 30}, {}}},
        {u"^(?:(\\w)|\\w)*?\\1\\1!", u"", u"ab", 12, u"ba!",
         std::vector<Span>{std::pair{0, 27}, {}}},
    };
    for (const RunawayCase& item : cases) {
        SCOPED_TRACE("/" + printable(item.pattern) + "/");
        const auto program = compileCase(item.pattern, false, false);
        ASSERT_NE(program, nullptr);
        BacktrackingExecutor executor(*program);
        executor.setMemo(true, 0);
        std::vector<std::size_t> slots(program->slotCount());
        Budget budget(runawaySteps);
        const SearchStatus status = executor.search(textOf(item), 0, budget, slots);
        expectNodeAnswer(item, status, slots);
    }
}

// Every match of a global search, with their groups; empty when the executor gave up.
std::vector<std::size_t> allMatches(BacktrackingExecutor& executor, const Program& program,
                                    std::u16string_view text) {
    std::vector<std::size_t> found;
    std::vector<std::size_t> slots(program.slotCount());
    Budget budget(runawaySteps);
    for (std::size_t start = 0; start <= text.size();) {
        const SearchStatus status = executor.search(text, start, budget, slots);
        if (status == SearchStatus::notFound)
            break;
        if (status != SearchStatus::found)
            return {};
        found.insert(found.end(), slots.begin(), slots.end());
        start = slots[1] > slots[0] ? slots[1] : slots[0] + 1;
    }
    return found;
}

// The states on the way to one search's match are no failures for the next search, which may
// meet them at the match's end.
TEST(FailureMemoTest, GlobalSearchesAnswerAsWithoutTheMemo) {
    const std::vector<std::pair<std::u16string, std::u16string>> cases = {
        {u"(a|ab)(c|bcd)(d*)", u"abcd abcd acd abcdd"},
        {u"(?:(a)|b)*?\\1", u"abab aab bba"},
        {u"\\b(\\w+)\\s+\\1\\b", u"the the cat cat sat on on the mat mat"},
        {u"(?:x|x)*y|x", u"xxxyxxxx xy"},
        {u"(?:(\\d)|-)*?(?<=\\1)\\d", u"12-34--5-66"},
        {u"(?:a|b?)*", u"abba ab"},
        {u"(?:(a)|b){2,3}(?!\\1)", u"aabbaabab"},
        {u"(\\w)(?:\\1|\\w)*?(?=\\1)", u"abcacbbaab"},
        {u"(['\"])(?:\\\\.|(?!\\1)[^\\\\])*?\\1", u"say 'it''s' \"a\\\"b\" 'c"},
        // While an iteration runs, the group is open: what \1 will read depends on where it
        // opened, not on the text of the last iteration's capture.
        {u"(.+)+\\1", u"abcbc+k{1,0x1 9"},
    };
    for (const auto& [pattern, text] : cases) {
        SCOPED_TRACE("/" + printable(pattern) + "/ on \"" + printable(text) + "\"");
        const auto program = compileCase(pattern, false, false);
        ASSERT_NE(program, nullptr);
        BacktrackingExecutor memoized(*program);
        memoized.setMemo(true, 0);
        BacktrackingExecutor plain(*program);
        plain.setMemo(false);
        const std::vector<std::size_t> expected = allMatches(plain, *program, text);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(allMatches(memoized, *program, text), expected);
    }
}

TEST(FailureMemoTest, NotesNothingWithoutRoomSoNoStateIsMetTwice) {
    const auto program = compileCase(u"(a)(?:\\1|a)*b|(?:a|a)*c", false, false);
    ASSERT_NE(program, nullptr);
    const MemoPoints points = BacktrackingExecutor::learn(*program)->memo;
    ASSERT_FALSE(points.empty());
    const std::u16string text(8, u'a');
    const std::vector<FailureMemo::Position> slots(program->slotCount(),
                                                   FailureMemo::unsetPosition);
    const std::vector<FailureMemo::Position> registers(2 * program->loopCount + 2, 0);
    FailureMemo memo;
    for (const std::size_t bound : {std::size_t{0}, std::size_t{1} << 20}) {
        SCOPED_TRACE(bound);
        memo.start(points, 0, text.size(), bound);
        std::size_t met = 0;
        std::uint64_t work = 0;
        for (int round = 0; round < 2; ++round)
            for (std::uint32_t point = 0; point < points.points.size(); ++point)
                for (std::size_t position = 0; position <= text.size(); ++position)
                    met += memo.seen(point, position, slots.data(), registers.data(), text.data(),
                                     work);
        // With room, each state is met again in the second round.
        EXPECT_EQ(met, bound == 0 ? 0 : points.points.size() * (text.size() + 1));
    }
}

}  // namespace
}  // namespace regexp::engine::testing
