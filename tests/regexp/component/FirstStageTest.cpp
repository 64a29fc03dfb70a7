// The component's own first stages, which stand before PCRE2 or in its place for some patterns
// (a row without a choice found from its first part, the runs of a class marked 64 units at a
// time, a leading group repeated after a literal found from one pass over the runs), answer
// as our program does with every pattern on it, over texts around the blocks' edges; and an
// object reused over many texts, which keeps its search cache from one operation to the next,
// answers each as a new object does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ComponentFixture.h"
#include "TestText.h"

namespace regexp::testing {
namespace {

class FirstStageTest : public ComponentTest {};

// Units the patterns take and others, in a fixed pseudo-random order; each seed its own mix.
std::u16string mixedText(std::size_t length, std::size_t seed) {
    const std::u16string_view alphabets[] = {u"0123456789 ", u"ab AB-x 1_\u00E9\u017F\u212A",
                                             u"aaab "};
    return dialect::testing::pseudoRandomText(alphabets[seed % 3], length, seed);
}

TEST_F(FirstStageTest, AnswersAsOurProgramDoes) {
    const std::vector<std::pair<std::u16string, std::string>> patterns = {
        {u"[0-9]+", "g"},      {u"\\d+", "gi"},        {u"[a-z]+", "gi"},
        {u"\\w+", "g"},        {u"[^ ]+", "g"},        {u"a+", "g"},
        {u"[0-9]+x", "g"},     {u"[a-z][0-9]+", "g"},  {u"\\d\\w*", "g"},
        {u"\\b\\w+", "g"},     {u"ab+", "gi"},         {u"\\b(\\w+) \\1\\b", "g"},
        {u"(\\w+) \\1", "gi"}, {u"([a-b]+)-\\1", "g"},
    };
    std::vector<std::u16string> texts;
    for (const std::size_t length : {0, 1, 2, 63, 64, 65, 127, 128, 129, 200, 400})
        for (std::size_t seed = 0; seed < 6; ++seed)
            texts.push_back(mixedText(length, seed));
    texts.push_back(std::u16string(130, u'7'));  // one run over blocks
    texts.push_back(std::u16string(63, u' ') + u"12 12" + std::u16string(70, u' '));
    for (const auto& [pattern, flags] : patterns) {
        for (const std::u16string& text : texts) {
            SCOPED_TRACE(std::string(pattern.begin(), pattern.end()) + " over " +
                         std::to_string(text.size()) + " units");
            auto routed = createRegExp();
            ASSERT_TRUE(routed);
            configure(*routed, pattern, flags);
            const auto expected = [&] {
                EngineOptions options;
                options.programOnly = true;
                auto program = createRegExp(options);
                configure(*program, pattern, flags);
                return execute(*program, text);
            }();
            const auto found = execute(*routed, text);
            ASSERT_TRUE(std::holds_alternative<std::vector<FoundMatch>>(expected));
            ASSERT_TRUE(std::holds_alternative<std::vector<FoundMatch>>(found));
            EXPECT_EQ(std::get<std::vector<FoundMatch>>(found),
                      std::get<std::vector<FoundMatch>>(expected));
        }
    }
}

// Each kind of first stage and every executor behind it, the object reused in turn over texts
// of one length (which the allocator tends to give the same address) and of others: nothing an
// operation learnt about its text may carry into the next. The deep repeat goes past what the
// JIT's machine-stack area holds, so its first search moves PCRE2 to a stack of its own.
TEST_F(FirstStageTest, AnObjectReusedAnswersEachTextAsANewObject) {
    const std::vector<std::pair<std::u16string, std::string>> patterns = {
        {u"[0-9]+", "g"},           {u"ab+", "gi"},     {u"^a\\w", "gm"},
        {u"\\b(\\w+) \\1\\b", "g"}, {u"(a|b)+x", "g"},  {u"[a-z]+1", "g"},
        {u"(?:a|bc)*d", "g"},       {u"(?<=a+)b", "g"}, {u"(\\w+)-\\1", "g"},
    };
    std::vector<std::u16string> texts;
    for (const std::size_t length : {200, 200, 7, 200, 0, 64, 200})
        for (std::size_t seed = 0; seed < 3; ++seed)
            texts.push_back(mixedText(length, seed * 7 + length));
    texts.push_back(std::u16string(100000, u'a') + u"d");
    texts.push_back(std::u16string(100001, u'b'));
    for (const auto& [pattern, flags] : patterns) {
        SCOPED_TRACE(std::string(pattern.begin(), pattern.end()));
        auto reused = createRegExp();
        ASSERT_TRUE(reused);
        configure(*reused, pattern, flags);
        for (std::size_t index = 0; index < texts.size(); ++index) {
            SCOPED_TRACE("text " + std::to_string(index));
            auto fresh = createRegExp();
            configure(*fresh, pattern, flags);
            const auto expected = execute(*fresh, texts[index]);
            const auto found = execute(*reused, texts[index]);
            ASSERT_TRUE(std::holds_alternative<std::vector<FoundMatch>>(expected));
            ASSERT_TRUE(std::holds_alternative<std::vector<FoundMatch>>(found));
            EXPECT_EQ(std::get<std::vector<FoundMatch>>(found),
                      std::get<std::vector<FoundMatch>>(expected));
        }
    }
}

}  // namespace
}  // namespace regexp::testing
