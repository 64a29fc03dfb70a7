// The facts that send a pattern to the lazy DFA before the first stage: which patterns must end
// at the text's end, and which have repeats that trade units before a part that can fail. The
// patterns of the engine benchmark, on which the first stage is the faster way, have neither.
#include "regexp/engine/dfa/DfaFirstFacts.h"

#include <gtest/gtest.h>

#include "EngineCases.h"
#include "TestText.h"

namespace regexp::engine::testing {
namespace {

TEST(DfaFirstFacts, TellPatternsThatEndAtTheEndAndRepeatsThatTrade) {
    struct Row {
        std::u16string_view pattern;
        bool multiline;
        bool endsAtInputEnd;
        bool tradingRepeats;
    };
    const Row rows[] = {
        // Must end at the end: `$` without multi-line on every way to the match.
        {u"A[AB]B[BC]C[CD]D$", false, true, false},
        {u"a*$", false, true, false},
        {u"(?:x|y$)$", false, true, false},
        {u"(?:a$|b)$|c$", false, true, false},
        {u"$", false, true, false},
        {u"a$b", false, true, false},  // never matches: every way passes the end
        {u"a$|b", false, false, false},
        {u"a$", true, false, false},       // a line end
        {u"a(?=$)", false, false, false},  // lookaround: not followed
        {u"(a)\\1$", false, false, false},
        // Repeats that trade units before a part that can fail.
        {u".*.*=.*", false, false, true},
        {u"^([+-]?\\d*n)?\\s*(?:([+-]?)\\s*(\\d+))?$", false, true, true},
        {u"Holmes(?:\\s*.+\\s*){0,10}Watson|Watson(?:\\s*.+\\s*){0,10}Holmes", false, false, true},
        {u"\\w*\\w*\\d", false, false, true},
        {u"x+x+", false, false, false},             // nothing after them can fail
        {u"\\d+\\s*[a-z]+=", false, false, false},  // no unit in common
        {u"[^\\s/?#]+[^\\s?#]*(?:\\?[^\\s#]*)?", false, false, false},
        // The engine benchmark's patterns.
        {u"[0-9]+", true, false, false},
        {u"([A-Z]|[A-Z]{2})([0-9]|[0-9]{2})\\s\\d[A-Z]{2}", true, false, false},
        {u"^The.*", true, false, false},
        {u"QEX$", true, false, false},
        {u"(\\d{2})-(\\d{3})", false, false, false},
        {u"[n|c]ow", false, false, false},
        {u"[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}", false, false, false},
        {u"[a-z][a-z0-9+.-]*://[^\\s/?#]+[^\\s?#]*(?:\\?[^\\s#]*)?(?:#\\S*)?", false, false, false},
        {u"\\b(?:(?:25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)\\.){3}(?:25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?"
         u"\\d)\\b",
         false, false, false},
        {u"Sherlock|Holmes|Watson|Irene|Adler", false, false, false},
        {u"\".*?\"", false, false, false},
        {u"(?:(\\d)|[a-z])+", false, false, false},
        {u"(?:\\w+ )+cow", false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(dialect::testing::printable(row.pattern));
        const auto program = compileCase(row.pattern, false, row.multiline);
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(dfa::endsAtInputEnd(*program), row.endsAtInputEnd);
        EXPECT_EQ(dfa::hasTradingRepeats(*program), row.tradingRepeats);
    }
}

}  // namespace
}  // namespace regexp::engine::testing
