// The literal set (scan/LiteralSet.h) against Node's answers (data/literal-set-cases.json, made
// by data/make-literal-set-cases.js): the programs it must take and leave, and for those it
// takes every match of a global search with its groups, found with the nibble scan and with the
// automaton alone, over programs compiled with and without dispatched alternations. Then the
// automaton's two questions on their own, and the nibble scan against a test of every position.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineCases.h"
#include "TestText.h"
#include "regexp/engine/scan/LiteralAutomaton.h"
#include "regexp/engine/scan/LiteralSet.h"
#include "regexp/engine/scan/LiteralSetScan.h"

namespace regexp::engine {
namespace {

using testing::Span;

struct LiteralSetCase {
    std::string family;
    std::u16string pattern;
    bool ignoreCase = false;
    bool taken = true;
    std::u16string input;
    std::size_t start = 0;
    std::vector<std::vector<Span>> matches;
};

std::vector<LiteralSetCase> loadCases() {
    std::vector<LiteralSetCase> cases;
    for (const auto& entry : testing::readJson(ENGINE_DATA_DIR "/literal-set-cases.json")) {
        LiteralSetCase item;
        item.family = entry.at("family").get<std::string>();
        item.pattern = testing::textOf(entry.at("pattern"));
        item.ignoreCase = entry.at("flags").get<std::string>().find('i') != std::string::npos;
        item.taken = entry.at("taken").get<bool>();
        item.input = testing::textOf(entry.at("input"));
        item.start = entry.at("start").get<std::size_t>();
        for (const auto& match : entry.at("matches"))
            item.matches.push_back(testing::spansOfTableMatch(match));
        cases.push_back(std::move(item));
    }
    return cases;
}

std::vector<std::vector<Span>> allMatches(const LiteralSet& set, std::u16string_view input,
                                          std::size_t start) {
    std::vector<std::vector<Span>> matches;
    std::vector<std::size_t> slots;
    std::uint64_t steps = 0;
    while (start <= input.size() && set.find(input, start, slots, steps)) {
        matches.push_back(testing::spansOf(slots));
        start = slots[1];  // a literal set never matches empty
    }
    return matches;
}

TEST(LiteralSet, AnswersAsNodeWithTheScanAndWithTheAutomaton) {
    const auto cases = loadCases();
    ASSERT_FALSE(cases.empty());
    for (const auto& item : cases) {
        SCOPED_TRACE(item.family + ": " + dialect::testing::printable(item.pattern.substr(0, 80)) +
                     (item.ignoreCase ? " (i)" : ""));
        for (const bool dispatch : {true, false}) {
            SCOPED_TRACE(dispatch ? "dispatched" : "chain of splits");
            const auto program =
                testing::compileCase(item.pattern, item.ignoreCase, false,
                                     CompileOptions{.dispatchAlternations = dispatch});
            ASSERT_TRUE(program);
            for (const bool scanAllowed : {true, false}) {
                SCOPED_TRACE(scanAllowed ? "scan allowed" : "automaton only");
                const auto set = LiteralSet::recognize(*program, scanAllowed);
                EXPECT_EQ(set != nullptr, item.taken);
                if (!set || !item.taken)
                    continue;
                if (!scanAllowed) {
                    EXPECT_FALSE(set->scanned());
                }
                EXPECT_EQ(allMatches(*set, item.input, item.start), item.matches);
            }
        }
    }
}

// From every start: the leftmost place where a literal occurs, and which one wins there.
TEST(LiteralAutomaton, FindsTheLeftmostStartAndTheFirstLiteralThere) {
    // "in" before "int": at a start where both occur, "in" wins; "ter" after "inter" never
    // wins where "inter" occurs, but does elsewhere.
    scan::LiteralAutomaton::Literals literals;
    for (const std::u16string_view word : {u"internal", u"in", u"int", u"ter", u"nal"}) {
        std::vector<std::uint32_t> row;
        for (const char16_t unit : word) {
            row.push_back(static_cast<std::uint32_t>(literals.sets.size()));
            literals.sets.push_back({unit});
        }
        literals.rows.push_back(std::move(row));
    }
    const auto automaton = scan::LiteralAutomaton::build(literals);
    ASSERT_TRUE(automaton);
    const std::u16string text = u"xinternal intern ter na nal";
    struct Expected {
        std::size_t from;
        std::size_t start;
        std::size_t literal;
        std::size_t end;
    };
    const Expected rows[] = {
        {0, 1, 0, 9},    {2, 3, 3, 6},    {5, 6, 4, 9},    {7, 10, 1, 12},
        {11, 12, 3, 15}, {16, 17, 3, 20}, {18, 24, 4, 27}, {25, text.size(), 0, 0},
    };
    for (const Expected& row : rows) {
        SCOPED_TRACE(row.from);
        std::uint64_t steps = 0;
        const std::size_t start =
            automaton->leftmostStart(text.data(), row.from, text.size(), steps);
        EXPECT_EQ(start, row.start);
        EXPECT_GE(steps, start - row.from);
        if (start == text.size())
            continue;
        const auto occurrence = automaton->firstAt(text.data(), text.size(), start, steps);
        EXPECT_EQ(occurrence.literal, row.literal);
        EXPECT_EQ(occurrence.end, row.end);
    }
}

// The nibble scan never passes over a place where a literal's first units occur, whatever the
// units' high bytes, in texts long enough for whole blocks and with short tails: for literals
// whose first units lie in several blocks, and for literals whose first units share a high
// byte, which the scan tests too.
TEST(LiteralSetScan, NeverPassesOverALiteralsBeginning) {
    struct Set {
        std::vector<std::vector<char16_t>> sets;
        std::vector<std::vector<std::uint32_t>> rows;
    };
    const Set literalSets[] = {
        {{{u'a', u'A'},
          {u'b'},
          {u'c'},
          {0x0428, 0x0448},
          {0x0415},
          {u'x'},
          {u'q'},
          {0xFF21},
          {u'z', u'Z'}},
         {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}}},
        {{{0x0428, 0x0448}, {0x0415, 0x0435}, {u'x'}, {0x0410}, {0x0411}, {0x0412}},
         {{0, 1, 2}, {3, 4, 5}}},
    };
    // Units whose low bytes the literals' share, beside the literals' own.
    const std::u16string pieces[] = {u"abc",
                                     u"Abc",
                                     u"\u0428\u0415x",
                                     u"\u0448\u0435x",
                                     u"\u0161bc",
                                     u"\u0128\u0115x",
                                     u"q\uff21z",
                                     u"q!z",
                                     u"xx",
                                     u" ",
                                     u"\u0410\u0411\u0412",
                                     u"\u0110\u0411\u0412"};
    std::u16string text;
    for (std::size_t i = 0; text.size() < 200; i = (i * 7 + 3) % std::size(pieces))
        text += pieces[i];
    for (const Set& literals : literalSets) {
        for (std::size_t prefix = 1; prefix <= scan::LiteralSetScan::maximumPrefix; ++prefix) {
            SCOPED_TRACE(prefix);
            const scan::LiteralSetScan scan(literals.sets, literals.rows, prefix);
            for (const std::size_t length :
                 {text.size(), std::size_t{40}, std::size_t{33}, std::size_t{5}, std::size_t{2}}) {
                SCOPED_TRACE(length);
                for (std::size_t from = 0; from <= length; ++from) {
                    std::size_t expected = length;
                    for (std::size_t at = from; at + prefix <= length && expected == length; ++at) {
                        for (const auto& row : literals.rows) {
                            bool fits = true;
                            for (std::size_t i = 0; i < prefix && fits; ++i) {
                                const auto& units = literals.sets[row[i]];
                                fits = std::find(units.begin(), units.end(), text[at + i]) !=
                                       units.end();
                            }
                            if (fits) {
                                expected = at;
                                break;
                            }
                        }
                    }
                    const std::size_t found = scan.next(text.data(), from, length);
                    ASSERT_LE(found, expected) << "from " << from;
                    ASSERT_GE(found, from);
                }
            }
        }
    }
}

}  // namespace
}  // namespace regexp::engine
