/*
 * Tests listMatches, which runs a pattern over a source text and writes one line for each match.
 * The shared log shows that the box is cleared after Execute has answered and before Count is
 * asked. The failure cases rest on that order.
 */
#include <gtest/gtest.h>

#include "OperationsFixture.h"
#include "Recorders.h"
#include "operations/MatchListing.h"

namespace {

using namespace operationstest;
using Lines = std::vector<std::string>;

class MatchListing : public OperationsTest {
  protected:
    void SetUp() override {
        OperationsTest::SetUp();
        // The script gives these answers whatever the pattern is. They include an empty value and
        // a non-ASCII one.
        script->matches = {{u"10", {}}, {u"", {}}, {u"caf\u00E9", {}}};
    }
};

TEST_F(MatchListing, CallsInTheDocumentedOrderAndListsEveryValue) {
    RecordingBox results(*script, {"typed by the user"});
    // The pattern is passed as UTF-16 and the source as UTF-8; the line ends and the accented
    // letter must reach Execute unchanged.
    operations::listMatches(u"[0-9]+", "10 green\r\n\xC3\xA9\r\n", results);
    EXPECT_EQ(script->calls,
              (Lines{"create", "put_Pattern [0-9]+", "put_Global -1", "put_Multiline -1",
                     "Execute 10 green\r\n\xC3\xA9\r\n", "box.clear", "Count", "Item(0)",
                     "Value(0)", "box.line 10", "Item(1)", "Value(1)", "box.line ", "Item(2)",
                     "Value(2)", "box.line caf\xC3\xA9"}));
    // The typed line is gone, and the empty match still has a line of its own.
    EXPECT_EQ(results.lines, (Lines{"10", "", "caf\xC3\xA9"}));
}

TEST_F(MatchListing, AnEmptyCollectionEmptiesTheBox) {
    script->matches.clear();
    RecordingBox results(*script, {"old"});
    operations::listMatches(u"", "", results);
    EXPECT_TRUE(results.lines.empty());
    // With a count of 0 no item is asked for.
    EXPECT_EQ(script->calls.back(), "Count");
}

TEST_F(MatchListing, FailuresLeaveTheBoxAsDocumented) {
    // A step that fails with its own description shows that text. Creation and a wrong object show
    // the general text of the result code instead.
    const struct {
        const char* failAt;
        const char* wrongObjectAt;
        const char* message;
        Lines expected;
    } cases[] = {
        // Before execute has answered, the box is untouched.
        {"create", "", "Unspecified error", {"before"}},
        {"put_Pattern", "", "Fake failure at put_Pattern", {"before"}},
        {"put_Global", "", "Fake failure at put_Global", {"before"}},
        {"put_Multiline", "", "Fake failure at put_Multiline", {"before"}},
        {"Execute", "", "Fake failure at Execute", {"before"}},
        {"", "Execute", "Interface not supported", {"before"}},
        // After it, the box is emptied and keeps the lines written so far.
        {"Count", "", "Fake failure at Count", {}},
        {"Item(1)", "", "Fake failure at Item(1)", {"10"}},
        {"", "Item(1)", "Interface not supported", {"10"}},
        {"Value(2)", "", "Fake failure at Value(2)", {"10", ""}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(std::string(testCase.failAt) + testCase.wrongObjectAt);
        script->failAt = testCase.failAt;
        script->wrongObjectAt = testCase.wrongObjectAt;
        // A fresh box for each case lets "before" tell an untouched box from a cleared one.
        RecordingBox results(*script, {"before"});
        EXPECT_EQ(failureOf([&] { operations::listMatches(u"p", "source", results); }),
                  testCase.message);
        EXPECT_EQ(results.lines, testCase.expected);
        EXPECT_EQ(com::liveObjectCount(), objectsAtStart());
    }
}

}  // namespace
