// Searches that start from a literal every match ends with: which patterns have one, with the
// bound on a match's length that makes it exact, and that a search taking that way answers as
// Node does (data/dfa-cases.json) and, from every start, as the backtracking executor does,
// with the way on and off.
#include "regexp/engine/dfa/ReverseSuffixFacts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DfaCases.h"
#include "EngineCases.h"
#include "TestText.h"
#include "regexp/engine/Budget.h"
#include "regexp/engine/Search.h"
#include "regexp/engine/backtracking/BacktrackingExecutor.h"
#include "regexp/engine/dfa/UnrolledAutomaton.h"
#include "regexp/pcre2/Pcre2FirstStage.h"
#include "regexp/pcre2/Routing.h"
#include "regexp/pcre2/Translator.h"

namespace regexp::engine::testing {
namespace {

// The literal's units as strings of their variants, each sorted.
std::vector<std::u16string> variantsOf(const dfa::ReverseSuffix& suffix) {
    std::vector<std::u16string> units;
    for (const scan::Variants& variants : suffix.literal) {
        std::u16string unit(variants.units.begin(), variants.units.begin() + variants.count);
        std::sort(unit.begin(), unit.end());
        units.push_back(unit);
    }
    return units;
}

TEST(ReverseSuffixFacts, FindTheLiteralEveryMatchEndsWithAndTheLongestMatch) {
    struct Row {
        std::u16string_view pattern;
        bool ignoreCase;
        std::vector<std::u16string> literal;  // empty: none
        std::size_t maximumLength;
    };
    const Row rows[] = {
        {u"x|a..x", false, {u"x"}, 4},
        {u"(\\d{1,3}\\.){3}\\d{1,3}:8080", false, {u":", u"8", u"0", u"8", u"0"}, 20},
        {u"[a-z]{1,8}ing\\b", false, {u"i", u"n", u"g"}, 11},
        {u"\\w{1,5}@ex\\.com", true, {u"@", u"Ee", u"Xx", u".", u"Cc", u"Oo", u"Mm"}, 12},
        {u"(?:ab|b)c", false, {u"b", u"c"}, 3},            // a shorter way stops the literal
        {u"a{1,3}aa", false, {u"a", u"a", u"a"}, 5},       // the loop's first pass is required
        {u"[ab]{2}x|c{1,4}y", false, {u"abc", u"xy"}, 5},  // a few variants a position
        {u"\\w{0,2}\u00e9\u0436", false, {u"\u00e9", u"\u0436"}, 4},
        {u"[a-z]+ing", false, {}, 0},    // unbounded
        {u"a.{0,200}b", false, {}, 0},   // longer than the bound
        {u"x\\d{1,3}", false, {}, 0},    // too many units at the end
        {u"a|bc|d|ef|g", false, {}, 0},  // five last units
        {u"a?", false, {}, 0},           // can match empty
        {u"a(?=b)", false, {}, 0},       // lookaround
        {u"(a)\\1", false, {}, 0},       // backreference
        {u"ab|.b", false, {u"b"}, 2},    // any unit last but one
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(dialect::testing::printable(row.pattern));
        const auto program = compileCase(row.pattern, row.ignoreCase, false);
        ASSERT_NE(program, nullptr);
        std::optional<dfa::ReverseSuffix> suffix;
        if (dfa::mayEndWithLiteral(*program)) {
            const auto automaton = dfa::UnrolledAutomaton::build(*program);
            ASSERT_TRUE(automaton);
            suffix = dfa::reverseSuffixOf(*program, *automaton);
        }
        if (row.literal.empty()) {
            EXPECT_FALSE(suffix);
            continue;
        }
        ASSERT_TRUE(suffix);
        EXPECT_EQ(variantsOf(*suffix), row.literal);
        EXPECT_EQ(suffix->maximumLength, row.maximumLength);
    }
}

// Every match from `start` on, by `search`, one unit on after an empty match.
template <class SearchAt>
std::vector<std::vector<Span>> allMatches(std::u16string_view text, std::size_t start,
                                          SearchAt&& searchAt) {
    std::vector<std::vector<Span>> matches;
    while (start <= text.size()) {
        std::optional<std::vector<Span>> match = searchAt(start);
        if (!match)
            break;
        const auto [begin, end] = *match->front();
        matches.push_back(std::move(*match));
        start = end > begin ? end : begin + 1;
    }
    return matches;
}

// The search order's answers over one operation, on our program alone.
std::vector<std::vector<Span>> orderedMatches(const Strategy& strategy, std::u16string_view text,
                                              std::size_t start) {
    SearchCache cache(strategy);
    Search search(cache, text);
    const std::size_t slots = strategy.program().slotCount();
    return allMatches(text, start, [&](std::size_t from) -> std::optional<std::vector<Span>> {
        const Search::Result result = search.next(from);
        EXPECT_NE(result, Search::Result::stopped);
        if (result != Search::Result::found)
            return std::nullopt;
        return spansOf(std::vector<std::size_t>(search.offsets(), search.offsets() + slots));
    });
}

// On our program alone, or with PCRE2 as the first stage where the pattern is routed there
// (whose anchored search then finds the match from the start found). The literal set, which
// answers a choice among literals such as (?:ab|b)c before any other way, is off.
std::unique_ptr<Strategy> strategyFor(const DfaCase& item, bool reverseSuffix,
                                      bool withPcre2 = false) {
    EngineOptions options;
    options.reverseSuffix = reverseSuffix;
    options.literalSet = false;
    auto program = compileCase(item.pattern, item.ignoreCase, item.multiline);
    const auto parsed = dialect::parse(item.pattern, item.ignoreCase, item.multiline);
    const auto* tree = std::get_if<dialect::ParsedPattern>(&parsed);
    if (!withPcre2 || tree == nullptr || pcre2::route(*tree) != pcre2::Route::pcre2)
        return std::make_unique<Strategy>(std::move(program), options);
    const pcre2::Translation translation = pcre2::translate(*tree);
    const auto maker = [&](bool anchored,
                           bool linearTakesOver) -> std::unique_ptr<const FirstStage> {
        return pcre2::Pcre2FirstStage::make(translation.pcre2Pattern, translation.compileOptions,
                                            anchored, options.pcre2HandsOver && linearTakesOver);
    };
    return std::make_unique<Strategy>(std::move(program), options, maker);
}

constexpr std::string_view literalFamily = "matches that end with a literal, bounded in length";

// Node's answers, the way on and off, on our program and with PCRE2; the family written for it
// takes the way.
TEST(ReverseSuffixSearch, AnswersAsNode) {
    for (const DfaCase& item : loadDfaCases()) {
        SCOPED_TRACE(item.family + ": /" + dialect::testing::printable(item.pattern) + "/ on \"" +
                     dialect::testing::printable(item.input) + "\" from " +
                     std::to_string(item.start));
        for (const int way : {0, 1, 2, 3}) {
            const bool reverseSuffix = way % 2 == 0;
            SCOPED_TRACE(way);
            const auto strategy = strategyFor(item, reverseSuffix, way >= 2);
            EXPECT_EQ(orderedMatches(*strategy, item.input, item.start), item.matches);
            if (item.family == literalFamily) {
                EXPECT_EQ(strategy->reverseSuffix() != nullptr, reverseSuffix);
            }
        }
    }
}

// From every start, a single search answers as the backtracking executor's, which tries each
// position in turn.
TEST(ReverseSuffixSearch, AnswersAsBacktrackingFromEveryStart) {
    for (const DfaCase& item : loadDfaCases()) {
        if (item.family != literalFamily)
            continue;
        SCOPED_TRACE(dialect::testing::printable(item.pattern) + " on \"" +
                     dialect::testing::printable(item.input) + "\"");
        const auto strategy = strategyFor(item, true);
        ASSERT_NE(strategy->reverseSuffix(), nullptr);
        BacktrackingExecutor backtracking(strategy->program());
        std::vector<std::size_t> slots(strategy->program().slotCount(), unset);
        for (std::size_t start = 0; start <= item.input.size(); ++start) {
            SCOPED_TRACE(start);
            SearchCache cache(*strategy);
            Search search(cache, item.input);
            const Search::Result result = search.next(start);
            Budget budget(1'000'000);
            const SearchStatus expected =
                backtracking.search(item.input, start, budget, std::span<std::size_t>(slots));
            ASSERT_NE(expected, SearchStatus::budgetExhausted);
            ASSERT_EQ(result == Search::Result::found, expected == SearchStatus::found);
            if (expected != SearchStatus::found)
                continue;
            EXPECT_EQ(search.answeredBy(), Search::Engine::reverseSuffix);
            EXPECT_EQ(spansOf(std::vector<std::size_t>(search.offsets(),
                                                       search.offsets() + slots.size())),
                      spansOf(slots));
        }
    }
}

}  // namespace
}  // namespace regexp::engine::testing
