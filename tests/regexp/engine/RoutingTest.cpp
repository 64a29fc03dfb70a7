// Routing: the table of data/routing-cases.json (Node.js's answers from
// data/make-routing-cases.js) says where each pattern goes. Every pattern sent to PCRE2 must
// get Node's answers from PCRE2's JIT; the patterns marked as PCRE2's faults must show it,
// which is why they go to our program. Generated patterns test the limits.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "JsonText.h"
#include "Pcre2TestMatcher.h"
#include "TestText.h"
#include "regexp/dialect/Parser.h"
#include "regexp/pcre2/LimitBreach.h"
#include "regexp/pcre2/Routing.h"

namespace regexp::pcre2 {
namespace {

using dialect::ParsedPattern;
using dialect::testing::FirstMatch;
using dialect::testing::Pcre2TestMatcher;
using dialect::testing::printable;
using dialect::testing::textOf;

// An empty `expected` means Node.js finds no match, which differs from a match of empty text.
struct Example {
    std::u16string input;
    std::optional<FirstMatch> expected;
};

// `route` and `pcre2Differs` are separate facts: a pattern may go to the program although PCRE2
// answers it alike, and then agreement is still checked.
struct RoutingCase {
    std::u16string pattern;
    bool ignoreCase;
    bool multiline;
    Route route;
    bool pcre2Differs;
    std::vector<Example> examples;
};

// A file that can't be read or parsed, or an entry without one of the keys, throws here, so a
// broken table ends the test instead of leaving cases out.
std::vector<RoutingCase> loadCases() {
    std::ifstream file(ENGINE_DATA_DIR "/routing-cases.json");
    const nlohmann::json document = nlohmann::json::parse(file);
    std::vector<RoutingCase> cases;
    for (const auto& entry : document) {
        RoutingCase item;
        item.pattern = textOf(entry.at("pattern"));
        const std::string flags = entry.at("flags");
        // Only `i` and `m` are read; another flag in the table would be dropped silently.
        item.ignoreCase = flags.find('i') != std::string::npos;
        item.multiline = flags.find('m') != std::string::npos;
        // Any value but "pcre2" reads as the program's route.
        item.route = entry.at("route") == "pcre2" ? Route::pcre2 : Route::program;
        item.pcre2Differs = entry.at("pcre2Differs");
        for (const auto& example : entry.at("inputs")) {
            Example parsedExample{textOf(example.at("input")), std::nullopt};
            const auto& match = example.at("match");
            if (!match.is_null()) {
                FirstMatch expected{match.at("index").get<std::size_t>(), {}};
                for (const auto& group : match.at("groups")) {
                    // A null group is one that took no part in the match, kept apart from a group
                    // that matched empty text.
                    expected.groups.push_back(group.is_null() ? std::nullopt
                                                              : std::optional(textOf(group)));
                }
                parsedExample.expected = std::move(expected);
            }
            item.examples.push_back(std::move(parsedExample));
        }
        cases.push_back(std::move(item));
    }
    return cases;
}

// A syntax error is recorded as a failure without ending the test: the caller goes on with an
// empty ParsedPattern, and the cases after it still run.
ParsedPattern parsed(std::u16string_view pattern, bool ignoreCase = false, bool multiline = false) {
    auto result = dialect::parse(pattern, ignoreCase, multiline);
    if (auto* error = std::get_if<dialect::SyntaxError>(&result)) {
        ADD_FAILURE() << printable(pattern) << ": " << printable(error->message);
        return {};
    }
    return std::move(std::get<ParsedPattern>(result));
}

// Names let a failed EXPECT_STREQ print both routes readably.
const char* nameOf(Route route) {
    return route == Route::pcre2 ? "pcre2" : "program";
}

// Whether PCRE2, given the translation, answers as Node.js does on every example.
bool pcre2Agrees(const ParsedPattern& pattern, const RoutingCase& item, std::string& detail) {
    Pcre2TestMatcher matcher(translate(pattern));
    // A translation that PCRE2 refuses counts as disagreement, so a case marked as differing may
    // also be met this way.
    if (!matcher.compiled()) {
        detail = "PCRE2 refuses it: " + printable(matcher.compileError());
        return false;
    }
    for (const Example& example : item.examples) {
        // The first difference settles the answer; `detail` is written only when the result is
        // false.
        if (matcher.firstMatch(example.input) != example.expected) {
            detail = "PCRE2 differs on \"" + printable(example.input) + "\"";
            return false;
        }
    }
    return true;
}

TEST(RoutingTest, EachPatternGoesWhereItsMeaningIsKept) {
    const std::vector<RoutingCase> cases = loadCases();
    // Without this a table cut short would pass with hardly anything checked.
    ASSERT_GT(cases.size(), 50u);
    for (const RoutingCase& item : cases) {
        SCOPED_TRACE("/" + printable(item.pattern) + "/" + (item.ignoreCase ? "i" : "") +
                     (item.multiline ? "m" : ""));
        const ParsedPattern pattern = parsed(item.pattern, item.ignoreCase, item.multiline);
        EXPECT_STREQ(nameOf(route(pattern)), nameOf(item.route));
        // Beyond the limits PCRE2 isn't run at all; the table must then mark the case as
        // differing.
        if (!findPcre2LimitBreach(pattern).has_value()) {
            std::string detail;
            const bool agrees = pcre2Agrees(pattern, item, detail);
            // Route pcre2 demands agreement whatever the mark says, and so does route program with
            // `pcre2Differs` false. Only program with the mark set demands a difference, and one
            // example that shows it is enough.
            if (item.route == Route::pcre2 || !item.pcre2Differs) {
                EXPECT_TRUE(agrees) << detail;
            } else {
                EXPECT_FALSE(agrees) << "PCRE2 agrees with Node.js: the case shows no fault";
            }
        } else {
            EXPECT_TRUE(item.pcre2Differs) << "beyond PCRE2's limits";
        }
    }
}

std::u16string repeated(std::u16string_view text, std::size_t count) {
    std::u16string result;
    for (std::size_t i = 0; i < count; ++i)
        result += text;
    return result;
}

TEST(RoutingTest, PatternsBeyondPcre2sLimitsGoToTheProgram) {
    struct Case {
        std::u16string pattern;
        bool ignoreCase;
        Route route;
    };
    // Several rows stand in pairs on both sides of a limit. Groups nested 200 deep go to PCRE2,
    // 201 deep to the program; a lookbehind of 65534 + 1 = 65535 units stays, one of 65536 does
    // not. With repeats the product counts: 1000 units 16 times are 16000, but 8000 units 16 times
    // are 128000, beyond 64K, though the pattern itself is short.
    const Case cases[] = {
        {repeated(u"(", 200) + u"a" + repeated(u")", 200), false, Route::pcre2},
        {repeated(u"(", 201) + u"a" + repeated(u")", 201), false, Route::program},
        {repeated(u"(?:a)", 1000), false, Route::pcre2},
        {repeated(u"()", 65535), false, Route::program},  // PCRE2's compiled form
        {repeated(u"()", 65536), false, Route::program},
        {u"(?<=a{65534}b)", false, Route::pcre2},
        {u"(?<=a{65535}b)", false, Route::program},
        // PCRE2 writes out each copy of a repeated group, in a compiled form of 64K units.
        {u"(?:" + repeated(u"ab", 500) + u"){16}", false, Route::pcre2},
        {u"(?:" + repeated(u"ab", 4000) + u"){16}", false, Route::program},
        {u"(?:(?:a|b){100}){100}", false, Route::program},
        {u"x{65535}[a-z]{1,65535}", false, Route::pcre2},
        {std::u16string(10000, u'x'), false, Route::pcre2},
        {std::u16string(1 << 20, u'x'), false, Route::program},
        {repeated(u"\u00e9", 1000), true, Route::pcre2},
        {repeated(u"\u00e9", 100000), true, Route::program},
    };
    for (const Case& item : cases) {
        // Patterns here reach 1 << 20 units, so the trace shows the first 40 and the size, which
        // tells similar rows apart.
        SCOPED_TRACE(printable(item.pattern.substr(0, 40)) + " (" +
                     std::to_string(item.pattern.size()) + " units)");
        const ParsedPattern pattern = parsed(item.pattern, item.ignoreCase);
        EXPECT_STREQ(nameOf(route(pattern)), nameOf(item.route));
        // A pattern sent to PCRE2 must also compile there, so a limit set too high in routing
        // fails here. For the program's rows nothing is claimed about PCRE2.
        if (item.route == Route::pcre2) {
            Pcre2TestMatcher matcher(translate(pattern));
            EXPECT_TRUE(matcher.compiled()) << printable(matcher.compileError());
        }
    }
}

}  // namespace
}  // namespace regexp::pcre2
