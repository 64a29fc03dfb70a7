/*
 * Tests conversion between UTF-8 and UTF-16 with tables of inputs and expected outputs, a round
 * trip over all scalar values, and inputs placed around the blocks of the ASCII fast path.
 * Ill-formed input does not make a conversion fail: each bad piece becomes U+FFFD, which is EF BF
 * BD in UTF-8.
 */
#include <gtest/gtest.h>

#include <string>

#include "com/Text.h"

namespace {

using namespace std::string_view_literals;

// Both views point at string literals, which live as long as the program. A case with a null
// inside needs the sv suffix, because a view made from a plain literal ends at the first null.
struct DecodeCase {
    std::string_view utf8;
    std::u16string_view utf16;
};

// Each maximal ill-formed subsequence gives one U+FFFD, as web decoders do.
const DecodeCase decodeCases[] = {
    {"", u""},
    {"plain ASCII", u"plain ASCII"},
    {"nul\0inside"sv, u"nul\0inside"sv},
    {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
    {"\xE2\x82\xAC", u"\u20AC"},
    {"\xF0\x9F\x98\x80", u"\U0001F600"},
    {"\xEF\xBF\xBF", u"\uFFFF"},
    {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    {"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
     u"a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd"},
    {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong lead
    {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},            // overlong three-byte form
    {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
    {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
    {"\xF0\x9F\x98", u"\uFFFD"},                        // truncated at the end
    {"\xE2\x82x", u"\uFFFDx"},                          // truncated in the middle
    {"\xFF\xFE", u"\uFFFD\uFFFD"},
};

TEST(Text, DecodesUtf8ReplacingIllFormedBytes) {
    for (const DecodeCase& testCase : decodeCases) {
        SCOPED_TRACE(testing::PrintToString(std::string(testCase.utf8)));
        EXPECT_EQ(com::toWide(testCase.utf8), testCase.utf16);
        // toBstr has to give the same units as toWide, including those after an inner null.
        EXPECT_EQ(com::toBstr(testCase.utf8).view(), testCase.utf16);
    }
}

TEST(Text, EncodesUtf16ReplacingLoneSurrogates) {
    const struct {
        std::u16string_view utf16;
        std::string_view utf8;
    } cases[] = {
        {u"", ""},
        {u"a\0b"sv, "a\0b"sv},
        {u"\u00E9\u20AC\U0001F600", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {u"x\xD800y"sv, "x\xEF\xBF\xBDy"},                // high alone
        {u"\xDC00\xD800"sv, "\xEF\xBF\xBD\xEF\xBF\xBD"},  // the wrong order
        {u"\xD83D"sv, "\xEF\xBF\xBD"},                    // high at the end
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(testCase.utf16)));
        EXPECT_EQ(com::toNarrow(testCase.utf16), testCase.utf8);
    }
}

TEST(Text, RoundTripsEveryScalarValue) {
    std::u16string all;
    for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
        // Surrogates are not scalar values. Alone they would come back as U+FFFD and spoil the
        // comparison.
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
            continue;
        if (codePoint < 0x10000) {
            all += static_cast<char16_t>(codePoint);
        } else {
            // Splits the code point into a surrogate pair. For U+1F600 the remainder is 0xF600;
            // its upper part 0x3D gives 0xD83D and its lower ten bits 0x200 give 0xDE00.
            all += static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
            all += static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        }
    }
    EXPECT_EQ(com::toWide(com::toNarrow(all)), all);
}

// The ASCII fast path works in blocks; a non-ASCII unit at every offset inside and around a
// block must come out the same.
TEST(Text, NonAsciiAtEveryOffsetOfTheFastPath) {
    for (std::size_t prefix = 0; prefix < 20; ++prefix) {
        const std::string ascii(prefix, 'a');
        // The ASCII run after the character also checks that decoding carries on correctly behind
        // it.
        EXPECT_EQ(com::toWide(ascii + "\xC3\xA9" + ascii),
                  std::u16string(prefix, u'a') + u"\u00E9" + std::u16string(prefix, u'a'));
        // A stray continuation byte as the very last byte gives one replacement.
        EXPECT_EQ(com::toWide(ascii + "\x80"), std::u16string(prefix, u'a') + u"\uFFFD");
        EXPECT_EQ(com::toNarrow(std::u16string(prefix, u'a') + u"\u0100" + u"b"),
                  ascii + "\xC4\x80" + "b");
    }
    std::string target = "keep ";
    // appendNarrow adds to the target and must keep what is already there.
    com::appendNarrow(u"more", target);
    EXPECT_EQ(target, "keep more");
    com::appendNarrow(u" \u00E9\U0001F600\xD800!"sv, target);
    EXPECT_EQ(target, "keep more \xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBD!");
}

}  // namespace
