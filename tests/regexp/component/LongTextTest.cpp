// Searches whose start positions need more work than most: they are retried a few positions
// at a time with a higher work limit and must find what a plain search finds. And matches
// whose texts are kept apart from the subject, in pieces for a few matches in a long text,
// with groups reaching outside the match through lookarounds, and in the storage an earlier
// collection gave back; and values of every length up to the end of the text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ComponentFixture.h"
#include "com/Bstr.h"
#include "com/Text.h"

namespace regexp::testing {
namespace {

class LongTextTest : public ComponentTest {};

std::u16string repeated(std::u16string_view text, std::size_t times) {
    std::u16string result;
    for (std::size_t i = 0; i < times; ++i)
        result += text;
    return result;
}

struct LongTextCase {
    std::string name;
    std::u16string pattern;
    std::u16string text;
    std::vector<FoundMatch> expected;  // computed with Node.js
};

TEST_F(LongTextTest, FindsWhatAPlainSearchFinds) {
    const std::vector<LongTextCase> cases = {
        // A start position deep into a window that needs hundreds of units, then a light one.
        {"heavy position far into the text",
         u"(a|b)*c",
         std::u16string(5000, u'x') + repeated(u"ab", 200) + u"c" + std::u16string(20000, u'x') +
             u"abc",
         {{5000, repeated(u"ab", 200) + u"c", {u"b"}}, {25401, u"abc", {u"b"}}}},
        // Six hundred heavy positions that fail before the match.
        {"heavy failures before the match",
         u"(a|b)*c",
         repeated(u"ab", 300) + u" abc",
         {{601, u"abc", {u"b"}}}},
        // Start positions that need the narrow windows, which match with the clock-watching
        // code: a window of them, then one alone that needs a single-position window.
        {"positions for the narrow windows",
         u"a*a*a*a*[bc]",
         std::u16string(60, u'a') + u"xaac",
         {{61, u"aac", {}}}},
        {"one position for the single-position windows",
         u"^(?:a*a*a*a*b|a*c)",
         std::u16string(200, u'a') + u"c",
         {{0, std::u16string(200, u'a') + u"c", {}}}},
        {"groups outside sparse matches",
         u"(?<=(\\d\\d) )x(?=(y+))",
         repeated(std::u16string(3000, u'-') + u"12 xyy ", 3),
         {{3003, u"x", {u"12", u"yy"}},
          {6010, u"x", {u"12", u"yy"}},
          {9017, u"x", {u"12", u"yy"}}}},
        {"groups outside dense matches",
         u"(?<=(\\d\\d) )x(?=(y+))",
         repeated(u"12 xyy ", 3),
         {{3, u"x", {u"12", u"yy"}}, {10, u"x", {u"12", u"yy"}}, {17, u"x", {u"12", u"yy"}}}},
    };
    for (const LongTextCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto regExp = createRegExp();
        ASSERT_TRUE(regExp);
        configure(*regExp, testCase.pattern, "g");
        const auto executed = execute(*regExp, testCase.text);
        ASSERT_TRUE(std::holds_alternative<std::vector<FoundMatch>>(executed));
        EXPECT_EQ(std::get<std::vector<FoundMatch>>(executed), testCase.expected);
    }
}

// Words of every length around what one short string holds, the last at the very end of the
// text, each read as a value and as a group: after a run of close matches (their texts are then
// kept as one copy of the whole subject) and far apart (kept in pieces). Each must read exactly
// its word, however little text follows it, and the group that took no part stays empty.
TEST_F(LongTextTest, ValuesOfEveryLengthReadExactlyTheirWord) {
    const std::size_t lengths[] = {1, 2, 3, 4, 7, 8, 15, 16, 28, 29, 30, 31, 32, 33, 64};
    struct Layout {
        const char* name;
        std::size_t leadingWords;  // "ab " words before the table's
        std::size_t gap;           // blanks before each of the table's words
    };
    const Layout layouts[] = {{"close together", 2100, 1}, {"far apart", 0, 5000}};
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        std::u16string text;
        std::vector<FoundMatch> expected;
        const auto addWord = [&](std::size_t gap, const std::u16string& word) {
            text += std::u16string(gap, u' ');
            expected.push_back(
                {static_cast<std::int32_t>(text.size()), word, {word, std::nullopt}});
            text += word;
        };
        for (std::size_t index = 0; index < layout.leadingWords; ++index)
            addWord(1, u"ab");
        for (std::size_t index = 0; index < std::size(lengths); ++index) {
            std::u16string word;
            for (std::size_t unit = 0; unit < lengths[index]; ++unit)
                word.push_back(static_cast<char16_t>(u'a' + (index + unit) % 26));
            addWord(layout.gap, word);
        }
        auto regExp = createRegExp();
        ASSERT_TRUE(regExp);
        configure(*regExp, u"([a-z]+)(\\d)?", "g");
        const auto executed = execute(*regExp, text);
        ASSERT_TRUE(std::holds_alternative<std::vector<FoundMatch>>(executed));
        EXPECT_EQ(std::get<std::vector<FoundMatch>>(executed), expected);
    }
}

// Every start position is cheap, all of them together quadratic in the text: the search
// escalates to the linear-time executor, answers, and the object goes on working. Both for a
// pattern PCRE2 searches and for a row with a lazy repeat, which is matched without it.
TEST_F(LongTextTest, QuadraticSearchAnswers) {
    auto regExp = createRegExp();
    ASSERT_TRUE(regExp);
    for (const char16_t* pattern : {u"(a|b)*[cd]", u"a.*?b", u"a[^b]*?b"}) {
        SCOPED_TRACE(com::toNarrow(pattern));
        configure(*regExp, pattern, "g");
        const auto executed = execute(*regExp, std::u16string(40000, u'a'));
        ASSERT_TRUE(std::holds_alternative<std::vector<FoundMatch>>(executed));
        EXPECT_TRUE(std::get<std::vector<FoundMatch>>(executed).empty());
    }
    configure(*regExp, u"(a|b)*c", "g");
    const auto again = execute(*regExp, repeated(u"ab", 300) + u" abc");
    ASSERT_TRUE(std::holds_alternative<std::vector<FoundMatch>>(again));
    EXPECT_EQ(std::get<std::vector<FoundMatch>>(again),
              (std::vector<FoundMatch>{{601, u"abc", {u"b"}}}));
}

// The numbers first, first + 1, ... each followed by `gap` spaces, listed by \\d+: what each
// collection must read back is known from how its text was made. A narrow gap makes the matches
// cover most of the text, so their texts are kept as one copy of the whole; a wide one keeps
// them in pieces.
struct NumberListing {
    std::int32_t first;
    std::int32_t count;
    std::int32_t gap;
    bool releasesOldest;  // after this listing is checked, the oldest held one goes
};

struct HeldListing {
    NumberListing listing;
    com::ComPtr<VBScript_RegExp_55_TLB::IMatchCollection2> matches;
};

std::u16string numbersText(const NumberListing& listing) {
    std::string text;
    const std::string gap(static_cast<std::size_t>(listing.gap), ' ');
    for (std::int32_t number = listing.first; number < listing.first + listing.count; ++number)
        text += std::to_string(number) + gap;
    return com::toWide(text);
}

void expectNumbers(const HeldListing& held) {
    using VBScript_RegExp_55_TLB::IMatch2;
    SCOPED_TRACE(::testing::Message() << "the listing from " << held.listing.first);
    std::int32_t count = 0;
    ASSERT_EQ(held.matches->get_Count(&count), com::S_OK);
    ASSERT_EQ(count, held.listing.count);
    std::int32_t expectedIndex = 0;
    for (std::int32_t item = 0; item < count; ++item) {
        com::ComPtr<com::IDispatch> dispatch;
        com::ComPtr<IMatch2> match;
        ASSERT_EQ(held.matches->get_Item(item, dispatch.put()), com::S_OK);
        ASSERT_EQ(dispatch.as(match), com::S_OK);
        const std::u16string expected = com::toWide(std::to_string(held.listing.first + item));
        com::Bstr value;
        std::int32_t firstIndex = -1;
        ASSERT_EQ(match->get_Value(value.put()), com::S_OK);
        ASSERT_EQ(match->get_FirstIndex(&firstIndex), com::S_OK);
        ASSERT_EQ(value.view(), expected) << "item " << item;
        ASSERT_EQ(firstIndex, expectedIndex) << "item " << item;
        expectedIndex += static_cast<std::int32_t>(expected.size()) + held.listing.gap;
    }
}

// Listings of some megabytes one after another, the source freed after each Execute: the
// storage of a released collection serves the next ones, so each must read back its own
// matches while earlier ones are held, from storage larger than it needs, and from storage it
// outgrows.
TEST_F(LongTextTest, ConsecutiveLongListingsEachReadTheirOwnMatches) {
    const std::vector<NumberListing> listings = {
        {0, 300000, 1, false},       {500000, 300000, 1, true},  {1000000, 100000, 1, true},
        {2000000, 100000, 12, true}, {3000000, 700000, 1, true}, {4000000, 300000, 12, true},
        {5000000, 20000, 1, true},   {6000000, 20000, 12, true},
    };
    auto regExp = createRegExp();
    ASSERT_TRUE(regExp);
    configure(*regExp, u"\\d+", "g");
    std::vector<HeldListing> held;
    for (const NumberListing& listing : listings) {
        {
            const com::Bstr source(numbersText(listing));
            com::ComPtr<com::IDispatch> executed;
            ASSERT_EQ(regExp->Execute(source.get(), executed.put()), com::S_OK);
            ASSERT_EQ(executed.as(held.emplace_back(HeldListing{listing, {}}).matches), com::S_OK);
        }
        for (const HeldListing& each : held)
            expectNumbers(each);
        if (listing.releasesOldest)
            held.erase(held.begin());
    }
}

}  // namespace
}  // namespace regexp::testing
