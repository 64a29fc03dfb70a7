/*
 * Checks the probe's reading and answering inside the test process. The first tests feed JSON
 * lines and argument lists to the two parsers and compare the decoded fields or the exception
 * thrown. The tests on ProbeAnswerOnFake then pass a parsed request to the answering function over
 * a scripted component, and compare the reply text and the log of component calls. The test and
 * the registered fake share one script, so it is filled in before a request is answered and its
 * log is read afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <vector>

#include "Answer.h"
#include "ComApartmentTest.h"
#include "CommandLine.h"
#include "FakeRegExp.h"
#include "Request.h"
#include "com/Object.h"
#include "com/Runtime.h"

namespace {

using namespace std::string_view_literals;

TEST(ProbeRequest, DecodesStringsToExactCodeUnits) {
    // The raw pieces leave their backslash escapes for the parser to decode, while the ordinary
    // literal between them puts the two real UTF-8 bytes of U+00E9 into the line. Both spellings
    // of that character must give the same unit. The blanks around the braces must be accepted
    // too.
    const probe::Request request = probe::parseRequest(
        R"( {"pattern": "a\"\\\/\b\f\n\r\t\u00e9\ud800", "input": "caf)"
        "\xC3\xA9"
        R"( \uD83D\uDE00", "global": true, "multiline": false, "ignoreCase": null} )");
    EXPECT_EQ(request.pattern, u"a\"\\/\b\f\n\r\t\u00E9\xD800"sv);
    EXPECT_EQ(request.input, u"caf\u00E9 \U0001F600");
    EXPECT_EQ(request.global, true);
    // A flag given as false is held as a value, while the null below leaves its field empty, as if
    // the key had not been written.
    EXPECT_EQ(request.multiline, false);
    EXPECT_FALSE(request.ignoreCase);
    EXPECT_FALSE(request.replace);
    // The sv suffix keeps the length of one NUL unit; without it the literal would be measured up
    // to its first NUL and compare as empty text.
    EXPECT_EQ(probe::parseRequest(R"({"replace": "\u0000"})").replace, u"\0"sv);
    EXPECT_FALSE(probe::parseRequest("{}").pattern);
}

TEST(ProbeRequest, RejectsWhatItCannotRead) {
    for (const char* line :
         {"", "[]", R"({"pattern": 1})", R"({"global": "yes"})", R"({"colour": "red"})",
          R"({"pattern": "a)", R"({"pattern": "\x"})", R"({"pattern": "\u12"})",
          R"({"pattern": "a"} x)", R"({"pattern": "a",})"}) {
        SCOPED_TRACE(line);
        EXPECT_THROW((void)probe::parseRequest(line), probe::BadRequest);
    }
}

// A byte that is not well-formed UTF-8 is named, never read as U+FFFD: that would answer for
// another text.
TEST(ProbeRequest, NamesTheFirstByteThatIsNotUtf8) {
    struct Case {
        // Offsets count from zero: the prefix {"input": " fills bytes 0 to 10.
        std::string_view text;  // inside the input's quotes: its first byte is byte 11
        const char* message;
    };
    for (const Case& c : {
             // The good "a" takes byte 11, so the error must move on to 12. In the longer cases
             // the byte named is the one that starts the bad sequence: 0xE2 for E2 82, not 0x82.
             Case{"a\xFF", "invalid UTF-8 byte 0xFF at byte 12"},
             Case{"\x80", "invalid UTF-8 byte 0x80 at byte 11"},          // a stray continuation
             Case{"\xC0\xAF", "invalid UTF-8 byte 0xC0 at byte 11"},      // an overlong "/"
             Case{"\xED\xA0\x80", "invalid UTF-8 byte 0xED at byte 11"},  // a surrogate
             Case{"\xF4\x90\x80\x80", "invalid UTF-8 byte 0xF4 at byte 11"},  // beyond U+10FFFF
             Case{"\xE2\x82", "invalid UTF-8 byte 0xE2 at byte 11"},          // cut short
         }) {
        const std::string line = R"({"input": ")" + std::string(c.text) + R"("})";
        SCOPED_TRACE(line);
        try {
            (void)probe::parseRequest(line);
            // The message is compared as well as the type, so the exception is caught by hand and
            // a normal return has to be reported as a failure here.
            ADD_FAILURE() << "read as well-formed";
        } catch (const probe::BadRequest& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
    // Well-formed sequences of three and four bytes still pass: E2 82 AC gives one unit, and F0 9F
    // 98 80 gives a surrogate pair.
    EXPECT_EQ(probe::parseRequest("{\"input\": \"\xE2\x82\xAC\xF0\x9F\x98\x80\"}").input,
              u"\u20AC\U0001F600");
}

TEST(ProbeCommandLine, ReadsTheEngineSwitches) {
    using Arguments = std::vector<std::string_view>;
    EXPECT_FALSE(probe::parseCommandLine({}).programOnly);
    EXPECT_FALSE(probe::parseCommandLine({}).backtrackingBudget);
    const probe::CommandLine both =
        probe::parseCommandLine(Arguments{"--backtracking-budget", "1", "--engine", "program"});
    EXPECT_TRUE(both.programOnly);
    EXPECT_EQ(both.backtrackingBudget, 1u);
    EXPECT_FALSE(both.helpWanted);
    // A later "auto" takes back an earlier "program".
    EXPECT_FALSE(
        probe::parseCommandLine(Arguments{"--engine", "program", "--engine", "auto"}).programOnly)
        << "the last one counts";
    // This is 2^64 - 1, the largest value 64 unsigned bits hold; RefusesWhatItDoesNotKnow tries
    // the next number up, which must be refused and not wrap to 0.
    EXPECT_EQ(probe::parseCommandLine(Arguments{"--backtracking-budget", "18446744073709551615"})
                  .backtrackingBudget,
              18446744073709551615u);
    EXPECT_TRUE(probe::parseCommandLine(Arguments{"--help"}).helpWanted);
    // "linear" sets two flags, and a later "program" must clear linearFirst again, so no part of
    // an overridden choice is left behind.
    const probe::CommandLine linear = probe::parseCommandLine(Arguments{"--engine", "linear"});
    EXPECT_TRUE(linear.programOnly && linear.linearFirst);
    EXPECT_FALSE(probe::parseCommandLine(Arguments{"--engine", "linear", "--engine", "program"})
                     .linearFirst);
}

TEST(ProbeCommandLine, LeavesOutEachEngineNamed) {
    using Arguments = std::vector<std::string_view>;
    const probe::CommandLine defaults = probe::parseCommandLine({});
    EXPECT_TRUE(defaults.sequenceSearch && defaults.anchoredPcre2 && defaults.dfa &&
                defaults.onePass && defaults.relaxedPlan && defaults.dfaFirst &&
                defaults.reverseSuffix && defaults.pcre2HandsOver && defaults.literalSet &&
                defaults.memo);
    // Unlike --engine, repeated --without switches add up, and they mix with --engine in one list.
    const probe::CommandLine some = probe::parseCommandLine(
        Arguments{"--without", "dfa", "--without", "sequence", "--engine", "program"});
    EXPECT_FALSE(some.dfa);
    EXPECT_FALSE(some.sequenceSearch);
    EXPECT_TRUE(some.anchoredPcre2 && some.onePass && some.relaxedPlan && some.memo);
    EXPECT_TRUE(some.programOnly);
    const probe::CommandLine rest = probe::parseCommandLine(
        Arguments{"--without", "anchored", "--without", "one-pass", "--without", "relaxed-plan",
                  "--without", "dfa-first", "--without", "pcre2-hand-over", "--without",
                  "reverse-suffix", "--without", "literal-set", "--without", "memo"});
    EXPECT_FALSE(rest.anchoredPcre2 || rest.onePass || rest.relaxedPlan || rest.dfaFirst ||
                 rest.pcre2HandsOver || rest.reverseSuffix || rest.literalSet || rest.memo);
    // The two engines not named in this list stay on; in particular "dfa-first" must not be taken
    // for "dfa".
    EXPECT_TRUE(rest.dfa && rest.sequenceSearch);
}

TEST(ProbeCommandLine, RefusesWhatItDoesNotKnow) {
    // A switch and its value are separate arguments, so the "=" form is refused. Budgets are plain
    // decimal digits: no empty text, sign or exponent. Engine names are matched with their case,
    // so "DFA" is unknown although "dfa" is accepted.
    const std::vector<std::vector<std::string_view>> refused = {
        {"--engine"},
        {"--engine", "pcre2"},
        {"--engine=program"},
        {"--backtracking-budget"},
        {"--backtracking-budget", ""},
        {"--backtracking-budget", "-1"},
        {"--backtracking-budget", "+1"},
        {"--backtracking-budget", "1e3"},
        {"--backtracking-budget", "18446744073709551616"},
        {"program"},
        {"--verbose"},
        {"--without"},
        {"--without", "pcre2"},
        {"--without", "DFA"},
    };
    for (const auto& arguments : refused) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        EXPECT_THROW((void)probe::parseCommandLine(arguments), probe::UsageError);
    }
}

TEST(ProbeAnswer, WritesEveryUnitOutsidePrintableAsciiEscaped) {
    std::string json;
    probe::appendJsonString(u"a\"\\\n\x7F\u00E9\xDC00~"sv, json);
    EXPECT_EQ(json, R"("a\"\\\u000a\u007f\u00e9\udc00~")");
}

class ProbeAnswerOnFake : public comtest::ComApartmentTest<> {
  protected:
    // Declared before the registration, which takes it: members are initialised in the order of
    // their declaration.
    std::shared_ptr<fake::Script> script = std::make_shared<fake::Script>();
    fake::Registration registration{script};
};

TEST_F(ProbeAnswerOnFake, ExecuteListsMatchesAndGroupsLikeThePages) {
    // The groups cover a string, VT_EMPTY and VT_NULL; both of the latter must be answered as
    // null. The second match has no groups and a lone surrogate as its value.
    script->matches = {{u"ab", {{com::VT_BSTR, u"a"}, {com::VT_EMPTY, {}}, {com::VT_NULL, {}}}, 3},
                       {std::u16string(1, char16_t{0xD800}), {}, 7}};
    const std::string reply = probe::answer(probe::parseRequest(
        R"({"pattern": "p", "input": "in", "ignoreCase": true, "multiline": false})"));
    EXPECT_EQ(
        reply,
        R"({"matches": [{"index": 3, "length": 2, "value": "ab", "groups": ["a", null, null]}, )"
        R"({"index": 7, "length": 1, "value": "\ud800", "groups": []}]})");
    // The log is compared whole, so an extra, missing or moved call fails the test. The request
    // does not name "global", so no put_Global may appear. True is passed as -1, the COM value for
    // it, and false as 0. The second match reports no groups, so no SubItem call follows its
    // SubCount.
    EXPECT_EQ(script->calls,
              (std::vector<std::string>{"create",          "put_Pattern p", "put_IgnoreCase -1",
                                        "put_Multiline 0", "Execute in",    "Count",
                                        "Item(0)",         "Value(0)",      "FirstIndex(0)",
                                        "Length(0)",       "SubMatches(0)", "SubCount(0)",
                                        "SubItem(0,0)",    "SubItem(0,1)",  "SubItem(0,2)",
                                        "Item(1)",         "Value(1)",      "FirstIndex(1)",
                                        "Length(1)",       "SubMatches(1)", "SubCount(1)"}));
}

TEST_F(ProbeAnswerOnFake, RequestWithoutPatternOrInputIsAnErrorNotTheEmptyText) {
    struct Case {
        const char* line;
        const char* answer;
    };
    // A null counts as absent for both fields, and "input" is required for a replacement as well.
    for (const Case& c : {
             Case{R"({"input": "a"})", R"({"error": "the request has no \"pattern\""})"},
             Case{R"({"pattern": null, "input": "a"})",
                  R"({"error": "the request has no \"pattern\""})"},
             Case{R"({"pattern": "a"})", R"({"error": "the request has no \"input\""})"},
             Case{R"({"pattern": "a", "input": null, "replace": "b"})",
                  R"({"error": "the request has no \"input\""})"},
         }) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(probe::answer(probe::parseRequest(c.line)), c.answer);
    }
    // Not even "create" is logged: the request is checked before the component is touched.
    EXPECT_TRUE(script->calls.empty());
}

TEST_F(ProbeAnswerOnFake, ReplaceAndFailures) {
    script->replaceResult = u"out";
    EXPECT_EQ(probe::answer(probe::parseRequest(
                  R"({"pattern": "p", "input": "in", "global": false, "replace": "$1"})")),
              R"({"result": "out"})");
    // The "$1" reaches the component unexpanded, and no call follows Replace.
    EXPECT_EQ(script->calls.back(), "Replace in|$1");

    // An empty input counts as given, so this request gets as far as the failing call. The
    // component's description then comes back as an ordinary error reply, with nothing put before
    // or after it.
    script->failAt = "put_Pattern";
    EXPECT_EQ(probe::answer(probe::parseRequest(R"({"pattern": "p", "input": ""})")),
              R"({"error": "Fake failure at put_Pattern"})");
}

}  // namespace
