// PCRE2's search as the engine's first stage: each search is one PCRE2 call with one match limit,
// charged to the budget in full and never made again with a larger one; the next search gets
// twice the limit after one that reached it. Then whole operations with PCRE2 in front: a search
// beyond its limit goes on with the linear-time executor for the rest of the operation where that
// runs the pattern, else with our backtracking executor for that search alone, and every answer
// is the one our program gives alone.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "EngineCases.h"
#include "TestText.h"
#include "regexp/engine/Search.h"
#include "regexp/pcre2/Limits.h"
#include "regexp/pcre2/Pcre2FirstStage.h"
#include "regexp/pcre2/Routing.h"
#include "regexp/pcre2/Translator.h"

namespace regexp::engine::testing {
namespace {

std::u16string text(std::u16string_view before, std::u16string_view piece, std::size_t times,
                    std::u16string_view after) {
    std::u16string subject(before);
    for (std::size_t i = 0; i < times; ++i)
        subject += piece;
    return subject += after;
}

std::unique_ptr<const pcre2::Pcre2FirstStage> stageFor(std::u16string_view pattern,
                                                       bool handsOver) {
    auto translated = pcre2::translate(pattern, false, false);
    const auto* translation = std::get_if<pcre2::Translation>(&translated);
    if (translation == nullptr)
        return nullptr;
    return pcre2::Pcre2FirstStage::make(translation->pcre2Pattern, translation->compileOptions,
                                        false, handsOver);
}

constexpr std::uint64_t first = pcre2::limits::firstPcre2MatchLimit;

// `\s+$` over "a", 200 spaces, "a" needs about 200 of PCRE2's units: two searches reach their
// limits (64, then 128) and the third, at 256, answers; each is charged the one limit it had.
// After two searches within their limit the next gets half of it, which is too little again.
// Without the hand-over a search gets, and is charged, the whole budget; a budget below the limit
// is the limit.
TEST(Pcre2Search, MakesEachSearchOnceWithOneLimit) {
    struct Row {
        const char* name;
        std::u16string_view pattern;
        std::u16string subject;
        bool handsOver;
        std::uint64_t budget;
        // Each search's answer and what it was charged.
        std::vector<std::pair<SearchStatus, std::uint64_t>> searches;
    };
    constexpr auto notFound = SearchStatus::notFound;
    constexpr auto found = SearchStatus::found;
    constexpr auto limit = SearchStatus::budgetExhausted;
    const std::u16string spaces = text(u"a", u" ", 200, u"a");
    const Row rows[] = {
        {"the limit doubles after a search that reached it, and halves after two within it",
         u"\\s+$",
         spaces,
         true,
         1'000'000,
         {{limit, first},
          {limit, 2 * first},
          {notFound, 4 * first},
          {notFound, 4 * first},
          {limit, 2 * first},
          {notFound, 4 * first}}},
        {"a light search", u"[0-9]+", u"ab12", true, 1'000'000, {{found, first}, {found, first}}},
        {"a budget below the limit", u"\\s+$", spaces, true, 50, {{limit, 50}, {limit, 0}}},
        {"without the hand-over, the whole budget",
         u"\\s+$",
         spaces,
         false,
         1'000'000,
         {{notFound, 1'000'000}, {limit, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto stage = stageFor(row.pattern, row.handsOver);
        ASSERT_TRUE(stage);
        const auto cache = stage->makeCache();
        cache->startOperation();
        Budget budget(row.budget);
        for (const auto& [answer, charged] : row.searches) {
            const std::uint64_t before = budget.remaining();
            EXPECT_EQ(cache->search(row.subject, 0, false, budget), answer);
            EXPECT_EQ(before - budget.remaining(), charged);
        }
        // A new operation starts at the first limit again.
        if (row.handsOver && row.budget > first) {
            cache->startOperation();
            Budget again(row.budget);
            (void)cache->search(row.subject, 0, false, again);
            EXPECT_EQ(row.budget - again.remaining(), first);
        }
    }
}

struct Answer {
    std::vector<std::size_t> bounds;  // each match's (start, end)
    std::vector<Search::Engine> engines;
    bool operator==(const Answer&) const = default;
};

// A global operation over `subject`, as the component makes it.
Answer globalSearch(const Strategy& strategy, std::u16string_view subject) {
    SearchCache cache(strategy);
    Search search(cache, subject);
    Answer answer;
    for (std::size_t start = 0; start <= subject.size();) {
        const Search::Result result = search.next(start);
        answer.engines.push_back(search.answeredBy());
        if (result != Search::Result::found) {
            EXPECT_EQ(result, Search::Result::notFound);
            break;
        }
        answer.bounds.push_back(search.offsets()[0]);
        answer.bounds.push_back(search.offsets()[1]);
        start = std::max(search.offsets()[1], search.offsets()[0] + 1);
    }
    return answer;
}

std::unique_ptr<Strategy> routedStrategy(std::u16string_view pattern,
                                         const EngineOptions& options) {
    auto parsed = dialect::parse(pattern, false, false);
    const auto* tree = std::get_if<dialect::ParsedPattern>(&parsed);
    if (tree == nullptr || pcre2::route(*tree) != pcre2::Route::pcre2)
        return nullptr;
    auto program = compile(*tree);
    const auto maker = [&](bool anchored) -> std::unique_ptr<const FirstStage> {
        const pcre2::Translation translation = pcre2::translate(*tree);
        return pcre2::Pcre2FirstStage::make(translation.pcre2Pattern, translation.compileOptions,
                                            anchored, options.pcre2HandsOver);
    };
    return std::make_unique<Strategy>(std::move(program), options, maker);
}

// Searches whose work PCRE2 counts in units that each cost up to the text's length (a run of
// `\s*` or `.*` given back within one): the first search that reaches its limit hands the rest
// of the operation to the linear-time executor. A pattern with a backreference goes on with our
// backtracking executor for that search, and with PCRE2 for the next.
TEST(Pcre2Search, GoesOnWithOurExecutorsBeyondItsLimit) {
    using Engine = Search::Engine;
    constexpr auto pcre2 = Engine::firstStage;
    constexpr auto linear = Engine::linear;
    constexpr auto backtracking = Engine::backtracking;
    struct Row {
        const char* name;
        std::u16string_view pattern;
        std::u16string subject;
        std::vector<Engine> engines;  // of each search's answer, in turn
    };
    const Row rows[] = {
        {"adjacent optional pieces",
         u"^([+-]?\\d*n)?\\s*(?:([+-]?)\\s*(\\d+))?$",
         text(u"2n", u" ", 2000, u"!"),
         {linear}},
        {"a run given back", u".*.*=.*", text(u"=", u"x", 1000, u""), {linear, linear}},
        {"trailing space before a last unit",
         u"\\s*#?\\s*$",
         text(u"a", u" ", 2000, u"a"),
         {linear}},
        {"light searches", u"[0-9]+|xy", u"ab12 3 456", {pcre2, pcre2, pcre2, pcre2}},
        {"light, then one beyond the limit",
         u"[0-9]+|\\s+$",
         text(u"1 2", u" ", 400, u"z 3"),
         {pcre2, pcre2, linear, linear}},
        {"a backreference, one search beyond the limit",
         u"(\\w)\\1|\\s+$",
         text(u"aa ", u" ", 400, u"b cc"),
         {pcre2, backtracking, pcre2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The lazy DFA would start the first three itself: off, so that PCRE2 meets them.
        EngineOptions handOver;
        handOver.dfaFirst = false;
        const auto routed = routedStrategy(row.pattern, handOver);
        ASSERT_TRUE(routed);
        EngineOptions programOnly;
        programOnly.programOnly = true;
        const auto alone =
            std::make_unique<Strategy>(compileCase(row.pattern, false, false), programOnly);
        const Answer expected = globalSearch(*alone, row.subject);
        const Answer answer = globalSearch(*routed, row.subject);
        EXPECT_EQ(answer.bounds, expected.bounds);
        EXPECT_EQ(answer.engines, row.engines);
        // Without the hand-over PCRE2 answers them all, alike.
        EngineOptions whole = handOver;
        whole.pcre2HandsOver = false;
        EXPECT_EQ(globalSearch(*routedStrategy(row.pattern, whole), row.subject).bounds,
                  expected.bounds);
    }
}

}  // namespace
}  // namespace regexp::engine::testing
