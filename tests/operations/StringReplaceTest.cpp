/*
 * Runs operations::replaceString against a scripted regular-expression object and two recording
 * text boxes. The boxes log into the script's own call list, so the order of component calls and
 * box writes is checked as one sequence. One test follows a successful run; the other makes one
 * step fail at a time and looks at what each box still holds.
 */
#include <gtest/gtest.h>

#include "OperationsFixture.h"
#include "Recorders.h"
#include "operations/Samples.h"
#include "operations/StringReplace.h"

namespace {

using namespace operationstest;
using Lines = std::vector<std::string>;

TEST_F(OperationsTest, ReplaceSetsOnlyGlobalAndWritesBothBoxes) {
    script->replaceResult = u"Hello big Red world";
    RecordingText before(*script, "before", "typed");
    RecordingText after(*script, "after", "typed");
    operations::replaceString(operations::samples::replaceStringCase, before, after);
    // The final text is the scripted replaceResult, so this checks the calls and their order, not
    // any matching.
    EXPECT_EQ(script->calls,
              (Lines{"create", "put_Pattern Blue", "put_Global 0", "before Hello big Blue world",
                     "Replace Hello big Blue world|Red", "after Hello big Red world"}));

    // The template reaches the component character for character; global is set on.
    script->calls.clear();
    // With the list cleared the indices start again: 0 is create, 1 the pattern, 2 Global, 3 the
    // before box and 4 Replace.
    operations::replaceString(operations::samples::augmentStringCase, before, after);
    EXPECT_EQ(script->calls[1], "put_Pattern [n|c]ow");
    EXPECT_EQ(script->calls[2], "put_Global -1");
    EXPECT_EQ(script->calls[4], "Replace How now, brown cow|$+ pat");
}

TEST_F(OperationsTest, ReplaceFailuresLeaveTheBoxesAsDocumented) {
    const struct {
        const char* failAt;
        std::string before;
        std::string after;
    } cases[] = {
        {"create", "old before", "old after"},
        {"put_Pattern", "old before", "old after"},
        {"put_Global", "old before", "old after"},
        {"Replace", "North South East West", "old after"},
    };
    // The before box is written between put_Global and Replace, so only a failing Replace finds
    // the sample text already in it.
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.failAt);
        script->failAt = testCase.failAt;
        RecordingText before(*script, "before", "old before");
        RecordingText after(*script, "after", "old after");
        EXPECT_NE(failureOf([&] {
                      operations::replaceString(operations::samples::swapWordsCase, before, after);
                  }),
                  "no failure");
        EXPECT_EQ(before.text, testCase.before);
        EXPECT_EQ(after.text, testCase.after);
        EXPECT_EQ(com::liveObjectCount(), objectsAtStart());
    }
}

}  // namespace
