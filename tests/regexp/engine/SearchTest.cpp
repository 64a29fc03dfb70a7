// The search order (Search.h) with a first stage that answers as each row says: which engine
// goes on after it, and how the operation ends, for patterns the linear-time executor can run
// and patterns it cannot; then the ways a first stage is fronted, the run of empty matches that
// hands an operation over, and a cache reused across operations over texts at one address.
#include "regexp/engine/Search.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "EngineCases.h"
#include "TestText.h"

namespace regexp::engine::testing {
namespace {

// A first stage whose every search answers `answer`: found gives a match of the one unit at the
// start (or an empty one there, where `empty`), a failure code stays in errorCode().
struct Script {
    SearchStatus answer = SearchStatus::notFound;
    int errorCode = 0;
    bool empty = false;
    bool anchored = false;
    int* searches = nullptr;  // counts the searches made, where given
    bool spendsAll = false;   // a search spends the whole budget, as a stage's last one does
};

class FakeFirstStage final : public FirstStage {
  public:
    explicit FakeFirstStage(Script script) : script_(script) {}

    Budget budgetFor(std::size_t) const noexcept override { return Budget(1000); }
    bool hasAnchored() const noexcept override { return script_.anchored; }
    std::unique_ptr<Cache> makeCache() const override {
        return std::make_unique<FakeCache>(script_);
    }

  private:
    class FakeCache final : public Cache {
      public:
        explicit FakeCache(Script script) : script_(script) {}
        void startOperation() noexcept override {}
        SearchStatus search(std::u16string_view, std::size_t start, bool,
                            Budget& budget) noexcept override {
            if (script_.searches != nullptr)
                ++*script_.searches;
            if (script_.spendsAll)
                (void)budget.spend(budget.remaining());
            offsets_ = {start, script_.empty ? start : start + 1};
            return script_.answer;
        }
        const std::size_t* offsets() const noexcept override { return offsets_.data(); }
        int errorCode() const noexcept override { return script_.errorCode; }

      private:
        Script script_;
        std::array<std::size_t, 4> offsets_{};
    };

