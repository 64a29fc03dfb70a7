// The scans (regexp/engine/scan/Scan.h) and each width behind them answer as their unit-at-a-time
// forms do, over every length and start around two wide blocks' width, where the vector loops
// hand over to their end loops; the marks of runs and of units outside ranges, as a unit at a
// time would mark them. The wide forms are tested where the processor has them.
#include "regexp/engine/scan/Scan.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "TestText.h"
#include "regexp/engine/scan/NarrowScan.h"
#include "regexp/engine/scan/WideScan.h"

namespace regexp::engine::scan {
namespace {

std::u16string lone(char16_t surrogate) {
    return std::u16string(1, surrogate);
}

// Units the scans look for and others, below and above 256, surrogates among them, in a fixed
// pseudo-random order; every third seed only a few units, so that long literals occur.
std::u16string scanText(std::size_t length, std::size_t seed) {
    static const std::array<std::u16string, 3> alphabets = {
        u"aAbBcx\"\r\n\u2028\u00E9\u03A3\u03C3\u212A\xFFFF", u"abc",
        u"abcxyzXQ\"-\r\n\u2028\u00E9\u4E00\U0001F600"};
    return dialect::testing::pseudoRandomText(alphabets[seed % 3], length, seed);
}

Variants variants(std::u16string_view units) {
    Variants result;
    for (const char16_t unit : units)
        result.units[result.count++] = unit;
    return result;
}

Ranges ranges(std::u16string_view bounds) {
    Ranges result;
    for (std::size_t i = 0; i + 1 < bounds.size(); i += 2) {
        result.first[result.count] = bounds[i];
        result.last[result.count] = bounds[i + 1];
        ++result.count;
    }
    return result;
}

using RangesScan =
    std::function<std::size_t(const char16_t*, std::size_t, std::size_t, const Ranges&)>;
using LiteralScan = std::function<std::size_t(const char16_t*, std::size_t, std::size_t,
                                              const std::vector<Variants>&)>;
using BetweenScan =
    std::function<std::size_t(const char16_t*, std::size_t, std::size_t,
                              const std::vector<Variants>&, const Ranges*, const Ranges*)>;

// One way of scanning: the one callers call, or one width behind it (no scan between neighbours
// for the wide forms, which give only its blocks; no sets beyond what a width takes).
struct Form {
    const char* name;
    bool runs;
    std::size_t mostRanges;
    RangesScan inRanges;
    LiteralScan literal;
    BetweenScan between;
};

std::vector<Form> forms() {
    return {
        {"chosen", true, Ranges::capacity, findInRanges, findLiteral, findLiteralBetween},
        // The form chosen once for a set, as a pattern's start finder keeps it.
        {"chosen once", true, Ranges::capacity,
         [](const char16_t* text, std::size_t from, std::size_t length, const Ranges& set) {
             return scanFor(set)(text, from, length, set);
         },
         findLiteral, nullptr},
        {"narrow", true, Ranges::capacity, narrow::findInRanges, narrow::findLiteral,
         narrow::findLiteralBetween},
        {"wide", wide::available(), Ranges::wideCapacity, wide::findInRanges, wide::findLiteral,
         nullptr},
    };
}

TEST(ScanTest, EveryFormAnswersAsAUnitAtATimeScan) {
    const std::vector<std::vector<Variants>> literals = {
        {variants(u"a")},
        {variants(u"x")},
        {variants(u"aAbB")},
        {variants(u"aA"), variants(u"bB")},
        {variants(u"\r"), variants(u"\n")},
        {variants(u"x"), variants(u"y"), variants(u"z")},
        {variants(u"a"), variants(u"\u03A3\u03C3"), variants(u"c")},  // a middle unit compared
        {variants(u"bB"), variants(u"aA"), variants(u"cx")},          // pairs one bit apart
        {variants(u"\u212A"), variants(u"aAbB"), variants(u"x"), variants(u"\xFFFF")},
        {variants(lone(0xD83D)), variants(lone(0xDE00)), variants(u"aAbB")},
        // A rare unit inside the literal and at its end: the wide scan looks for it alone.
        {variants(u"a"), variants(u"b"), variants(u"\""), variants(u"c")},
        {variants(u"aA"), variants(u"\u00E9")},
        {variants(u"ab"), variants(u"ab"), variants(u"ab"), variants(u"ab"), variants(u"ab"),
         variants(u"ab"), variants(u"ab"), variants(u"ab"), variants(u"ab"), variants(u"c")},
        {variants(u"a"), variants(u"abcx"), variants(u"abcx"), variants(u"abcx"), variants(u"abcx"),
         variants(u"abcx"), variants(u"abcx"), variants(u"abcx"), variants(u"abcx"),
         variants(u"c")},
    };
    const std::vector<Ranges> sets = {
        ranges(u"aa"),
        ranges(u"QQ"),
        ranges(u"az"),
        ranges(u"\n\n\r\r\u2028\u2029"),
        ranges(u"\"\"\n\n\r\r\u2028\u2029"),
        ranges(u"\"\"\n\n\r\r"),                 // single units only: compared, not range-tested
        ranges(std::u16string_view(u"\0`", 2)),  // everything below a
        ranges(u"\u00E9\xFFFF"),
        ranges(lone(0xD800) + lone(0xDFFF)),
        ranges(u"--\"\"XXyy\u00E9\u00E9\u4E00\u4E00"),  // more than the wide forms take
        ranges(u"aabbccddeeff"),                        // as many as a set holds
    };
    // Neighbours of no kind, a few ranges, and more than the wide blocks take.
    const std::array<const Ranges*, 3> neighboursBefore = {nullptr, &sets[3], &sets[9]};
    const std::array<const Ranges*, 3> neighboursAfter = {nullptr, &sets[4], &sets[1]};
    for (const Form& form : forms()) {
        if (!form.runs)
            continue;
        SCOPED_TRACE(form.name);
        // Lengths around two wide blocks and the longest literal's reach beyond them.
        for (std::size_t length = 0; length <= 90; ++length) {
            for (std::size_t seed = 0; seed < 6; ++seed) {
                const std::u16string text = scanText(length, seed);
                // A copy with no room after the text, where the sanitizers see a read past it.
                const std::vector<char16_t> exact(text.begin(), text.end());
                const char16_t* units = exact.data();
                for (std::size_t from = 0; from <= length; ++from) {
                    const auto where = [&] {
                        return "\"" + dialect::testing::printable(text) + "\" from " +
                               std::to_string(from);
                    };
                    for (std::size_t i = 0; i < sets.size(); ++i) {
                        if (sets[i].count > form.mostRanges)
                            continue;
                        EXPECT_EQ(form.inRanges(units, from, length, sets[i]),
                                  plain::findInRanges(units, from, length, sets[i]))
                            << "ranges " << i << ", " << where();
                    }
                    for (std::size_t i = 0; i < literals.size(); ++i) {
                        EXPECT_EQ(form.literal(units, from, length, literals[i]),
                                  plain::findLiteral(units, from, length, literals[i]))
                            << "literal " << i << ", " << where();
                        if (!form.between || length > 80)
                            continue;
                        for (const Ranges* previous : neighboursBefore)
                            for (const Ranges* next : neighboursAfter)
                                EXPECT_EQ(
                                    form.between(units, from, length, literals[i], previous, next),
                                    plain::findLiteralBetween(units, from, length, literals[i],
                                                              previous, next))
                                    << "literal " << i << " between sets of "
                                    << (previous ? previous->count : 0) << " and "
                                    << (next ? next->count : 0) << " ranges, " << where();
                    }
                }
            }
        }
    }
}

TEST(ScanTest, PlainScansFindTheFirstFit) {
    const std::u16string text = u"xxab\u4E00AB";
    const Ranges high = ranges(u"\u4000\u4FFF");
    EXPECT_EQ(plain::findInRanges(text.data(), 0, text.size(), high), 4u);
    EXPECT_EQ(plain::findInRanges(text.data(), 5, text.size(), high), text.size());
    const std::vector<Variants> ab = {variants(u"aA"), variants(u"bB")};
    EXPECT_EQ(plain::findLiteral(text.data(), 0, text.size(), ab), 2u);
    EXPECT_EQ(plain::findLiteral(text.data(), 3, text.size(), ab), 5u);
    EXPECT_EQ(plain::findLiteral(text.data(), 6, text.size(), ab), text.size());
    const Ranges x = ranges(u"xx");
    EXPECT_EQ(plain::findLiteralBetween(text.data(), 0, text.size(), ab, &x, nullptr), 2u);
    EXPECT_EQ(plain::findLiteralBetween(text.data(), 0, text.size(), ab, nullptr, &x), text.size());
}

TEST(ScanTest, MarksTheUnitsOutsideRangesAsAUnitAtATimeTestWould) {
    const std::vector<Ranges> sets = {
        ranges(u"aa"),           ranges(u"\n\n\r\r\u2028\u2029"),
        ranges(u"09AZ__az"),  // the word units: four ranges
        ranges(u"\u00E9\xFFFF"),
        ranges(u"aabbccddeeff"),  // more than the wide forms take
    };
    for (std::size_t seed = 0; seed < 4; ++seed) {
        const std::u16string text = scanText(200, seed);
        for (std::size_t at = 0; at + 64 <= text.size(); ++at) {
            for (std::size_t i = 0; i < sets.size(); ++i) {
                std::uint64_t expected = 0;
                for (std::size_t unit = 0; unit < 64; ++unit)
                    expected |= std::uint64_t{!sets[i].contains(text[at + unit])} << unit;
                EXPECT_EQ(outsideRanges64(text.data() + at, sets[i]), expected)
                    << "ranges " << i << ", seed " << seed << ", at " << at;
            }
        }
        // Fewer units than a block, each count in a copy with no room after it.
        for (std::size_t count = 0; count < 64; ++count) {
            const std::vector<char16_t> exact(text.begin(), text.begin() + count);
            for (std::size_t i = 0; i < sets.size(); ++i) {
                std::uint64_t expected = ~std::uint64_t{0};
                for (std::size_t unit = 0; unit < count; ++unit)
                    if (sets[i].contains(text[unit]))
                        expected &= ~(std::uint64_t{1} << unit);
                EXPECT_EQ(outsideRangesShort(exact.data(), count, sets[i]), expected)
                    << "ranges " << i << ", seed " << seed << ", count " << count;
            }
        }
    }
}

// The runs' marks answer where the next unit in the ranges, or out of them, is, as a unit at a
// time would: over texts of every length up to a few blocks, from every position, asked in
// order as a search asks them and once more afresh.
TEST(ScanTest, FindsTheRunsAsAUnitAtATimeSearchWould) {
    const std::vector<Ranges> sets = {ranges(u"09"), ranges(u"09AZ__az"), ranges(u"aa")};
    for (std::size_t length = 0; length <= 150; ++length) {
        for (std::size_t seed = 0; seed < 3; ++seed) {
            const std::u16string text = scanText(length, seed);
            const std::vector<char16_t> exact(text.begin(), text.end());
            for (const Ranges& set : sets) {
                RunMarks marks(set);
                for (std::size_t at = 0; at <= length; ++at) {
                    std::size_t inside = at;
                    while (inside < length && !set.contains(text[inside]))
                        ++inside;
                    std::size_t outside = at;
                    while (outside < length && set.contains(text[outside]))
                        ++outside;
                    EXPECT_EQ(marks.next<true>(exact.data(), length, at), inside)
                        << "length " << length << ", seed " << seed << ", at " << at;
                    EXPECT_EQ(marks.next<false>(exact.data(), length, at), outside)
                        << "length " << length << ", seed " << seed << ", at " << at;
                    RunMarks fresh(set);
                    EXPECT_EQ(fresh.next<false>(exact.data(), length, at), outside);
                }
            }
        }
    }
}

}  // namespace
}  // namespace regexp::engine::scan
