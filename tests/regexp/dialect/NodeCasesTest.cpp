// Every case of data/cases.json (computed with Node.js by data/make-cases.js): the translation
// must accept exactly the patterns Node.js accepts, and its first match under PCRE2's JIT must
// equal Node's exec() result.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "JsonText.h"
#include "Pcre2TestMatcher.h"
#include "TestText.h"

namespace regexp::dialect::testing {

// The translator and PCRE2's limits are tested here with the parser whose trees they read.
using namespace regexp::pcre2;
namespace {

// One table entry. When `input` is set, an empty `expected` means that no match is expected;
// without `input`, `expected` is never filled or compared.
struct NodeCase {
    std::u16string pattern;
    bool ignoreCase;
    bool multiline;
    bool rejected;
    bool beyondLimits;
    std::optional<std::u16string> input;  // none: only acceptance is checked
    std::optional<FirstMatch> expected;
};

// Keys read with at() are mandatory: a missing one throws, as does a file that cannot be opened or
// parsed, so a damaged table fails the test instead of shrinking it.
std::vector<NodeCase> loadCases() {
    std::ifstream file(DIALECT_CASES_FILE);
    const nlohmann::json document = nlohmann::json::parse(file);
    std::vector<NodeCase> cases;
    for (const auto& entry : document) {
        NodeCase item;
        item.pattern = textOf(entry.at("pattern"));
        // Only i and m are picked out; other flag letters would be dropped silently.
        const std::string flags = entry.at("flags");
        item.ignoreCase = flags.find('i') != std::string::npos;
        item.multiline = flags.find('m') != std::string::npos;
        item.rejected = entry.contains("error");
        item.beyondLimits = entry.value("beyondLimits", false);
        if (entry.contains("input")) {
            item.input = textOf(entry.at("input"));
            const auto& match = entry.at("match");
            if (!match.is_null()) {
                FirstMatch expected{match.at("index").get<std::size_t>(), {}};
                for (const auto& group : match.at("groups")) {
                    // A null group is a capture that took no part, kept apart from one that
                    // matched empty text. It still takes its place in the list, so that an
                    // element's index stays its group number: ["b", null] becomes u"b", nullopt.
                    expected.groups.push_back(group.is_null() ? std::nullopt
                                                              : std::optional(textOf(group)));
                }
                item.expected = std::move(expected);
            }
        }
        cases.push_back(std::move(item));
    }
    return cases;
}

std::string describe(const NodeCase& item) {
    std::string text = "/" + printable(item.pattern) + "/";
    text += item.ignoreCase ? "i" : "";
    text += item.multiline ? "m" : "";
    if (item.input) {
        text += " on \"" + printable(*item.input) + "\"";
    }
    return text;
}

// Index 0 with groups "bc" and an unset one reads: match at 0: "bc" undefined.
std::string describe(const std::optional<FirstMatch>& match) {
    if (!match)
        return "no match";
    std::string text = "match at " + std::to_string(match->index) + ":";
    for (const auto& group : match->groups) {
        text += group ? " \"" + printable(*group) + "\"" : " undefined";
    }
    return text;
}

TEST(NodeCasesTest, TranslationAgreesWithNode) {
    const std::vector<NodeCase> cases = loadCases();
    // Without this floor an empty or truncated table would pass, as the loop would have little or
    // nothing to check.
    ASSERT_GT(cases.size(), 300u);
    for (const NodeCase& item : cases) {
        SCOPED_TRACE(describe(item));
        const auto result = translate(item.pattern, item.ignoreCase, item.multiline);
        // Both kinds must end in a SyntaxError, but only beyondLimits entries have their message
        // checked. An ASSERT failure in this loop ends the whole test, while an EXPECT failure
        // lets later cases run.
        if (item.rejected || item.beyondLimits) {
            const auto* error = std::get_if<SyntaxError>(&result);
            ASSERT_NE(error, nullptr)
                << "accepted as " << printable(std::get<Translation>(result).pcre2Pattern);
            // A position equal to the size is allowed: the error is then at the pattern's end.
            EXPECT_LE(error->position, item.pattern.size());
            if (item.beyondLimits) {
                EXPECT_TRUE(error->message == u"repeat count too large" ||
                            error->message == u"pattern nested too deeply")
                    << printable(error->message);
            }
            continue;
        }
        const auto* translation = std::get_if<Translation>(&result);
        ASSERT_NE(translation, nullptr)
            << "rejected: " << printable(std::get<SyntaxError>(result).message);
        Pcre2TestMatcher matcher(*translation);
        // Must come before firstMatch(), which needs the compiled code.
        ASSERT_TRUE(matcher.compiled())
            << printable(translation->pcre2Pattern) << ": " << printable(matcher.compileError());
        if (!item.input)
            continue;
        const auto actual = matcher.firstMatch(*item.input);
        // Equality covers the index, the number of groups and each group. A matching error comes
        // back as a match at SIZE_MAX, so it cannot pass for an expected "no match".
        EXPECT_TRUE(actual == item.expected)
            << "PCRE2 pattern " << printable(translation->pcre2Pattern) << "\n  got "
            << describe(actual) << "\n  Node " << describe(item.expected);
    }
}

}  // namespace
}  // namespace regexp::dialect::testing
