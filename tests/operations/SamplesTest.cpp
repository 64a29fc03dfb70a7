// The four built-in matching pages, the group listing and the three replace cases, run through
// the operations against the real component, with source texts as the boxes give them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ComApartmentTest.h"
#include "com/Text.h"
#include "operations/GroupListing.h"
#include "operations/MatchListing.h"
#include "operations/Samples.h"
#include "operations/SourceText.h"
#include "operations/StringReplace.h"
#include "regexp/Registration.h"

namespace {

using namespace operations;
using Lines = std::vector<std::string>;

// Keeps only the resulting lines. No call log is needed, because these tests compare what the real
// component finds and not the order of calls.
struct Box final : ResultsBox {
    void clear() override { lines.clear(); }
    void appendLine(std::string_view line) override { lines.emplace_back(line); }
    Lines lines;
};

struct Text final : TextTarget {
    void setText(std::string_view newText) override { text = newText; }
    std::string text;
};

class Samples : public comtest::ComApartmentTest<> {
  protected:
    // Puts the real regular expression class in place, which the operations need in order to
    // create their component.
    void enterApartment() override { ASSERT_TRUE(com::succeeded(regexp::registerRegExpClass())); }

    // Passes the lines through sourceBoxText first, so the pattern meets the same line ends as in
    // a source box. The box is new on each call, so the answer holds this page's matches alone.
    static Lines listed(std::u16string_view pattern, std::span<const std::string_view> lines) {
        Box box;
        listMatches(pattern, sourceBoxText(lines), box);
        return box.lines;
    }
};

TEST_F(Samples, MatchListingPages) {
    EXPECT_EQ(listed(samples::simpleMatchingPattern, samples::simpleMatchingLines),
              (Lines{"10", "3", "700"}));
    EXPECT_EQ(listed(samples::postcodePattern, samples::postcodeLines),
              (Lines{"AB1 1XR", "AB10 1XR", "G2 1XR"}));
    EXPECT_EQ(listed(samples::sentencePattern, samples::sentenceLines),
              (Lines{"The cat sat on the mat", "The end"}));
    // "QEX$" matches before the CR of the last line's CRLF.
    EXPECT_EQ(listed(com::toWide(samples::scratchInitialPattern), samples::scratchLines),
              (Lines{"QEX"}));
}

TEST_F(Samples, AdvancedMatchingPage) {
    Box box;
    // listGroups takes no pattern from its caller; it sets its own, two digits, a hyphen and three
    // digits, with a group around each number.
    listGroups(sourceBoxText(samples::advancedLines), box);
    // Each match gives three lines, so the four matches make twelve.
    EXPECT_EQ(box.lines, (Lines{"12-345", "    $1 = 12", "    $2 = 345", "23-456", "    $1 = 23",
                                "    $2 = 456", "34-567", "    $1 = 34", "    $2 = 567", "45-678",
                                "    $1 = 45", "    $2 = 678"}));
}

TEST_F(Samples, StringReplacePage) {
    // In the second result $+ comes out as plain characters, while the third shows words changing
    // places.
    const struct {
        const ReplaceCase& replaceCase;
        std::string result;
    } cases[] = {
        {samples::replaceStringCase, "Hello big Red world"},
        {samples::augmentStringCase, "How $+ pat, brown $+ pat"},
        {samples::swapWordsCase, "West East South North"},
    };
    for (const auto& testCase : cases) {
        Text before, after;
        // The first target receives the input as it was and the second the replaced text, so both
        // are checked.
        replaceString(testCase.replaceCase, before, after);
        EXPECT_EQ(before.text, testCase.replaceCase.input);
        EXPECT_EQ(after.text, testCase.result);
    }
}

}  // namespace
