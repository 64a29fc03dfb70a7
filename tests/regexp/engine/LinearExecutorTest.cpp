// The linear-time executor, driven from parsed and compiled patterns: its answers must be the
// backtracking matcher's, slot for slot. The tables of cases computed with Node.js (data/, made
// by the generator scripts there), the patterns that make backtracking run away, a randomized
// cross-check against BacktrackingExecutor on regular patterns, and the executor's own limits.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "EngineCases.h"
#include "TestText.h"
#include "regexp/dialect/Parser.h"
#include "regexp/engine/Budget.h"
#include "regexp/engine/backtracking/BacktrackingExecutor.h"
#include "regexp/engine/linear/LinearExecutor.h"
#include "regexp/engine/program/Compiler.h"

namespace regexp::engine {
namespace {

// Bounded loops up to this size are written out; the other programs keep every counted loop.
constexpr std::size_t expandedForm = 4096;

struct Flags {
    bool ignoreCase = false;
    bool multiline = false;
};

std::unique_ptr<Program> compiled(std::u16string_view source, Flags flags,
                                  std::size_t expandLoopsUpTo) {
    auto parsed = dialect::parse(source, flags.ignoreCase, flags.multiline);
    const auto* pattern = std::get_if<dialect::ParsedPattern>(&parsed);
    if (!pattern)
        return nullptr;
    return compile(*pattern, {.expandLoopsUpTo = expandLoopsUpTo});
}

// One search's outcome: the status and, when found, every slot.
struct Answer {
    SearchStatus status;
    std::vector<std::size_t> slots;
    bool operator==(const Answer&) const = default;
};

Answer linearAnswer(const Program& program, std::u16string_view subject, std::size_t start,
                    std::size_t memoryBytes = LinearExecutor::defaultMemoryBytes) {
    LinearExecutor executor(program, memoryBytes);
    std::vector<std::size_t> slots(program.slotCount(), unset);
    const SearchStatus status = executor.search(subject, start, slots);
    if (status != SearchStatus::found)
        slots.clear();
    return {status, slots};
}

Answer backtrackingAnswer(const Program& program, std::u16string_view subject, std::size_t start,
                          std::uint64_t steps) {
    BacktrackingExecutor executor(program);
    Budget budget(steps);
    std::vector<std::size_t> slots(program.slotCount(), unset);
    const SearchStatus status = executor.search(subject, start, budget, slots);
    if (status != SearchStatus::found)
        slots.clear();
    return {status, slots};
}

std::string shown(std::u16string_view text) {
    return dialect::testing::printable(text);
}

std::string shown(const Answer& answer) {
    if (answer.status != SearchStatus::found)
        return answer.status == SearchStatus::notFound ? "not found" : "exhausted";
    std::string result;
    for (const std::size_t slot : answer.slots)
        result += slot == unset ? " -" : " " + std::to_string(slot);
    return result;
}

std::u16string repeated(std::u16string_view piece, std::size_t times) {
    std::u16string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Whether the executor must take the program: any without a backreference.
bool linearTakes(const Program& program) {
    return !program.hasBackreferences;
}

// ---------------------------------------------------------------------------------------------
// The tables computed with Node.js

using testing::EngineCase;
using testing::everyMatch;
using testing::spansOf;

// Every case the executor can run, with counted loops and with bounded loops written out.
TEST(LinearExecutorTable, AnswersTheEngineTableAsNode) {
    const std::vector<EngineCase> cases = testing::loadEngineCases();
    ASSERT_GT(cases.size(), 200u);
    std::size_t run = 0;
    for (const std::size_t expand : {std::size_t{0}, expandedForm}) {
        for (const EngineCase& item : cases) {
            SCOPED_TRACE(item.family + ": /" + shown(item.pattern).substr(0, 80) + "/ on \"" +
                         shown(item.input).substr(0, 80) + "\" from " + std::to_string(item.start) +
                         ", expand " + std::to_string(expand));
            const auto program = testing::compileCase(item.pattern, item.ignoreCase, item.multiline,
                                                      {.expandLoopsUpTo = expand});
            if (!program)
                continue;
            // Only backreferences send a pattern back to backtracking.
            const bool taken = linearTakes(*program);
            EXPECT_EQ(LinearExecutor::canRun(*program), taken);
            if (!taken)
                continue;
            ++run;
            const Answer answer = linearAnswer(*program, item.input, item.start);
            if (!item.match) {
                EXPECT_EQ(answer.status, SearchStatus::notFound);
                continue;
            }
            ASSERT_EQ(answer.status, SearchStatus::found);
            EXPECT_EQ(spansOf(answer.slots), *item.match);
        }
    }
    EXPECT_GT(run, cases.size());  // most cases run, in both forms
}

// The dialect's table gives each group's text: the offsets must cut exactly that text.
TEST(LinearExecutorTable, AnswersTheDialectTableAsNode) {
    const std::vector<testing::TextCase> cases = testing::loadDialectCases();
    ASSERT_GT(cases.size(), 300u);
    for (const testing::TextCase& item : cases) {
        SCOPED_TRACE("/" + shown(item.pattern).substr(0, 80) + "/ on \"" +
                     shown(item.input).substr(0, 80) + "\"");
        const auto program = testing::compileCase(item.pattern, item.ignoreCase, item.multiline);
        if (!program || !LinearExecutor::canRun(*program))
            continue;
        const Answer answer = linearAnswer(*program, item.input, 0);
        if (!item.match) {
            EXPECT_EQ(answer.status, SearchStatus::notFound);
            continue;
        }
        ASSERT_EQ(answer.status, SearchStatus::found);
        EXPECT_EQ(answer.slots[0], item.match->first);
        const auto& groups = item.match->second;
        ASSERT_EQ(groups.size(), program->groupCount + 1);
        for (std::size_t group = 0; group < groups.size(); ++group) {
            const std::size_t from = answer.slots[2 * group];
            const std::size_t to = answer.slots[2 * group + 1];
            if (!groups[group] || from == unset) {
                EXPECT_EQ(from == unset, !groups[group]) << "group " << group;
                continue;
            }
            EXPECT_EQ(shown(std::u16string_view(item.input).substr(from, to - from)),
                      shown(*groups[group]))
                << "group " << group;
        }
    }
}

// A table of patterns over long texts given as a piece repeated and a tail, each compiled as
// written and with its loops written out: answered as Node.js answers, in full where the row
// has the match, else whether one exists.
void expectRowsAnsweredAsNode(const char* path) {
    const nlohmann::json rows = testing::readJson(path);
    ASSERT_GE(rows.size(), 10u);
    for (const auto& row : rows) {
        const std::u16string pattern = testing::textOf(row.at("pattern"));
        const auto& recipe = row.at("input");
        const std::u16string input =
            repeated(testing::textOf(recipe.at("piece")), recipe.at("times").get<std::size_t>()) +
            testing::textOf(recipe.at("tail"));
        SCOPED_TRACE("/" + shown(pattern) + "/ over " + std::to_string(input.size()) + " units");
        const std::string flags = row.at("flags").get<std::string>();
        for (const std::size_t expand : {std::size_t{0}, expandedForm}) {
            const auto program = testing::compileCase(pattern, flags.find('i') != std::string::npos,
                                                      flags.find('m') != std::string::npos,
                                                      {.expandLoopsUpTo = expand});
            ASSERT_NE(program, nullptr);
            ASSERT_TRUE(LinearExecutor::canRun(*program));
            const Answer answer = linearAnswer(*program, input, 0);
            ASSERT_NE(answer.status, SearchStatus::memoryExhausted);
            EXPECT_EQ(answer.status == SearchStatus::found, row.at("found").get<bool>());
            if (row.contains("match") && !row.at("match").is_null()) {
                std::vector<testing::Span> spans;
                for (const auto& span : row.at("match")) {
                    if (span.is_null())
                        spans.emplace_back();
                    else
                        spans.emplace_back(
                            std::pair{span[0].get<std::size_t>(), span[1].get<std::size_t>()});
                }
                EXPECT_EQ(spansOf(answer.slots), spans);
            }
        }
    }
}

// Patterns over texts on which backtracking runs away (data/runaway-cases.json), where Node.js
// could not compute the match only whether one exists.
TEST(LinearExecutorTable, AnswersTheRunawayRowsAsNode) {
    expectRowsAnsweredAsNode(ENGINE_DATA_DIR "/runaway-cases.json");
}

// Lookarounds read as assertions (data/lookaround-cases.json): the executor's answer, from a
// new executor and after a first search over another subject, must be Node's, as the
// backtracking executor's is.
TEST(LinearExecutorTable, AnswersTheLookaroundTableAsNode) {
    const std::vector<EngineCase> cases =
        testing::loadEngineCases(ENGINE_DATA_DIR "/lookaround-cases.json");
    ASSERT_GT(cases.size(), 50u);
    std::size_t run = 0;
    for (const std::size_t expand : {std::size_t{0}, expandedForm}) {
        for (const EngineCase& item : cases) {
            SCOPED_TRACE(item.family + ": /" + shown(item.pattern) + "/ on \"" + shown(item.input) +
                         "\" from " + std::to_string(item.start) + ", expand " +
                         std::to_string(expand));
            const auto program = testing::compileCase(item.pattern, item.ignoreCase, item.multiline,
                                                      {.expandLoopsUpTo = expand});
            ASSERT_NE(program, nullptr);
            const Answer expected =
                item.match ? Answer{SearchStatus::found, {}} : Answer{SearchStatus::notFound, {}};
            const Answer backtracked = backtrackingAnswer(*program, item.input, item.start, 100000);
            EXPECT_EQ(backtracked.status, expected.status);
            if (item.match && backtracked.status == SearchStatus::found) {
                EXPECT_EQ(spansOf(backtracked.slots), *item.match);
            }
            EXPECT_EQ(LinearExecutor::canRun(*program), linearTakes(*program));
            if (!LinearExecutor::canRun(*program))
                continue;
            ++run;
            LinearExecutor executor(*program);
            std::vector<std::size_t> slots(program->slotCount(), unset);
            // A search over another subject first: what the oracle found there must not stay.
            const std::u16string other = item.input + u"ab";
            (void)executor.search(other, 0, slots);
            executor.startOperation();
            const SearchStatus status = executor.search(item.input, item.start, slots);
            EXPECT_EQ(status, expected.status);
            if (item.match && status == SearchStatus::found) {
                EXPECT_EQ(spansOf(slots), *item.match);
            }
        }
    }
    EXPECT_GT(run, cases.size());  // nearly every case, in both forms
}

// Lookaround patterns on which backtracking runs away (data/lookaround-runaway-cases.json): the
// slug, date, emphasis, tag and link rules of the kinds public advisories name, and
// catastrophic repeats inside lookaheads and lookbehinds.
TEST(LinearExecutorTable, AnswersTheLookaroundRunawayRowsAsNode) {
    expectRowsAnsweredAsNode(ENGINE_DATA_DIR "/lookaround-runaway-cases.json");
}

// Counted loops of tens of thousands of iterations over texts as long
// (data/big-count-cases.json): threads that differ only in a count must not be kept apart
// for every count, and the answer must stay exact where the count meets its bounds.
TEST(LinearExecutorTable, AnswersTheBigCountRowsAsNode) {
    expectRowsAnsweredAsNode(ENGINE_DATA_DIR "/big-count-cases.json");
}

// ---------------------------------------------------------------------------------------------
// Randomized cross-check

// Regular patterns over a small alphabet, built from every construct the linear executor runs:
// alternation, groups, greedy and lazy quantifiers of every form (bodies that can match empty
// included), counts far beyond any text (as 65,535 is beyond most, at a cost a test affords),
// counts that a long text meets in its middle, classes, anchors and word boundaries; with
// `lookarounds`, lookaheads and lookbehinds of both kinds too, nested, with groups inside.
// Deterministic: a fixed seed and its own arithmetic, so every run and every platform
// generates the same cases.
class PatternGenerator {
  public:
    explicit PatternGenerator(std::uint64_t seed, bool lookarounds = false)
        : state_(seed), lookarounds_(lookarounds) {}

    std::uint32_t below(std::uint32_t bound) {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state_ >> 33) % bound;
    }

    std::u16string pattern() { return alternation(0); }

    std::u16string text() {
        static constexpr char16_t alphabet[] = u"aabbcA \n";
        std::u16string result;
        if (below(8) == 0) {
            // Long enough for a count to meet its maximum, or to fall short of its minimum,
            // in the middle of the text.
            for (std::uint32_t length = 20 + below(100); length > 0; --length)
                result.push_back(below(3) == 0 ? u'b' : u'a');
            result.push_back(alphabet[below(sizeof alphabet / sizeof alphabet[0] - 1)]);
            return result;
        }
        const std::uint32_t length = below(4) == 0 ? below(24) : below(9);
        for (std::uint32_t i = 0; i < length; ++i)
            result.push_back(alphabet[below(sizeof alphabet / sizeof alphabet[0] - 1)]);
        return result;
    }

  private:
    // Depth is capped at three, so the generator's own recursion stays shallow.
    std::u16string alternation(int depth) {
        std::u16string result = sequence(depth);
        for (std::uint32_t more = below(5) == 0 ? 1 + below(2) : 0; more > 0; --more)
            result += u"|" + sequence(depth);
        return result;
    }

    std::u16string sequence(int depth) {
        std::u16string result;
        for (std::uint32_t terms = below(4); terms > 0; --terms)
            result += term(depth);
        return result;
    }

    std::u16string term(int depth) {
        static const char16_t* const atoms[] = {u"a",    u"b",   u"c",   u".", u"[ab]",
                                                u"[^a]", u"\\w", u"\\s", u"a", u"b"};
        static const char16_t* const assertions[] = {u"^", u"$", u"\\b", u"\\B"};
        static const char16_t* const lookarounds[] = {u"(?=", u"(?!", u"(?<=", u"(?<!"};
        const std::uint32_t kind = below(depth >= 3 ? 6 : lookarounds_ ? 12 : 10);
        if (kind == 5)
            return assertions[below(4)];  // never quantified: the grammar forbids it
        if (kind >= 10)                   // unquantified too: a lookbehind may not be
            return lookarounds[below(4)] + alternation(depth + 1) + u")";
        std::u16string atom;
        if (kind < 5)
            atom = atoms[below(sizeof atoms / sizeof atoms[0])];
        else if (kind < 8)
            atom = u"(" + alternation(depth + 1) + u")";
        else
            atom = u"(?:" + alternation(depth + 1) + u")";
        return atom + quantifier();
    }

    std::u16string quantifier() {
        static const char16_t* const forms[] = {
            u"*",      u"+",   u"?",      u"{2}",    u"{0,2}",  u"{1,3}",    u"{2,}",   u"{0,70}",
            u"{3,66}", u"{0}", u"{2,12}", u"{0,20}", u"{1000}", u"{1,1200}", u"{3000,}"};
        if (below(2) == 0)
            return u"";
        std::u16string result = forms[below(sizeof forms / sizeof forms[0])];
        if (below(3) == 0)
            result += u"?";
        return result;
    }

    std::uint64_t state_;
    bool lookarounds_;
};

// One generated case: a pattern, its flags and the texts it is searched over.
struct GeneratedCase {
    std::u16string source;
    Flags flags;
    std::vector<std::u16string> texts;
};

std::string shown(const GeneratedCase& item) {
    return "/" + shown(item.source) + "/" + (item.flags.ignoreCase ? "i" : "") +
           (item.flags.multiline ? "m" : "");
}

// For each of `patterns` generated cases with `textCount` texts, `check(item, program, expand)`
// with the pattern compiled with counted loops and with bounded loops written out; the
// executor must take both programs. Stops at the first fatal failure.
template <class Check>
void forEachGeneratedProgram(PatternGenerator& generator, int patterns, int textCount,
                             Check&& check) {
    for (int patternIndex = 0; patternIndex < patterns; ++patternIndex) {
        GeneratedCase item;
        item.source = generator.pattern();
        item.flags = Flags{generator.below(4) == 0, generator.below(4) == 0};
        for (int i = 0; i < textCount; ++i)
            item.texts.push_back(generator.text());
        for (const std::size_t expand : {std::size_t{0}, expandedForm}) {
            const auto program = compiled(item.source, item.flags, expand);
            ASSERT_NE(program, nullptr) << shown(item);
            ASSERT_TRUE(LinearExecutor::canRun(*program)) << shown(item);
            check(item, *program, expand);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }
}

TEST(LinearExecutorCrossCheck, AnswersAsTheBacktrackingExecutorOnRandomRegularPatterns) {
    PatternGenerator generator(20261222);
    std::size_t compared = 0;
    std::size_t skipped = 0;
    forEachGeneratedProgram(
        generator, 3000, 8,
        [&](const GeneratedCase& item, const Program& program, std::size_t expand) {
            // One executor of each kind for all texts: scratch kept between searches must not
            // leak into the next answer.
            LinearExecutor linear(program);
            BacktrackingExecutor backtracking(program);
            for (const std::u16string& text : item.texts) {
                const std::size_t start =
                    generator.below(3) == 0 ? generator.below(text.size() + 1) : 0;
                Answer expected{SearchStatus::notFound,
                                std::vector<std::size_t>(program.slotCount(), unset)};
                Budget budget(1'000'000);
                expected.status = backtracking.search(text, start, budget, expected.slots);
                if (expected.status == SearchStatus::budgetExhausted) {
                    ++skipped;
                    continue;
                }
                Answer answer{SearchStatus::notFound,
                              std::vector<std::size_t>(program.slotCount(), unset)};
                answer.status = linear.search(text, start, answer.slots);
                if (expected.status != SearchStatus::found)
                    expected.slots.clear();
                if (answer.status != SearchStatus::found)
                    answer.slots.clear();
                ++compared;
                ASSERT_EQ(answer, expected)
                    << shown(item) << " over \"" << shown(text) << "\" from " << start
                    << ", expand " << expand << ": linear" << shown(answer) << ", backtracking"
                    << shown(expected);
            }
        });
    // The check means something only when nearly every case was compared.
    EXPECT_GT(compared, 40 * skipped);
}

// Lookarounds among the regular constructs, each pattern searched globally over each text by
// one executor of each kind: the oracle's passes over a subject serve its later searches, and
// groups inside positive lookarounds are found where the match passed them.
TEST(LinearExecutorCrossCheck, GlobalSearchesWithLookaroundsAnswerAsTheBacktrackingExecutor) {
    PatternGenerator generator(20270104, true);
    std::size_t compared = 0;
    std::size_t skipped = 0;
    forEachGeneratedProgram(
        generator, 2000, 6,
        [&](const GeneratedCase& item, const Program& program, std::size_t expand) {
            LinearExecutor linear(program);
            BacktrackingExecutor backtracking(program);
            for (const std::u16string& text : item.texts) {
                Budget budget(1'000'000);
                const auto expected =
                    everyMatch(text, program.slotCount(), [&](auto in, auto start, auto slots) {
                        return backtracking.search(in, start, budget, slots);
                    });
                if (!expected) {
                    ++skipped;
                    continue;
                }
                linear.startOperation();
                const auto answer =
                    everyMatch(text, program.slotCount(), [&](auto in, auto start, auto slots) {
                        return linear.search(in, start, slots);
                    });
                ++compared;
                ASSERT_TRUE(answer.has_value()) << shown(item);
                ASSERT_EQ(*answer, *expected)
                    << shown(item) << " over \"" << shown(text) << "\", expand " << expand;
            }
        });
    EXPECT_GT(compared, 40 * skipped);
}

// Patterns whose higher-priority ways read on to the text's end after each (often empty) match,
// over a text long enough for later searches to use what earlier ones proved.
struct RescanCase {
    std::u16string source;
    std::u16string text;
};

std::vector<RescanCase> rescanningCases() {
    const std::u16string mixed = repeated(u"aab ba", 40) + u"b" + repeated(u"ab", 30);
    return {
        {u"(a?(.*a){3}b)*", mixed},
        {u"(.*x)?", mixed},
        {u"(?:(a)|b)*?(.*c)?", mixed},
        {u"(a|ab)(c|bcd)?|(.*z)??", mixed},
        {u"(?:(.*a){2}(b))?", mixed},
        {u"(?:a?){5}(.*\\n)?", mixed},
        {u"(?:|a|(b)|){20}(.*q)?", mixed},
        {u"(?:.*x)?", mixed},
        {u"a*(?:.*b)?", mixed},
        {u"(?:a|ab)(?:c|bcd)?|(?:.*z)??", mixed},
        {u"b?(?:.*(?:a b|b a))?", mixed},
    };
}

// Global searches whose higher-priority ways run on to the text's end after each (often empty)
// match: later searches drop the threads, or stop at the DFA states, that earlier ones proved
// dead. With the DFA on, and off so that the simulation runs unbounded; every match and group
// must still be the backtracking executor's.
TEST(LinearExecutorCrossCheck, GlobalSearchesOverTextsTheyRescanAnswerAsTheBacktrackingExecutor) {
    std::vector<RescanCase> cases = rescanningCases();
    // Random regular patterns, each followed by an optional way that reads on to the end.
    PatternGenerator generator(20261223);
    for (int index = 0; index < 400; ++index) {
        RescanCase generated{u"(?:" + generator.pattern() + u")(.*" +
                                 std::u16string(1, u"abc"[generator.below(3)]) + u")?",
                             {}};
        for (int piece = 0; piece < 6; ++piece)
            generated.text += generator.text();
        cases.push_back(std::move(generated));
    }
    std::size_t compared = 0;
    for (const RescanCase& entry : cases) {
        const auto program = compiled(entry.source, {}, 0);
        ASSERT_NE(program, nullptr) << shown(entry.source);
        BacktrackingExecutor backtracking(*program);
        Budget budget(20'000'000);
        const auto expected =
            everyMatch(entry.text, program->slotCount(), [&](auto text, auto start, auto slots) {
                return backtracking.search(text, start, budget, slots);
            });
        if (!expected)
            continue;
        for (const DfaOptions dfa : {DfaOptions{}, DfaOptions{.enabled = false}}) {
            LinearExecutor linear(*program, LinearExecutor::defaultMemoryBytes, dfa);
            const auto answer = everyMatch(entry.text, program->slotCount(),
                                           [&](auto text, auto start, auto slots) {
                                               return linear.search(text, start, slots);
                                           });
            ++compared;
            ASSERT_EQ(answer, expected)
                << "/" << shown(entry.source) << "/g over \"" << shown(entry.text) << "\""
                << (dfa.enabled ? "" : ", no DFA");
        }
    }
    EXPECT_GT(compared, 600u);
}

// Searches from each position in turn, each reading past the match the one before found: what an
// earlier search noted up to the end of a match it then extended must not stop a later one.
TEST(LinearExecutorCrossCheck, SearchesFromEachPositionInTurnAnswerAsTheBacktrackingExecutor) {
    for (const RescanCase& entry : rescanningCases()) {
        const auto program = compiled(entry.source, {}, 0);
        ASSERT_NE(program, nullptr) << shown(entry.source);
        for (const DfaOptions dfa : {DfaOptions{}, DfaOptions{.enabled = false}}) {
            LinearExecutor linear(*program, LinearExecutor::defaultMemoryBytes, dfa);
            for (std::size_t start = 0; start <= entry.text.size(); start += 3) {
                const Answer expected = backtrackingAnswer(*program, entry.text, start, 20'000'000);
                Answer answer{SearchStatus::notFound,
                              std::vector<std::size_t>(program->slotCount(), unset)};
                answer.status = linear.search(entry.text, start, answer.slots);
                if (answer.status != SearchStatus::found)
                    answer.slots.clear();
                ASSERT_EQ(answer, expected) << "/" << shown(entry.source) << "/ from " << start
                                            << (dfa.enabled ? "" : ", no DFA") << ": linear"
                                            << shown(answer) << ", backtracking" << shown(expected);
            }
        }
    }
}

// Counted loops whose body has empty ways among consuming ones, anywhere in the priority order,
// some with assertions or captures, with minimums beyond what the text can hold and within it:
// below the minimum the counts that owe more than the text can still consume share a key.
TEST(LinearExecutorCrossCheck, LoopsWithEmptyWaysAmongOthersAnswerAsTheBacktrackingExecutor) {
    PatternGenerator generator(20261224);
    static const char16_t* const ways[] = {u"",    u"",     u"(?:)", u"()",    u"\\b", u"a",
                                           u"b",   u"(a)",  u"ab",   u"a*",    u"b+?", u"[ab]",
                                           u"\\s", u"(b)a", u"$",    u"(?:a|)"};
    static const char16_t* const counts[] = {u"{2}",  u"{5}",   u"{3,8}", u"{12}",
                                             u"{40}", u"{200}", u"{6,}",  u"{30,60}"};
    static const char16_t* const tails[] = {u"", u"x", u"b", u"$", u"(.*a)?", u"\\b"};
    std::size_t compared = 0;
    for (int index = 0; index < 800; ++index) {
        std::u16string body;
        for (std::uint32_t way = 0, count = 2 + generator.below(4); way < count; ++way)
            body += (way > 0 ? u"|" : u"") + std::u16string(ways[generator.below(16)]);
        const std::u16string source =
            (generator.below(2) == 0 ? u"(" : u"(?:") + body + u")" + counts[generator.below(8)] +
            (generator.below(4) == 0 ? u"?" : u"") + tails[generator.below(6)];
        const auto program = compiled(source, {}, 0);
        ASSERT_NE(program, nullptr) << shown(source);
        LinearExecutor linear(*program);
        LinearExecutor simulation(*program, LinearExecutor::defaultMemoryBytes, {.enabled = false});
        BacktrackingExecutor backtracking(*program);
        for (int textIndex = 0; textIndex < 4; ++textIndex) {
            const std::u16string text = generator.text();
            Budget budget(500'000);
            const auto expected =
                everyMatch(text, program->slotCount(), [&](auto subject, auto start, auto slots) {
                    return backtracking.search(subject, start, budget, slots);
                });
            if (!expected)
                continue;
            for (LinearExecutor* executor : {&linear, &simulation}) {
                const auto answer = everyMatch(text, program->slotCount(),
                                               [&](auto subject, auto start, auto slots) {
                                                   return executor->search(subject, start, slots);
                                               });
                ++compared;
                ASSERT_EQ(answer, expected) << "/" << shown(source) << "/g over \"" << shown(text)
                                            << "\"" << (executor == &linear ? "" : ", no DFA");
            }
        }
    }
    EXPECT_GT(compared, 4000u);
}

// ---------------------------------------------------------------------------------------------
// The executor's own limits

// Backreferences are not the executor's, inside a lookaround too; lookarounds are, with groups
// inside or not.
TEST(LinearExecutorLimits, RefusesBackreferencesOnly) {
    for (const std::u16string_view source :
         {u"(a)\\1", u"(?<n>a)\\k<n>", u"(?!(a)\\1)b", u"(?<=(a)\\1)b"}) {
        const auto program = compiled(source, {}, 0);
        ASSERT_NE(program, nullptr) << shown(source);
        EXPECT_FALSE(LinearExecutor::canRun(*program)) << shown(source);
    }
    for (const std::u16string_view source :
         {u"(?=a)a", u"(?!a)b", u"(?<=a)b", u"(?<!a)b", u"(?!(a))b", u"(?<!(a)|(b))c",
          u"(?!(?=(a)))b", u"(a)(?=b)", u"(?=(a))a", u"(?<=(a))b", u"(?=a(?<=(a)))a"}) {
        const auto program = compiled(source, {}, 0);
        ASSERT_NE(program, nullptr) << shown(source);
        EXPECT_TRUE(LinearExecutor::canRun(*program)) << shown(source);
    }
}

// A program the structure check must refuse: a jump into a loop's branch that bypasses its
// loopInit would leave the count as another iteration left it.
TEST(LinearExecutorLimits, RefusesALoopEnteredPastItsInit) {
    auto program = compiled(u"(?:a?){2,5}b", {}, 0);
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(LinearExecutor::canRun(*program));
    program->instructions.insert(program->instructions.begin(),
                                 Instruction{.opcode = Opcode::jump, .a = 2});
    for (Instruction& instruction : program->instructions) {
        if (instruction.opcode == Opcode::split) {
            ++instruction.a;
            ++instruction.b;
        } else if (instruction.opcode == Opcode::loopBranch ||
                   instruction.opcode == Opcode::loopEnd) {
            ++instruction.b;
        }
    }
    EXPECT_FALSE(LinearExecutor::canRun(*program));
}

// Many live threads in a big counted loop: a small bound is reached and said so, and the same
// executor answers the next search, whose threads fit, exactly.
TEST(LinearExecutorLimits, ReachingTheMemoryBoundIsAClearFailureAndLeavesTheExecutorSound) {
    const auto program = compiled(u"(?:a|(a)b){0,100000}c", {}, 0);
    ASSERT_NE(program, nullptr);
    LinearExecutor executor(*program, 64 << 10);
    std::vector<std::size_t> slots(program->slotCount(), unset);
    // The match at 0 ends only at the "c": until then, a thread per start lives on, their
    // counts kept apart while the text left is long enough for them to reach the maximum.
    EXPECT_EQ(executor.search(repeated(u"aab", 40000) + u"c", 0, slots),
              SearchStatus::memoryExhausted);
    const std::u16string small = u"xaababac";
    ASSERT_EQ(executor.search(small, 0, slots), SearchStatus::found);
    EXPECT_EQ((Answer{SearchStatus::found, slots}), backtrackingAnswer(*program, small, 0, 100000));
}

}  // namespace
}  // namespace regexp::engine
