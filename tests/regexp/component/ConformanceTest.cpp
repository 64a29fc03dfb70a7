// The conformance cases: each pattern, flags and input with the matches and replacements
// Node.js's RegExp gave (data/cases.json, written by data/make-expected.js).
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ComponentFixture.h"
#include "com/Text.h"

namespace regexp::testing {
namespace {

// One template to apply to the input of its case, and the text that must come out.
struct Replacement {
    std::u16string replacementTemplate;
    std::u16string result;
};

struct ConformanceCase {
    std::string name;
    std::u16string pattern;
    // Letters as ComponentTest::configure reads them, "gi" for example.
    std::string flags;
    std::u16string input;
    std::vector<FoundMatch> matches;
    std::vector<Replacement> replacements;
};

// Makes GoogleTest show the name of a case instead of dumping its bytes.
void PrintTo(const ConformanceCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

// A text is a JSON string, or an array of UTF-16 code units where it is not well-formed.
std::u16string textOf(const nlohmann::json& value) {
    if (value.is_string())
        return com::toWide(value.get<std::string>());
    // Each number is taken as one code unit, so [120, 55296] becomes "x" followed by the lone
    // surrogate D800.
    std::u16string text;
    for (const auto& unit : value)
        text.push_back(static_cast<char16_t>(unit.get<int>()));
    return text;
}

// Runs while the parameterised tests are being registered, before any of them starts. A file that
// does not open, invalid JSON or a missing key throws, so a broken data file cannot pass as an
// empty list of cases.
std::vector<ConformanceCase> loadCases() {
    std::ifstream file(REGEXP_COMPONENT_CASES);
    if (!file)
        throw std::runtime_error("cannot open " REGEXP_COMPONENT_CASES);
    const nlohmann::json document = nlohmann::json::parse(file);
    std::vector<ConformanceCase> cases;
    for (const auto& entry : document.at("cases")) {
        // The two lists start empty and are filled from the entry below.
        ConformanceCase testCase{entry.at("name").get<std::string>(),
                                 textOf(entry.at("pattern")),
                                 entry.at("flags").get<std::string>(),
                                 textOf(entry.at("input")),
                                 {},
                                 {}};
        for (const auto& match : entry.at("matches")) {
            FoundMatch expected{
                match.at("index").get<std::int32_t>(), textOf(match.at("value")), {}};
            // A null group becomes nullopt, the value readMatch gives for VT_EMPTY; an empty
            // string stays a group that matched nothing.
            for (const auto& group : match.at("groups"))
                expected.groups.push_back(group.is_null() ? std::nullopt
                                                          : std::optional(textOf(group)));
            testCase.matches.push_back(std::move(expected));
        }
        for (const auto& replacement : entry.at("replacements"))
            testCase.replacements.push_back(
                {textOf(replacement.at("template")), textOf(replacement.at("result"))});
        cases.push_back(std::move(testCase));
    }
    return cases;
}

// GoogleTest accepts only letters, digits and underscores here, so "a|b c" becomes "a_b_c". The
// results must also be unique, so two cases must differ in more than punctuation.
std::string testNameOf(const ::testing::TestParamInfo<ConformanceCase>& info) {
    std::string name;
    for (const char character : info.param.name)
        name += std::isalnum(static_cast<unsigned char>(character)) ? character : '_';
    return name;
}

// ComponentTest brings the COM apartment and the helpers, the second base only the parameter.
class ConformanceTest : public ComponentTest,
                        public ::testing::WithParamInterface<ConformanceCase> {};

TEST_P(ConformanceTest, ExecuteTestAndReplaceAgreeWithNode) {
    const ConformanceCase& testCase = GetParam();
    auto regExp = createRegExp();
    ASSERT_TRUE(regExp);
    configure(*regExp, testCase.pattern, testCase.flags);

    const auto executed = execute(*regExp, testCase.input);
    // Must stop the test on failure, because std::get below would throw. The message is built only
    // when the check fails, and then the variant does hold a CallFailure.
    ASSERT_TRUE(std::holds_alternative<std::vector<FoundMatch>>(executed))
        << com::toNarrow(std::get<CallFailure>(executed).description);
    // Compares index, value and groups of each match, in order.
    EXPECT_EQ(std::get<std::vector<FoundMatch>>(executed), testCase.matches);

    com::Bstr input(testCase.input);
    com::VARIANT_BOOL matched = 0;
    ASSERT_EQ(regExp->Test(input.get(), &matched), com::S_OK);
    // Test gives no matches, only whether there is one, so the expected answer follows from the
    // list being empty or not.
    EXPECT_EQ(matched, testCase.matches.empty() ? com::VARIANT_FALSE : com::VARIANT_TRUE);

    // The same object has already served Execute and Test and goes on through all the templates,
    // so anything a call leaves behind in it would show up here.
    for (const Replacement& replacement : testCase.replacements) {
        const auto replaced = replace(*regExp, testCase.input, replacement.replacementTemplate);
        ASSERT_TRUE(std::holds_alternative<std::u16string>(replaced));
        EXPECT_EQ(std::get<std::u16string>(replaced), replacement.result)
            << "template " << com::toNarrow(replacement.replacementTemplate);
    }
}

// The name of a test ends in what testNameOf returns, which lets a filter pick out a single case.
INSTANTIATE_TEST_SUITE_P(NodeComputed, ConformanceTest, ::testing::ValuesIn(loadCases()),
                         testNameOf);

}  // namespace
}  // namespace regexp::testing
