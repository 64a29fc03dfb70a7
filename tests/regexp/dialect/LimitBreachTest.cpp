// PCRE2's limits over parsed patterns: which breach is found, where it is reported, and that
// the first one a left-to-right reading meets wins, as when the translation reported them
// while reading.
#include <gtest/gtest.h>

#include "TestText.h"
#include "regexp/dialect/Parser.h"
#include "regexp/pcre2/LimitBreach.h"

namespace regexp::dialect::testing {

// The translator and PCRE2's limits are tested here with the parser whose trees they read.
using namespace regexp::pcre2;
namespace {

struct BreachCase {
    std::u16string pattern;
    std::u16string_view message;  // empty: within the limits
    std::size_t position;
};

std::u16string repeated(std::u16string_view text, std::size_t count) {
    std::u16string result;
    for (std::size_t i = 0; i < count; ++i)
        result += text;
    return result;
}

TEST(LimitBreachTest, TheFirstBreachIsReportedWhereItIs) {
    const std::u16string_view count = u"repeat count too large";
    const std::u16string_view notFixed = u"lookbehind is not of fixed length";
    const std::u16string_view tooLong = u"lookbehind is too long";
    const std::u16string_view tooDeep = u"pattern nested too deeply";
    const BreachCase cases[] = {
        {u"a{65535}b{0,65535}", u"", 0},
        {u"a{65536}", count, 1},
        {u"xa{0,65536}", count, 2},
        {u"a{65536,}", count, 1},
        {u"a{1,99999999999999999999}", count, 1},
        {u"a{0,2147483647}", count, 1},
        {u"(?:a){2147483648,}?", count, 5},
        {u"a*b+c{7,}", u"", 0},
        // Lookbehinds: each alternative of one fixed length, up to 65535 units.
        {u"(?<=ab|c)(?<!\\d\\b.{2})", u"", 0},
        {u"(?<=a{0}\\1{0}(?=b+)c)(x)", u"", 0},
        {u"x(?<=a+)", notFixed, 1},
        {u"(?<=ab|c*)", notFixed, 0},
        {u"(?<=(?:ab|c))", notFixed, 0},
        {u"(a)(?<=\\1)", notFixed, 3},
        {u"(?<=a{1,2})", notFixed, 0},
        {u"(?<=(?<=a*)b)", notFixed, 4},
        {u"(?<=(?:a{1000}){65})", u"", 0},
        {u"(?<=(?:a{1000}){66})", tooLong, 0},
        {u"(?<=x|(?:a{1000}){66})", tooLong, 0},
        // The first met: a count where its quantifier is, a lookbehind where an alternative
        // ends, a group where it opens.
        {u"(?<=a+)b{70000}", notFixed, 0},
        {u"b{70000}(?<=a+)", count, 1},
        {u"(?<=a{70000})", count, 5},
        {u"(?<=a+|b{70000})", notFixed, 0},
        {u"(?<=b{70000}|a+)", count, 5},
        {repeated(u"(", 201) + u"a{70000}" + repeated(u")", 201), tooDeep, 200},
        {u"a{70000}" + repeated(u"(?:", 201) + repeated(u")", 201), count, 1},
        {repeated(u"(?=", 200) + repeated(u")", 200), u"", 0},
        {u"(?<=a+)" + repeated(u"(", 201) + repeated(u")", 201), notFixed, 0},
    };
    for (const BreachCase& item : cases) {
        SCOPED_TRACE(printable(item.pattern.substr(0, 60)));
        const auto parsed = parse(item.pattern, false, false);
        ASSERT_TRUE(std::holds_alternative<ParsedPattern>(parsed));
        const auto breach = findPcre2LimitBreach(std::get<ParsedPattern>(parsed));
        if (item.message.empty()) {
            EXPECT_FALSE(breach) << printable(breach->message) << " at " << breach->position;
            continue;
        }
        ASSERT_TRUE(breach);
        EXPECT_EQ(printable(breach->message), printable(item.message));
        EXPECT_EQ(breach->position, item.position);
    }
}

TEST(LimitBreachTest, TheGroupBeyondTheLastNumberIsTheBreach) {
    const auto within = parse(repeated(u"()", limits::captureCount), false, false);
    EXPECT_FALSE(findPcre2LimitBreach(std::get<ParsedPattern>(within)));
    const auto beyond = parse(u"x" + repeated(u"(?:())", limits::captureCount + 5), false, false);
    const auto breach = findPcre2LimitBreach(std::get<ParsedPattern>(beyond));
    ASSERT_TRUE(breach);
    EXPECT_EQ(breach->message, u"too many capturing groups");
    EXPECT_EQ(breach->position, 1 + 6u * limits::captureCount + 3);
}

}  // namespace
}  // namespace regexp::dialect::testing
