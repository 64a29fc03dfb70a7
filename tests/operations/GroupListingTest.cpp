/*
 * Tests listGroups against a scripted component. For each match it writes the value on one line
 * and then each group on an indented, numbered line. RecordingBox writes to the same log as the
 * component, so the first test can compare the exact order of calls and lines. The others cover
 * group numbers, the lines left after a failure, and a group value that cannot become text.
 */
#include <gtest/gtest.h>

#include "OperationsFixture.h"
#include "Recorders.h"
#include "operations/GroupListing.h"

namespace {

using namespace operationstest;
using Lines = std::vector<std::string>;

class GroupListing : public OperationsTest {
  protected:
    void SetUp() override {
        OperationsTest::SetUp();
        // Three shapes of match: two groups with text, two groups without a value, and no groups
        // at all. Groups without a value are still listed, with nothing after the equals sign.
        script->matches = {{u"12-345", {{com::VT_BSTR, u"12"}, {com::VT_BSTR, u"345"}}},
                           {u"x", {{com::VT_EMPTY, {}}, {com::VT_NULL, {}}}},
                           {u"alone", {}}};
    }
};

TEST_F(GroupListing, CallsInTheDocumentedOrderAndFormatsEachGroup) {
    RecordingBox results(*script, {"kept"});
    operations::listGroups("text", results);
    // Items are fetched from 0 but shown from 1, so SubItem(0,1) is followed by $2. The value -1
    // is how a VARIANT_BOOL says true. Each count is asked once, before its items.
    EXPECT_EQ(script->calls, (Lines{"create",
                                    "put_Pattern (\\d{2})-(\\d{3})",
                                    "put_IgnoreCase -1",
                                    "put_Global -1",
                                    "Execute text",
                                    "Count",
                                    "Item(0)",
                                    "Value(0)",
                                    "box.line 12-345",
                                    "SubMatches(0)",
                                    "SubCount(0)",
                                    "SubItem(0,0)",
                                    "box.line     $1 = 12",
                                    "SubItem(0,1)",
                                    "box.line     $2 = 345",
                                    "Item(1)",
                                    "Value(1)",
                                    "box.line x",
                                    "SubMatches(1)",
                                    "SubCount(1)",
                                    "SubItem(1,0)",
                                    "box.line     $1 = ",
                                    "SubItem(1,1)",
                                    "box.line     $2 = ",
                                    "Item(2)",
                                    "Value(2)",
                                    "box.line alone",
                                    "SubMatches(2)",
                                    "SubCount(2)"}));
    EXPECT_EQ(results.lines.front(), "kept");  // never emptied
    // Three match lines and four group lines join the one already there, which makes 8.
    EXPECT_EQ(results.lines.size(), 8u);
}

TEST_F(GroupListing, NumbersGroupsInFullDecimal) {
    script->matches = {{u"m", std::vector<fake::Group>(11, {com::VT_BSTR, u"g"})}};
    RecordingBox results(*script, {});
    operations::listGroups("", results);
    EXPECT_EQ(results.lines[10], "    $10 = g");
    EXPECT_EQ(results.lines[11], "    $11 = g");
}

TEST_F(GroupListing, FailuresKeepTheLinesSoFar) {
    // Each case breaks one step, and linesKept counts what was written before it. The first match
    // takes three lines, so a failure at Item(1) leaves 3. SubMatches(1) is asked after the line
    // for x and leaves 4, and SubItem(0,1) leaves the match and $1, which is 2.
    const struct {
        const char* failAt;
        const char* wrongObjectAt;
        std::size_t linesKept;
    } cases[] = {
        {"create", "", 0},      {"put_Pattern", "", 0},   {"put_IgnoreCase", "", 0},
        {"put_Global", "", 0},  {"Execute", "", 0},       {"", "Execute", 0},
        {"Count", "", 0},       {"Item(1)", "", 3},       {"", "Item(1)", 3},
        {"Value(1)", "", 3},    {"SubMatches(1)", "", 4}, {"", "SubMatches(1)", 4},
        {"SubCount(0)", "", 1}, {"SubItem(0,1)", "", 2},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(std::string(testCase.failAt) + testCase.wrongObjectAt);
        // The cases share one script, so both fields are set anew each time.
        script->failAt = testCase.failAt;
        script->wrongObjectAt = testCase.wrongObjectAt;
        RecordingBox results(*script, {});
        // failureOf answers this text when nothing was thrown, so the check demands a ComError but
        // leaves its message open.
        EXPECT_NE(failureOf([&] { operations::listGroups("s", results); }), "no failure");
        EXPECT_EQ(results.lines.size(), testCase.linesKept);
        // The component's objects must all have been released while the exception unwound.
        EXPECT_EQ(com::liveObjectCount(), objectsAtStart());
    }
}

TEST_F(GroupListing, AGroupOfAnUnusableKindFails) {
    script->matches = {{u"m", {{com::VT_DISPATCH, {}}}}};
    RecordingBox results(*script, {});
    EXPECT_EQ(failureOf([&] { operations::listGroups("s", results); }), "Type mismatch");
    // The match line is written before its groups are read, so it stays.
    EXPECT_EQ(results.lines, Lines{"m"});
}

}  // namespace
