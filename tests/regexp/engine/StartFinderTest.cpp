// The start finder never passes over a position where a match begins: for each pattern of the
// table, over texts made to sit on its edges, every position where the backtracking executor
// finds a match beginning exactly there must be a candidate, asked from every position and
// asked in the increasing order of an operation's searches. Each row also says how the finder
// scans for it, so that a finder which quietly tries every position shows. The scans themselves
// are ScanTest's.
#include "regexp/engine/scan/StartFinder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCases.h"
#include "TestText.h"
#include "regexp/engine/backtracking/BacktrackingExecutor.h"

namespace regexp::engine::testing {
namespace {

using dialect::testing::printable;
using Kind = StartFinder::Kind;

struct FinderCase {
    std::u16string pattern;
    std::string flags;
    Kind kind;
    StartFinder::Checks checks;
    std::vector<std::u16string> texts;
};

constexpr StartFinder::Checks none{};
constexpr StartFinder::Checks firstUnit{.firstUnit = true};
constexpr StartFinder::Checks lineStart{.lineStart = true};
constexpr StartFinder::Checks lineStartFirstUnit{.lineStart = true, .firstUnit = true};
constexpr StartFinder::Checks firstTwoUnits{.firstUnit = true, .secondUnit = true};
constexpr StartFinder::Checks secondUnit{.secondUnit = true};
constexpr StartFinder::Checks wordStartFirstUnit{.wordStart = true, .firstUnit = true};
constexpr StartFinder::Checks wordStartFirstTwoUnits{
    .wordStart = true, .firstUnit = true, .secondUnit = true};
constexpr StartFinder::Checks firstUnitPreviousUnit{.firstUnit = true, .previousUnit = true};
constexpr StartFinder::Checks firstUnitEchoed{.firstUnit = true, .echoedStart = true};
constexpr StartFinder::Checks wordStartFirstUnitEchoed{
    .wordStart = true, .firstUnit = true, .echoedStart = true};

const std::u16string emoji = u"\U0001F600";  // a surrogate pair

std::u16string lone(char16_t surrogate) {
    return std::u16string(1, surrogate);
}

std::u16string repeated(std::u16string_view part, std::size_t times) {
    std::u16string text;
    for (std::size_t i = 0; i < times; ++i)
        text += part;
    return text;
}

std::vector<FinderCase> finderCases() {
    return {
        {u"^ab", "g", Kind::inputStart, none, {u"abab", u"xab", u"", u"a"}},
        {u"Lestrade",
         "g",
         Kind::literal,
         firstUnit,
         {u"Inspector Lestrade met Lestrad and LESTRADE, then Lestrade", u"Lestrade", u"Lestrad",
          u"xxxxxxxxxxxxxxxxLestrade", u"LestradeLestrade", u""}},
        {u"holmes",
         "gi",
         Kind::literal,
         firstUnit,
         {u"HOLMES holmes HoLmEs hol mes", u"holme\u017F and holmeS", u"Holmes",
          u"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxhOLMEs"}},
        // Under ignore-case, U+00B5 and U+03BC both stand for U+039C; U+212A (Kelvin) and
        // U+017F stay apart from k and s.
        {u"x\u00B5s",
         "gi",
         Kind::literal,
         firstUnit,
         {u"X\u039CS x\u03BCs x\u00B5\u017F xms x\u00B5S", u"x\u039Cs"}},
        {u"\u212Aelvin",
         "gi",
         Kind::literal,
         firstUnit,
         {u"\u212Aelvin kelvin KELVIN \u212AELVIN", u"\u212Ael"}},
        {u"\\uD83D\\uDE00x",
         "g",
         Kind::literal,
         firstUnit,
         {emoji + u"x a" + emoji + u"y" + emoji, lone(0xD83D) + u"x" + emoji.substr(1) + u"x"}},
        {u"[n|c]ow", "g", Kind::literal, firstUnit, {u"now cow |ow bow nOw", u"cow"}},
        {u"^The.*",
         "gm",
         Kind::literal,
         lineStartFirstUnit,
         {u"The a\r\nThe b\u2028The c\rThe\nxThe d\u2029The", u"The", u"xThe\r\n"}},
        {u"QEX$", "gm", Kind::literal, firstUnit, {u"QEX\r\nQEXa QEX\u2028QE", u"QEX"}},
        {u"^\\d+",
         "gm",
         Kind::lineStarts,
         lineStartFirstUnit,
         {u"1\r\n22\n a\u20283\u20294x\r5", u"\n\n\n9", u"7"}},
        {u"^", "gm", Kind::lineStarts, lineStart, {u"a\nb\r\n\rc\u2028", u""}},
        {u"(\\d{2})-(\\d{3})",
         "gi",
         Kind::requiredLiteral,
         firstTwoUnits,
         {u"12-345 1-234 123-4567 -12 99-999 12-34", u"-", u"00-000"}},
        {u"\\b(?:(?:25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)\\.){3}"
         u"(?:25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)\\b",
         "g",
         Kind::requiredLiteral,
         wordStartFirstTwoUnits,
         {u"1.2.3.4 a1.2.3.4 255.255.255.255 999.1.1.1 1.2.3 _9.9.9.9 10.0.0.1.", u"0.0.0.0"}},
        {u"[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}",
         "g",
         Kind::requiredLiteral,
         firstUnit,
         {u"mail john.doe@example.com or a@b.cd, not @x.yz nor q@r", u"x@y.zz"}},
        {u"[a-z][a-z0-9+.-]*://[^\\s/?#]+[^\\s?#]*(?:\\?[^\\s#]*)?(?:#\\S*)?",
         "g",
         Kind::requiredLiteral,
         firstUnit,
         {u"see http://x.y/z?q#f and ftp://a, 9http://b X://c ://d", u"a://b"}},
        {u"a?bc", "g", Kind::requiredLiteral, firstTwoUnits, {u"aaabc bc abbc abcbc", u"bc"}},
        {u"x*QEX", "g", Kind::requiredLiteral, firstTwoUnits, {u"xxQEX QEX xQE xQEX", u"QEX"}},
        {u"\".*?\"", "g", Kind::literal, firstUnit, {u"say \"hi\" and \"bye\r\n\" \"", u"\"\""}},
        // Capitals followed by anything but a capital or a digit are passed over.
        {u"([A-Z]|[A-Z]{2})([0-9]|[0-9]{2})\\s\\d[A-Z]{2}",
         "gm",
         Kind::unitSet,
         secondUnit,
         {u"Postcode SW1A 1AA, W1 2BB, EC12 3CD; AB 1CD, A1 2B", u"M1 1AA"}},
        {u"[0-9]+", "g", Kind::unitSet, none, {u"abc 123 x4y\u0660 5", u"12345678901234567"}},
        {u"[A-Z][a-z]", "g", Kind::unitSet, none, {u"Ab CD eF Gh\u00C0a", u"Zz"}},
        {u"Sherlock|Holmes|Watson|Irene|Adler",
         "g",
         Kind::unitSet,
         secondUnit,
         {u"Sherlock Holmes met Dr Watson; Irene Adler; sherlock", u"Adler"}},
        // More ranges than the fast scan takes: a unit at a time.
        {u"[acegikmoqsuw][0-9]", "g", Kind::unitSet, secondUnit, {u"a1 b2 c3 w9 z0 k", u"u7"}},
        {u"[\u0100-\u0105\u4E00-\u4E05]+",
         "g",
         Kind::unitSet,
         none,
         {u"abc\u0101\u0102 \u4E03x\u4E06", u"\u0105"}},
        {u"\\w+", "g", Kind::everywhere, firstUnit, {u"a bc  _d-9", u"x"}},
        {u"a*", "g", Kind::everywhere, none, {u"baaab", u""}},
        {u".", "g", Kind::everywhere, firstUnit, {u"a\nb\r\u2028c", u"\n"}},
        // A lookbehind at the start: the unit before a match is one its body reads first.
        {u"(?<=\\$)\\d+", "g", Kind::afterUnitSet, firstUnit, {u"$12 x34 $5 $", u"$1"}},
        {u"(?<=\\d+-)\\d{3}",
         "g",
         Kind::afterUnitSet,
         firstUnit,
         {u"12-345 1-23 -456 x-789 9-1234 --123", u"-123", u"1-123", u"123", u"-"}},
        {u"(?<=a|bc|[xy]z)\\d",
         "g",
         Kind::afterUnitSet,
         firstUnit,
         {u"a1 bc2 xz3 yz4 c5 z6 b7 x8 9", u"z0"}},
        {u"(?<=(?:q|w)(e|r)\\b)\\W",
         "g",
         Kind::afterUnitSet,
         firstUnit,
         {u"qe- wr+ qx- e! ee. r", u"r?"}},
        {u"(?<=k)\\d", "gi", Kind::afterUnitSet, firstUnit, {u"k1 K2 \u212A3 x4", u"K0"}},
        {u"(?<=[a-c])(?<=[b-d])\\d", "g", Kind::afterUnitSet, firstUnit, {u"a1 b2 c3 d4 e5"}},
        {u"(?<=-)\\d|(?<=\\+)x", "g", Kind::afterUnitSet, firstUnit, {u"-1 +x -x +1 x1", u"+x"}},
        {u"(?<=\\$)abc", "g", Kind::literal, firstUnitPreviousUnit, {u"$abc abc x$abc", u"abc"}},
        // Nothing is known of the unit before: a lookbehind that can match empty, a negative one,
        // a way without a lookbehind, a lookbehind after the first unit.
        {u"(?<=a?)b", "g", Kind::literal, firstUnit, {u"ab b xb", u"b"}},
        {u"(?<=(?:-)*)\\d", "g", Kind::unitSet, none, {u"-1 2 --3", u"4"}},
        {u"(?<!-)\\d{3}", "g", Kind::unitSet, none, {u"-123 4567 x890", u"123"}},
        {u"(?<=-)\\d|x", "g", Kind::unitSet, none, {u"-1 2 x", u"x"}},
        {u"\\d(?<=-\\d)", "g", Kind::unitSet, none, {u"-1 21 x3", u"1"}},
        {u"\\bfoo\\b", "g", Kind::literal, wordStartFirstUnit, {u"foo xfoo foo_ afoo _foo foo"}},
        {u"(?=\\d)\\w+", "g", Kind::everywhere, firstUnit, {u"a1 22 b", u"3"}},
        {u"(?<!a)b(?=c)", "g", Kind::literal, firstUnit, {u"bc abc bbc b", u"bc"}},
        // A required literal's occurrences with the units the ways take around it.
        {u"\\d+\\.\\d+",
         "g",
         Kind::requiredLiteral,
         firstTwoUnits,
         // Enough occurrences turned down by their neighbours to change how the finder scans.
         {u"a. 1.x 3.5 .7 12.34 5.", u".5", u"9.9", u"1..2",
          repeated(u"a. 1.x ", 40) + u"3.5 12.34"}},
        {u"(?:ab|\\d)\\.(?:c|\\d)",
         "g",
         Kind::requiredLiteral,
         firstTwoUnits,
         {u"ab.c 1.2 b.c a.c ab.x 3.c 4.d", u"ab.c"}},
        {u"x?\\.\\d", "g", Kind::requiredLiteral, firstTwoUnits, {u".5 x.5 .x a.1 x.", u".1"}},
        {u"\\d\\.\\d?", "g", Kind::requiredLiteral, firstTwoUnits, {u"1. 2.3 .4", u"5."}},
        {u"(\\d)\\1\\.", "g", Kind::unitSet, none, {u"11. 1. 22.3 .", u"33."}},
        // A leading group that the literal and a backreference to it follow: the unit after
        // the literal is the match's first.
        {u"\\b(\\w+) \\1\\b",
         "g",
         Kind::requiredLiteral,
         wordStartFirstUnitEchoed,
         {u"the the cat cat dog  dog a a ab abc abc tthe the t", u"x x", u"ab ab", u" a", u"a ",
          // Long enough for the runs to be marked in blocks, with a match across each block's
          // edge somewhere.
          repeated(u"ab ac bb ba-cc cc ", 9) + u"dd dd" + repeated(u"e", 70) + u" " +
              repeated(u"e", 70)}},
        {u"(\\w+) \\1",
         "g",
         Kind::requiredLiteral,
         firstUnitEchoed,
         {u"abc bc xbc bcd a a  b", u"bb b"}},
        {u"(\\w+) \\1",
         "gi",
         Kind::requiredLiteral,
         firstUnitEchoed,
         {u"The the ABC abc aBc AbC x X", u"\u00E9t\u00E9 \u00C9T\u00C9 \u00E9 \u00C8",
          u"k \u212A \u212A k s \u017F", repeated(u"Ab aB x:X ", 13) + u"\u00E9 \u00C9"}},
        {u"([a-z]+)--\\1",
         "g",
         Kind::requiredLiteral,
         firstUnitEchoed,
         {u"ab--ab a--b x--x--x --a b--", u"q--q"}},
        {u"(\\w+) x\\1",
         "g",
         Kind::requiredLiteral,
         firstUnitEchoed,
         {u"ab xab ab xb b x xx", u"x xx"}},
        {u"(\\d*):\\1", "g", Kind::requiredLiteral, firstUnitEchoed, {u"12:12 :x 3:4 : 5:", u":"}},
        // Not that shape: the group may take the literal, sits in a repeat, or has company.
        {u"(a\\w+)a\\1", "g", Kind::literal, firstUnit, {u"abab aba abaab", u"aaa"}},
        {u"(a|b)+ \\1", "g", Kind::literal, firstTwoUnits, {u"ab b ba a a", u"b b"}},
        {u"(\\w+) \\1|q", "g", Kind::everywhere, firstUnit, {u"q a a qq", u"q"}},
        {u"(a)\\1x", "gi", Kind::literal, firstUnit, {u"aax AAX aAx ax", u"aax"}},
        {u"(?:ab)+c", "g", Kind::literal, firstUnit, {u"ababc abc ac bc", u"abc"}},
        {u"abc", "g", Kind::literal, firstUnit, {u"ab", u"a", u"abc"}},
        {u"(x)|ab", "g", Kind::unitSet, none, {u"ab x yab", u"x"}},
        {u"", "g", Kind::everywhere, none, {u"abc", u""}},
        // Parts that can never match.
        {u"[]", "g", Kind::unitSet, none, {u"abc", u""}},
        {u"a[]b|(a)", "g", Kind::unitSet, none, {u"ab a[]b", u"a"}},
        {u"(?:x(?=[]))*y", "g", Kind::literal, firstUnit, {u"xy y xxy", u"y"}},
        {u"(?!)x|y", "g", Kind::unitSet, none, {u"xy", u"x"}},
        // Choices whose ways begin with two or three single units: scanned for by those.
        {u"(?:Sherlock|Holmes|Watson)\\s+\\w",
         "g",
         Kind::unitSet,
         secondUnit,
         {u"Sherlock  Holmes Holme Watson\u00a0x HWS Sh Ho Wa", u"Holmes x"}},
        {u"(?:sherlock|holmes|\u0448\u0435\u0440)\\W",
         "gi",
         Kind::unitSet,
         secondUnit,
         {u"SHERLOCK, hOlMeS. \u0428\u0415\u0420! \u0448\u0435\u0440\u0430",
          u"\u0428\u0435\u0440 "}},
        {u"\\b(?:ab|cd)\\d",
         "g",
         Kind::unitSet,
         {.wordStart = true, .secondUnit = true},
         {u"ab1 xab2 cd3 cdx ab", u"cd9"}},
        {u"(?:ab)*cd|a{2}b", "g", Kind::unitSet, secondUnit, {u"ababcd abd cd aab ab", u"aab"}},
        {u"x(?=y)y[a-c]|z\\d", "g", Kind::unitSet, secondUnit, {u"xya xyd z1 zz xyc", u"z0"}},
    };
}

// Every position where a match begins, by one attempt at each.
std::vector<std::size_t> matchStarts(const Program& program, std::u16string_view text) {
    BacktrackingExecutor executor(program);
    std::vector<std::size_t> starts;
    std::vector<std::size_t> slots(program.slotCount(), unset);
    for (std::size_t at = 0; at <= text.size(); ++at) {
        Budget budget(1'000'000);
        const SearchStatus status = executor.matchAt(text, at, budget, slots);
        EXPECT_NE(status, SearchStatus::budgetExhausted);
        if (status == SearchStatus::found) {
            EXPECT_EQ(slots[0], at);
            starts.push_back(at);
        }
    }
    return starts;
}

TEST(StartFinderTest, NeverPassesOverAMatchStart) {
    for (const FinderCase& item : finderCases()) {
        SCOPED_TRACE("/" + printable(item.pattern) + "/" + item.flags);
        const auto program = compileCase(item.pattern, item.flags.find('i') != std::string::npos,
                                         item.flags.find('m') != std::string::npos);
        ASSERT_NE(program, nullptr);
        StartFinder finder(*program);
        EXPECT_EQ(finder.kind(), item.kind);
        EXPECT_EQ(finder.checks().lineStart, item.checks.lineStart);
        EXPECT_EQ(finder.checks().wordStart, item.checks.wordStart);
        EXPECT_EQ(finder.checks().firstUnit, item.checks.firstUnit);
        EXPECT_EQ(finder.checks().secondUnit, item.checks.secondUnit);
        EXPECT_EQ(finder.checks().previousUnit, item.checks.previousUnit);
        EXPECT_EQ(finder.checks().echoedStart, item.checks.echoedStart);
        for (const std::u16string& text : item.texts) {
            SCOPED_TRACE("on \"" + printable(text) + "\"");
            const std::vector<std::size_t> starts = matchStarts(*program, text);
            // Asked from every position, by a finder that saw other texts before, and by a
            // fresh one.
            StartFinder fresh(*program);
            for (std::size_t from = 0; from <= text.size() + 1; ++from) {
                const auto match = std::lower_bound(starts.begin(), starts.end(), from);
                const std::size_t expected = match == starts.end() ? StartFinder::npos : *match;
                for (StartFinder* asked : {&finder, &fresh}) {
                    const std::size_t candidate = asked->nextCandidate(text, from);
                    EXPECT_GE(candidate, from);
                    EXPECT_LE(candidate, expected) << "from " << from;
                }
            }
            // As an operation's searches ask: from each candidate's next position.
            StartFinder walking(*program);
            std::vector<std::size_t> candidates;
            for (std::size_t at = walking.nextCandidate(text, 0); at != StartFinder::npos;
                 at = walking.nextCandidate(text, at + 1))
                candidates.push_back(at);
            for (const std::size_t start : starts)
                EXPECT_TRUE(std::binary_search(candidates.begin(), candidates.end(), start))
                    << "match at " << start << " passed over";
        }
    }
}

// Where the facts are exact, the candidates are the match starts themselves.
TEST(StartFinderTest, LiteralsAreFoundWhereTheyOccur) {
    struct Case {
        std::u16string pattern;
        bool ignoreCase;
        std::u16string text;
        std::vector<std::size_t> candidates;
    };
    const std::vector<Case> cases = {
        {u"Lestrade", false, u"Lestrade, Lestrad, xLestrade", {0, 20}},
        {u"holmes", true, u"HOLMES xx holmeS hol", {0, 10}},
        {u"ab", false, u"aaaaaaaaaaaaaaaaaaaab", {19}},
        {u"[0-9]", false, u"a1bbbbbbbbbbbbbbbbbbbbbbbbb2", {1, 27}},
        {u"(\\d\\d)-", false, u"12-3 x-1 99-", {0, 9}},
        // Dots without a digit on each side are passed over.
        {u"\\d+\\.\\d+", false, u"a. 1.x 3.5 .7 12.34 5.", {7, 14, 15}},
        {u"\\d+\\.\\d+", false, repeated(u"a. ", 100) + u"1.2 x.3 45.6", {300, 308, 309}},
        {u"(?<=-)\\d", false, u"-1 2-3--4 -", {1, 5, 8}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(printable(item.pattern));
        const auto program = compileCase(item.pattern, item.ignoreCase, false);
        ASSERT_NE(program, nullptr);
        StartFinder finder(*program);
        std::vector<std::size_t> candidates;
        for (std::size_t at = finder.nextCandidate(item.text, 0); at != StartFinder::npos;
             at = finder.nextCandidate(item.text, at + 1))
            candidates.push_back(at);
        EXPECT_EQ(candidates, item.candidates);
    }
}

// A new operation asks from the start again, perhaps over a new text in the old one's memory:
// what was found in the old text must not answer for it.
TEST(StartFinderTest, StartsAfreshWhenAskedFromNoLaterAPosition) {
    for (const char16_t* pattern : {u"abc", u"x*abc", u"[0-9]abc"}) {
        SCOPED_TRACE(printable(pattern));
        const auto program = compileCase(pattern, false, false);
        ASSERT_NE(program, nullptr);
        StartFinder finder(*program);
        std::u16string text = u"yyyyyyyy1abc";
        EXPECT_LE(finder.nextCandidate(text, 0), 9u);
        text.replace(0, 4, u"1abc");  // the same address and length
        EXPECT_LE(finder.nextCandidate(text, 0), 1u);
        text.replace(0, 4, u"yyyy");
        const std::size_t again = finder.nextCandidate(text, 0);
        EXPECT_GE(again, 4u);
        EXPECT_LE(again, 9u);
    }
}

}  // namespace
}  // namespace regexp::engine::testing