    Script script_;
};

struct Outcome {
    Search::Result result;
    Search::Engine engine;
    std::optional<Search::Stop> stop;
    std::size_t begin = 0;
    std::size_t end = 0;
};

// A first stage, anchored searches too, that finds a match wherever it starts, and counts its
// searches in `searches`.
Script countingFinder(int& searches) {
    Script script{SearchStatus::found};
    script.anchored = true;
    script.searches = &searches;
    return script;
}

std::unique_ptr<Strategy> strategyFor(std::u16string_view pattern, const EngineOptions& options,
                                      std::optional<Script> script, bool multiline = false) {
    auto program = compileCase(pattern, false, multiline);
    if (!program)
        return nullptr;
    Strategy::FirstStageMaker maker;
    if (script)
        maker = [script](bool, bool) { return std::make_unique<FakeFirstStage>(*script); };
    return std::make_unique<Strategy>(std::move(program), options, maker);
}

Outcome searchOnce(const Strategy& strategy, std::u16string_view subject) {
    SearchCache cache(strategy);
    Search search(cache, subject);
    const Search::Result result = search.next(0);
    Outcome outcome{result, search.answeredBy(), std::nullopt};
    if (result == Search::Result::stopped)
        outcome.stop = search.stop();
    if (result == Search::Result::found) {
        outcome.begin = search.offsets()[0];
        outcome.end = search.offsets()[1];
    }
    return outcome;
}

// `(?:aa|a)+` the linear-time executor runs; `(a)\1` needs backtracking. Over "xaay" both match
// [1, 3); the first stage's own match is [0, 1).
TEST(SearchOrder, EscalatesFromTheFirstStageAsItsAnswerSays) {
    using Engine = Search::Engine;
    using Result = Search::Result;
    using Stop = Search::Stop;
    constexpr auto found = SearchStatus::found;
    constexpr auto notFound = SearchStatus::notFound;
    constexpr auto budget = SearchStatus::budgetExhausted;
    constexpr auto memory = SearchStatus::memoryExhausted;
    struct Row {
        const char* name;
        std::u16string_view pattern;
        std::optional<Script> firstStage;  // none: the pattern runs on our program only
        std::optional<std::uint64_t> budgetOverride;
        Result result;
        Engine engine;
        std::optional<Stop> stop;
        std::size_t begin = 0;
        std::size_t end = 0;
    };
    const Row rows[] = {
        {"found, linear",
         u"(?:aa|a)+",
         Script{found},
         {},
         Result::found,
         Engine::firstStage,
         {},
         0,
         1},
        {"found, backtracking",
         u"(a)\\1",
         Script{found},
         {},
         Result::found,
         Engine::firstStage,
         {},
         0,
         1},
        {"not found", u"(?:aa|a)+", Script{notFound}, {}, Result::notFound, Engine::firstStage, {}},
        {"budget, linear",
         u"(?:aa|a)+",
         Script{budget},
         {},
         Result::found,
         Engine::linear,
         {},
         1,
         3},
        {"budget, backtracking",
         u"(a)\\1",
         Script{budget},
         {},
         Result::found,
         Engine::backtracking,
         {},
         1,
         3},
        {"memory, linear",
         u"(?:aa|a)+",
         Script{memory},
         {},
         Result::found,
         Engine::linear,
         {},
         1,
         3},
        {"memory, backtracking",
         u"(a)\\1",
         Script{memory},
         {},
         Result::found,
         Engine::backtracking,
         {},
         1,
         3},
        {"error, linear",
         u"(?:aa|a)+",
         Script{memory, -47},
         {},
         Result::stopped,
         Engine::firstStage,
         Stop::firstStageFailed},
        {"error, backtracking",
         u"(a)\\1",
         Script{memory, -47},
         {},
         Result::stopped,
         Engine::firstStage,
         Stop::firstStageFailed},
        {"budget, backtracking spends its own", u"(a)\\1", Script{budget}, 1, Result::stopped,
         Engine::backtracking, Stop::workLimit},
        {"program only, linear", u"(?:aa|a)+", {}, 1, Result::found, Engine::linear, {}, 1, 3},
        {"program only, backtracking",
         u"(a)\\1",
         {},
         {},
         Result::found,
         Engine::backtracking,
         {},
         1,
         3},
        {"program only, backtracking spends its budget",
         u"(a)\\1",
         {},
         1,
         Result::stopped,
         Engine::backtracking,
         Stop::workLimit},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EngineOptions options;
        options.backtrackingBudget = row.budgetOverride;
        options.dfaFirst = false;  // `(?:aa|a)+`'s repeats trade units; the order is the point
        const auto strategy = strategyFor(row.pattern, options, row.firstStage);
        ASSERT_TRUE(strategy);
        const Outcome outcome = searchOnce(*strategy, u"xaay");
        EXPECT_EQ(outcome.result, row.result);
        EXPECT_EQ(outcome.engine, row.engine);
        EXPECT_EQ(outcome.stop, row.stop);
        if (row.result == Result::found) {
            EXPECT_EQ(outcome.begin, row.begin);
            EXPECT_EQ(outcome.end, row.end);
        }
        if (row.stop == Stop::firstStageFailed) {
            SearchCache cache(*strategy);
            Search search(cache, u"xaay");
            ASSERT_EQ(search.next(0), Result::stopped);
            EXPECT_EQ(search.firstStageError(), -47);
        }
    }
}

// A pattern that must end at the text's end, or whose repeats trade units before a part that
// can fail, starts on the lazy DFA: the first stage is not searched, except for the groups of a
// match where the one-pass matcher cannot find them, and its answer is taken only where it ends
// where the DFA's match ends (the fake's ends one unit after its start, its groups at 0);
// otherwise the simulation finds them over the match. With the switch or the DFA off, the first
// stage answers, and other patterns go their own way (here the sequence search). One whose
// matches end with a literal and are bounded in length starts from the literal: the reverse DFA
// finds where the match begins, and the stage's anchored search from there gives the match.
TEST(SearchOrder, StartsOnTheDfaForThePatternsTheStrategyGivesIt) {
    using Engine = Search::Engine;
    struct Row {
        const char* name;
        std::u16string_view pattern;
        std::u16string_view subject;
        bool dfaFirst;
        bool dfa;
        Engine engine;
        bool stageSearched;
        std::vector<std::size_t> offsets;  // the match's, then each group's
    };
    const Row rows[] = {
        {"end-anchored", u"a+$", u"xaa", true, true, Engine::dfa, false, {1, 3}},
        {"end-anchored, no match", u"a+$", u"xaay", true, true, Engine::dfa, false, {}},
        {"trading repeats", u"\\w*\\w*y", u"xaay", true, true, Engine::dfa, false, {0, 4}},
        {"groups, the stage's end taken",
         u"(a*)(a*)$",
         u"xya",
         true,
         true,
         Engine::dfa,
         true,
         {2, 3, 0, 0}},
        {"groups, the stage's end refused",
         u"(a*)(a*)$",
         u"xaa",
         true,
         true,
         Engine::dfa,
         true,
         {1, 3, 1, 3, 3, 3}},
        {"switched off", u"a+$", u"xaa", false, true, Engine::firstStage, true, {0, 1}},
        {"DFA off", u"a+$", u"xaa", true, false, Engine::firstStage, true, {0, 1}},
        {"not a DFA-first shape", u"a+", u"xaa", true, true, Engine::sequence, false, {1, 3}},
        {"a literal ends every match, bounded in length",
         u"\\w{1,3}ay",
         u"-aay",
         true,
         true,
         Engine::reverseSuffix,
         true,
         {1, 2}},
        {"the same, DFA off",
         u"\\w{1,3}ay",
         u"xaay",
         true,
         false,
         Engine::firstStage,
         true,
         {0, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EngineOptions options;
        options.dfaFirst = row.dfaFirst;
        options.dfa = row.dfa;
        int searches = 0;
        const Script script = countingFinder(searches);
        const auto strategy = strategyFor(row.pattern, options, script);
        ASSERT_TRUE(strategy);
        SearchCache cache(*strategy);
        Search search(cache, row.subject);
        const Search::Result result = search.next(0);
        EXPECT_EQ(search.answeredBy(), row.engine);
        EXPECT_EQ(searches > 0, row.stageSearched);
        if (row.offsets.empty()) {
            EXPECT_EQ(result, Search::Result::notFound);
            continue;
        }
        ASSERT_EQ(result, Search::Result::found);
        const std::vector<std::size_t> offsets(search.offsets(),
                                               search.offsets() + row.offsets.size());
        EXPECT_EQ(offsets, row.offsets);
    }
}

// A first-stage search that gives up within the stage's budget (it reached its own limit) is not
// made again: the linear-time executor takes the rest of the operation where it runs the
// pattern, else our backtracking executor this search alone, and the stage the next. Once the
// stage's budget is spent, the rest of the operation goes on without it either way.
TEST(SearchOrder, GoesOnFromAFirstStageSearchThatGaveUp) {
    using Engine = Search::Engine;
    struct Row {
        const char* name;
        std::u16string_view pattern;
        bool spendsAll;
        Engine engine;
        int stageSearches;  // over two searches
    };
    const Row rows[] = {
        {"linear, within the budget", u"(?:aa|a)+", false, Engine::linear, 1},
        {"linear, the budget spent", u"(?:aa|a)+", true, Engine::linear, 1},
        {"backtracking, within the budget", u"(a)\\1", false, Engine::backtracking, 2},
        {"backtracking, the budget spent", u"(a)\\1", true, Engine::backtracking, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int searches = 0;
        Script script{SearchStatus::budgetExhausted};
        script.searches = &searches;
        script.spendsAll = row.spendsAll;
        EngineOptions options;
        options.dfaFirst = false;  // (?:aa|a)+ would start on the lazy DFA
        const auto strategy = strategyFor(row.pattern, options, script);
        ASSERT_TRUE(strategy);
        SearchCache cache(*strategy);
        Search search(cache, u"xaay");
        for (const std::size_t start : {0, 3}) {
            ASSERT_EQ(search.next(start),
                      start == 0 ? Search::Result::found : Search::Result::notFound);
            EXPECT_EQ(search.answeredBy(), row.engine);
        }
        EXPECT_EQ(searches, row.stageSearches);
    }
}

// Where the linear-time executor can take over, the backtracking allowance grows with the text
// from a small one to its full size, so a runaway over a short text hands over at once; where
// it cannot, the allowance is the same over any text.
TEST(SearchBudget, GrowsWithTheTextWhereTheLinearExecutorTakesOver) {
    struct Row {
        std::size_t length;
        bool takesOver;
        std::uint64_t steps;
    };
    const Row rows[] = {
        {0, true, 1'000},
        {25, true, 1'000 + 256 * 25 + 16 * 25},
        {15'000, true, 1'000 + 256 * 15'000 + 16 * 15'000},
        {15'625, true, 4'000'000 + 16 * 15'625},
        {100'000, true, 4'000'000 + 16 * 100'000},
        {0, false, 50'000'000},
        {25, false, 50'000'000 + 256 * 25 + 8 * 25 * 25},
        {10'000, false, 50'000'000 + 256 * 10'000 + 8 * 10'000ull * 10'000},
        {100'000, false, 40'000'000'000},
        {std::size_t{1} << 40, false, 40'000'000'000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.length) + (row.takesOver ? " taken over" : ""));
        EXPECT_EQ(Budget::forText(row.length, row.takesOver).remaining(), row.steps);
    }
}

// Which way a search takes to the first stage, as the strategy chose it from the pattern and
// the options: the literal set answers a choice among literals without the stage, the sequence
// search stands in for the stage for a pattern with no choice to make, anchored tries go from
// line start to line start, the rest is the stage's plain search.
TEST(SearchOrder, FrontsTheFirstStageAsTheStrategyChose) {
    using Engine = Search::Engine;
    struct Row {
        const char* name;
        std::u16string_view pattern;
        bool multiline;
        bool sequenceSearch;
        bool anchoredPcre2;
        Engine engine;
        bool stageSearched;
        bool literalSet = true;
    };
    const Row rows[] = {
        {"a row of units", u"ab", false, true, true, Engine::sequence, false},
        {"a row of units, sequence search off", u"ab", false, false, true, Engine::firstStage,
         true},
        {"line starts", u"^(?:ab|cd)", true, true, true, Engine::firstStageAnchored, true},
        {"line starts, anchored tries off", u"^(?:ab|cd)", true, true, false, Engine::firstStage,
         true},
        {"a choice of literals", u"ab|cd", false, true, true, Engine::literalSet, false},
        {"a choice of literals, literal set off", u"ab|cd", false, true, true, Engine::firstStage,
         true, false},
        {"a choice with a loop", u"ab+|cd", false, true, true, Engine::firstStage, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EngineOptions options;
        options.sequenceSearch = row.sequenceSearch;
        options.anchoredPcre2 = row.anchoredPcre2;
        options.literalSet = row.literalSet;
        int searches = 0;
        const Script script = countingFinder(searches);
        const auto strategy = strategyFor(row.pattern, options, script, row.multiline);
        ASSERT_TRUE(strategy);
        const Outcome outcome = searchOnce(*strategy, u"xab\nab");
        EXPECT_EQ(outcome.result, Search::Result::found);
        EXPECT_EQ(outcome.engine, row.engine);
        EXPECT_EQ(searches > 0, row.stageSearched);
    }
}

// The literal set charges the units it reads to the operation's budget: once they spend it, the
// linear-time executor answers the rest of the operation, with the same matches.
TEST(SearchOrder, GoesOnLinearWhenTheLiteralSetSpendsTheBudget) {
    const std::u16string subject = u"xx ab cd abab cdx";
    const std::vector<std::pair<std::size_t, std::size_t>> expected = {
        {3, 5}, {6, 8}, {9, 11}, {11, 13}, {14, 16}};
    for (const std::uint64_t steps : {std::uint64_t{1'000'000}, std::uint64_t{7}}) {
        SCOPED_TRACE(steps);
        EngineOptions options;
        options.backtrackingBudget = steps;
        const auto strategy = strategyFor(u"ab|cd", options, Script{SearchStatus::notFound});
        ASSERT_TRUE(strategy);
        ASSERT_NE(strategy->literalSet(), nullptr);
        SearchCache cache(*strategy);
        Search search(cache, subject);
        std::vector<std::pair<std::size_t, std::size_t>> found;
        std::vector<Search::Engine> engines;
        for (std::size_t start = 0; search.next(start) == Search::Result::found;
             start = search.offsets()[1]) {
            found.emplace_back(search.offsets()[0], search.offsets()[1]);
            engines.push_back(search.answeredBy());
        }
        EXPECT_EQ(found, expected);
        EXPECT_EQ(engines.front(), Search::Engine::literalSet);
        EXPECT_EQ(engines.back(),
                  steps > 100 ? Search::Engine::literalSet : Search::Engine::linear);
    }
}

// After emptyMatchesBeforeTakeOver empty matches in a row from the first stage's plain search,
// the operation goes on with the linear-time executor where it can run the pattern, and stays
// with the first stage where it cannot; the next operation starts on the first stage again.
TEST(SearchOrder, HandsARunOfEmptyMatchesToTheLinearExecutor) {
    const std::u16string subject(Search::emptyMatchesBeforeTakeOver + 10, u'b');
    for (const bool linear : {true, false}) {
        SCOPED_TRACE(linear ? "linear" : "backtracking only");
        Script script{SearchStatus::found};
        script.empty = true;
        const auto strategy = strategyFor(linear ? u"(?:ab)*" : u"(a*)\\1", {}, script);
        ASSERT_TRUE(strategy);
        ASSERT_EQ(strategy->linearExecutorRuns(), linear);
        SearchCache cache(*strategy);
        for (int operation = 0; operation < 2; ++operation) {
            Search search(cache, subject);
            for (std::size_t start = 0; start < Search::emptyMatchesBeforeTakeOver; ++start) {
                ASSERT_EQ(search.next(start), Search::Result::found);
                ASSERT_EQ(search.answeredBy(), Search::Engine::firstStage);
            }
            ASSERT_EQ(search.next(Search::emptyMatchesBeforeTakeOver), Search::Result::found);
            EXPECT_EQ(search.answeredBy(),
                      linear ? Search::Engine::linear : Search::Engine::firstStage);
            EXPECT_EQ(search.offsets()[0], Search::emptyMatchesBeforeTakeOver);
        }
    }
}

// One operation's global search over `subject`: each match's bounds in turn.
std::vector<std::size_t> allMatches(SearchCache& cache, std::u16string_view subject) {
    std::vector<std::size_t> bounds;
    Search search(cache, subject);
    for (std::size_t start = 0; start <= subject.size();) {
        if (search.next(start) != Search::Result::found)
            break;
        bounds.push_back(search.offsets()[0]);
        bounds.push_back(search.offsets()[1]);
        start = std::max(search.offsets()[1], search.offsets()[0] + 1);
    }
    return bounds;
}

// One cache serves operation after operation: texts of the same length at the same address
// (the buffer rewritten in place) are each searched afresh by every engine, and what an
// operation's early searches found does not carry into the next.
TEST(SearchOrder, ACacheReusedAcrossOperationsForgetsTheSubjectBefore) {
    struct Row {
        const char* name;
        std::u16string_view pattern;
        EngineOptions options;
    };
    EngineOptions programOnly;
    programOnly.programOnly = true;
    EngineOptions linearOnly = programOnly;
    linearOnly.backtrackingBudget = 1;
    const Row rows[] = {
        {"backtracking, required literal", u"[a-z]+@x", programOnly},
        {"backtracking, runs", u"(?:(\\d)|[a-z])+", programOnly},
        {"backtracking, backreference after a literal", u"(\\w+)-\\1", programOnly},
        {"linear, required literal", u"[a-z]+@x", linearOnly},
        {"linear with groups", u"([a-z]+)@(x)", linearOnly},
    };
    // Over 64 units, so that the scans that mark blocks of 64 keep marks between searches.
    const auto repeated = [](std::u16string_view part) {
        std::u16string text;
        while (text.size() < 100)
            text += part;
        return text.substr(0, 100);
    };
    const std::u16string texts[] = {repeated(u"ab@x cd@x ef@x 1a2 b-b "), repeated(u"zz "),
                                    repeated(u"qq@x 12b3 cc-cc zz@x ")};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto strategy = strategyFor(row.pattern, row.options, std::nullopt);
        ASSERT_TRUE(strategy);
        SearchCache cache(*strategy);
        std::u16string buffer(texts[0].size(), u' ');
        for (const std::u16string& text : texts) {
            ASSERT_EQ(text.size(), buffer.size());
            buffer.assign(text);  // same address, same length, new units
            const std::vector<std::size_t> reused = allMatches(cache, buffer);
            SearchCache freshCache(*strategy);
            const std::vector<std::size_t> fresh = allMatches(freshCache, buffer);
            EXPECT_EQ(reused, fresh) << dialect::testing::printable(text);
        }
    }
}

}  // namespace
}  // namespace regexp::engine::testing
