// Big alternations compiled with a dispatch on their first unit (and their alternatives' common
// leading units shared) must answer exactly as the plain chain of splits does: a randomized
// comparison, slot for slot, of both executors on the dispatched program against the
// backtracking executor on the chained one, over patterns made of many short alternatives.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "TestText.h"
#include "regexp/dialect/Parser.h"
#include "regexp/engine/Budget.h"
#include "regexp/engine/backtracking/BacktrackingExecutor.h"
#include "regexp/engine/linear/LinearExecutor.h"
#include "regexp/engine/program/Compiler.h"

namespace regexp::engine {
namespace {

using dialect::testing::printable;

struct Answer {
    SearchStatus status;
    std::vector<std::size_t> slots;  // empty unless found
    bool operator==(const Answer&) const = default;
};

std::string shown(const Answer& answer) {
    std::string text = answer.status == SearchStatus::found             ? " found"
                       : answer.status == SearchStatus::notFound        ? " not found"
                       : answer.status == SearchStatus::budgetExhausted ? " out of budget"
                                                                        : " out of memory";
    for (const std::size_t slot : answer.slots)
        text += slot == unset ? " -" : " " + std::to_string(slot);
    return text;
}

// The slots are read after the search has filled them.
Answer answerOf(SearchStatus status, const std::vector<std::size_t>& slots) {
    if (status != SearchStatus::found)
        return {status, {}};
    return {status, slots};
}

// Alternations of 8 to 24 alternatives, most of them a few units that often share their first
// ones (so that both the dispatch lists and the shared leading units are exercised), some empty
// or starting with an assertion, a lookaround, a class, a group or a backreference; nested
// alternations and lookbehinds (read backwards) of the same kind. Deterministic: a fixed seed
// and its own arithmetic.
class AlternationGenerator {
  public:
    explicit AlternationGenerator(std::uint64_t seed) : state_(seed) {}

    std::uint32_t below(std::uint32_t bound) {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state_ >> 33) % bound;
    }

    // Half the patterns are regular (no lookaround, no backreference), for the linear executor.
    std::u16string pattern() {
        regular_ = below(2) == 0;
        std::u16string result = alternation(0);
        if (below(3) == 0)
            result = u"(?:" + result + u")" + (below(2) == 0 ? u"+" : u"{2}");
        if (below(4) == 0)
            result += u"x";
        return result;
    }

    std::u16string text() {
        static constexpr char16_t alphabet[] = u"aabbbbc A\n\u03c9";
        const std::uint32_t length = below(16);
        std::u16string result;
        for (std::uint32_t i = 0; i < length; ++i)
            result.push_back(alphabet[below(sizeof alphabet / sizeof alphabet[0] - 1)]);
        return result;
    }

  private:
    // Depth is capped at two, so the generator's own recursion stays shallow.
    std::u16string alternation(int depth) {
        std::u16string result;
        const std::uint32_t count = depth == 0 || below(3) == 0 ? 8 + below(17) : 1 + below(3);
        for (std::uint32_t i = 0; i < count; ++i) {
            if (i > 0)
                result += u"|";
            result += alternative(depth);
        }
        return result;
    }

    std::u16string alternative(int depth) {
        static const char16_t* const starts[] = {
            u"a",    u"a",    u"ab", u"ab",      u"b",      u"ba",    u"\u03a9", u"\u03c9", u"A",
            u"[ab]", u"[^a]", u".",  u"\\w",     u"\u00e9", u"",      u"^",      u"$",      u"\\b",
            u"(a)",  u"(b)?", u"a*", u"(?:a|b)", u"(?=a)",  u"(?!b)", u"\\1"};
        static const char16_t* const tails[] = {u"a", u"b",  u"b",   u"c",   u"x", u"[bc]",
                                                u"b", u"b+", u"(b)", u"(c)", u"$", u"\\B"};
        // Most alternatives begin with a unit or class, so that lists are long and overlap.
        constexpr std::uint32_t consumingStarts = 14;
        constexpr std::uint32_t regularStarts = 22;  // the ones before the first lookahead
        const std::uint32_t choices = below(4) != 0 ? consumingStarts
                                      : regular_    ? regularStarts
                                                    : sizeof starts / sizeof starts[0];
        std::u16string result = starts[below(choices)];
        for (std::uint32_t more = below(3) == 0 ? 2 : 1; more > 0; --more)
            result += tails[below(sizeof tails / sizeof tails[0])];
        if (depth < 2 && below(8) == 0)
            result += u"(?:" + alternation(depth + 1) + u")";
        if (!regular_ && depth < 2 && below(10) == 0)
            result = u"(?<=" + alternation(depth + 1) + u")" + result;
        return result;
    }

