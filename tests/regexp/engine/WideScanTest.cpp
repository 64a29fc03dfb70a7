// The wide scans (regexp/engine/WideScan.h) against a unit-at-a-time search, over every length and
// start around two blocks' width, where the vector loop hands over to its end loop. Skipped on a
// processor without the wide vectors, where nothing uses them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestText.h"
#include "regexp/engine/scan/WideScan.h"

namespace regexp::engine::wide {
namespace {

// Units the scans look for and others, below and above 256, in a fixed pseudo-random order;
// every other seed only a few units, so that long literals occur.
std::u16string scanText(std::size_t length, std::size_t seed) {
    return dialect::testing::pseudoRandomText(
        seed % 2 == 0 ? u"aAbBcx\"\r\n\u2028\u00E9\u03A3\u03C3\u212A\xFFFF" : u"abc", length, seed);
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

std::size_t plainFindLiteral(const std::u16string& text, std::size_t from,
                             const std::vector<Variants>& literal) {
    for (std::size_t at = from; at + literal.size() <= text.size(); ++at) {
        bool fits = true;
        for (std::size_t i = 0; fits && i < literal.size(); ++i)
            fits = literal[i].contains(text[at + i]);
        if (fits)
            return at;
    }
    return text.size();
}

std::size_t plainFindInRanges(const std::u16string& text, std::size_t from, const Ranges& set) {
    for (std::size_t at = from; at < text.size(); ++at)
        if (set.contains(text[at]))
            return at;
    return text.size();
}

TEST(WideScanTest, AnswersAsAUnitAtATimeSearch) {
    if (!available())
        GTEST_SKIP() << "no wide vectors on this processor";
    const std::vector<std::vector<Variants>> literals = {
        {variants(u"a")},
        {variants(u"aAbB")},
        {variants(u"aA"), variants(u"bB")},
        {variants(u"\r"), variants(u"\n")},
        {variants(u"a"), variants(u"\u03A3\u03C3"), variants(u"c")},  // a middle unit compared
        {variants(u"bB"), variants(u"aA"), variants(u"cx")},          // pairs one bit apart
        {variants(u"\u212A"), variants(u"aAbB"), variants(u"x"), variants(u"\xFFFF")},
        // A rare unit inside the literal and at its end: the scan looks for it alone.
        {variants(u"a"), variants(u"b"), variants(u"\""), variants(u"c")},
        {variants(u"aA"), variants(u"\u00E9")},
        {variants(u"ab"), variants(u"ab"), variants(u"ab"), variants(u"ab"), variants(u"ab"),
         variants(u"ab"), variants(u"ab"), variants(u"ab"), variants(u"ab"), variants(u"c")},
    };
    const std::vector<Ranges> sets = {
        ranges(u"aa"),
        ranges(u"\n\n\r\r\u2028\u2029"),
        ranges(u"\"\"\n\n\r\r\u2028\u2029"),
        ranges(u"\"\"\n\n\r\r"),                 // single units only: compared, not range-tested
        ranges(std::u16string_view(u"\0`", 2)),  // everything below a
        ranges(u"\u00E9\xFFFF"),
    };
    for (std::size_t length = 0; length <= 100; ++length) {
        for (std::size_t seed = 0; seed < 4; ++seed) {
            const std::u16string text = scanText(length, seed);
            // A copy with no room after the text, where the sanitizers see a read past it.
            const std::vector<char16_t> exact(text.begin(), text.end());
            for (std::size_t from = 0; from <= length; ++from) {
                for (std::size_t i = 0; i < literals.size(); ++i)
                    EXPECT_EQ(findLiteral(exact.data(), from, length, literals[i]),
                              plainFindLiteral(text, from, literals[i]))
                        << "literal " << i << ", length " << length << ", seed " << seed
                        << ", from " << from;
                for (std::size_t i = 0; i < sets.size(); ++i)
                    EXPECT_EQ(findInRanges(exact.data(), from, length, sets[i]),
                              plainFindInRanges(text, from, sets[i]))
                        << "ranges " << i << ", length " << length << ", seed " << seed << ", from "
                        << from;
            }
        }
    }
}

TEST(WideScanTest, MarksTheUnitsOutsideRangesAsAUnitAtATimeTestWould) {
    const std::vector<Ranges> sets = {
        ranges(u"aa"),
        ranges(u"\n\n\r\r\u2028\u2029"),
        ranges(u"09AZ__az"),  // the word units: four ranges
        ranges(u"\u00E9\xFFFF"),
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
TEST(WideScanTest, FindsTheRunsAsAUnitAtATimeSearchWould) {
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
}  // namespace regexp::engine::wide