    std::uint64_t state_;
    bool regular_ = false;
};

std::unique_ptr<Program> compiled(std::u16string_view source, bool ignoreCase, bool multiline,
                                  const CompileOptions& options) {
    auto parsed = dialect::parse(source, ignoreCase, multiline);
    const auto* pattern = std::get_if<dialect::ParsedPattern>(&parsed);
    if (!pattern)
        return nullptr;
    return compile(*pattern, options);
}

TEST(AlternationDispatch, AnswersAsTheChainOfSplitsOnRandomBigAlternations) {
    AlternationGenerator generator(20261222);
    std::size_t compared = 0;
    std::size_t linearCompared = 0;
    for (int patternIndex = 0; patternIndex < 3000; ++patternIndex) {
        const std::u16string source = generator.pattern();
        const bool ignoreCase = generator.below(3) == 0;
        const bool multiline = generator.below(3) == 0;
        std::vector<std::u16string> texts;
        for (int i = 0; i < 6; ++i)
            texts.push_back(generator.text());
        const auto chained =
            compiled(source, ignoreCase, multiline, {.dispatchAlternations = false});
        if (!chained)
            continue;  // a generated backreference may name no group: not a pattern then
        for (const std::size_t expand : {std::size_t{0}, std::size_t{4096}}) {
            const auto dispatched =
                compiled(source, ignoreCase, multiline, {.expandLoopsUpTo = expand});
            ASSERT_NE(dispatched, nullptr) << printable(source);
            BacktrackingExecutor reference(*chained);
            BacktrackingExecutor backtracking(*dispatched);
            const bool linearRuns = LinearExecutor::canRun(*dispatched);
            ASSERT_EQ(linearRuns, LinearExecutor::canRun(*chained)) << printable(source);
            std::unique_ptr<LinearExecutor> linear;
            if (linearRuns)
                linear = std::make_unique<LinearExecutor>(*dispatched);
            for (const std::u16string& text : texts) {
                const std::size_t start =
                    generator.below(3) == 0 ? generator.below(text.size() + 1) : 0;
                const std::size_t slotCount = chained->slotCount();
                std::vector<std::size_t> slots(slotCount, unset);
                Budget referenceBudget(1'000'000);
                const SearchStatus referenceStatus =
                    reference.search(text, start, referenceBudget, slots);
                const Answer expected = answerOf(referenceStatus, slots);
                if (expected.status == SearchStatus::budgetExhausted)
                    continue;  // a repeat over overlapping alternatives may run away
                const std::string context = "/" + printable(source) + "/" +
                                            (ignoreCase ? "i" : "") + (multiline ? "m" : "") +
                                            " over \"" + printable(text) + "\" from " +
                                            std::to_string(start) + ", expand " +
                                            std::to_string(expand) + ": chain" + shown(expected);
                slots.assign(slotCount, unset);
                Budget budget(1'000'000);
                const SearchStatus status = backtracking.search(text, start, budget, slots);
                const Answer answer = answerOf(status, slots);
                ++compared;
                ASSERT_EQ(answer, expected) << context << ", dispatch" << shown(answer);
                if (!linear)
                    continue;
                slots.assign(slotCount, unset);
                const SearchStatus linearStatus = linear->search(text, start, slots);
                const Answer linearAnswer = answerOf(linearStatus, slots);
                ++linearCompared;
                ASSERT_EQ(linearAnswer, expected) << context << ", linear" << shown(linearAnswer);
            }
        }
    }
    // Both executors must have been compared on a good share of the cases.
    EXPECT_GT(compared, 20'000u);
    EXPECT_GT(linearCompared, 5'000u);
}

}  // namespace
}  // namespace regexp::engine
