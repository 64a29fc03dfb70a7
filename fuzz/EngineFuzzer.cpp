// A libFuzzer target for our own matching engine, without the component around it: each input
// (FuzzInput.h's layout, so it shares the component's corpus) is parsed, compiled and searched
// globally by the backtracking executor and, where it can run the program (lookarounds read as
// assertions included), by the linear-time executor (with its DFA, with a DFA cache small enough to
// be cleared, without the DFA, and with the DFA but without the one-pass matcher), with the loops
// both counted and written out, and once more by the backtracking executor with one attempt at
// every position, which leaves out the start finder; by the backtracking executor with its memo of
// failed states from the first step and without it; and where the pattern is a choice among
// literals, by the literal set, with its nibble scan and with its automaton alone. The
// backtracking executor and the first linear way then search again as a new operation over the
// same text, as a RegExp object reuses its executors, and must answer alike. The search order over
// the program alone runs too, where the strategy starts patterns on the lazy DFA (those that must
// end at the text's end, or whose repeats trade units) that way. Any crash or sanitizer report is
// a finding; so are slots that contradict themselves and two executors that answer differently,
// since each claims to give exactly ECMAScript's answer.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "FuzzInput.h"
#include "regexp/dialect/Parser.h"
#include "regexp/engine/Search.h"
#include "regexp/engine/Strategy.h"
#include "regexp/engine/backtracking/BacktrackingExecutor.h"
#include "regexp/engine/linear/LinearExecutor.h"
#include "regexp/engine/program/Compiler.h"
#include "regexp/engine/scan/LiteralSet.h"

namespace {

using namespace regexp::engine;

// Small enough that a runaway ends in milliseconds, large enough for ordinary inputs.
constexpr std::uint64_t backtrackingSteps = 200'000;
constexpr std::size_t memoryBytes = std::size_t{64} << 20;

[[noreturn]] void finding(const fuzz::FuzzInput& input, const char* what) {
    std::fprintf(stderr, "FINDING: %s\n  pattern units:", what);
    for (std::size_t index = 0; index < input.pattern.size() && index < 100; ++index)
        std::fprintf(stderr, " %04X", static_cast<unsigned>(input.pattern[index]));
    std::fprintf(stderr, "\n  flags: i=%d m=%d; text of %zu units\n", input.ignoreCase,
                 input.multiline, input.text.size());
    std::abort();
}

// Every match of a global search, slots after slots; nullopt when the executor gave up.
template <class Search>
std::optional<std::vector<std::size_t>> allMatches(const fuzz::FuzzInput& input,
                                                   std::size_t slotCount, Search&& search) {
    std::vector<std::size_t> found;
    std::vector<std::size_t> slots(slotCount);
    const std::u16string_view text = input.text;
    for (std::size_t start = 0; start <= text.size();) {
        const SearchStatus status = search(text, start, std::span<std::size_t>(slots));
        if (status == SearchStatus::notFound)
            break;
        if (status != SearchStatus::found)
            return std::nullopt;
        if (slots[0] < start || slots[0] > slots[1] || slots[1] > text.size())
            finding(input, "a match outside the text or before its start position");
        for (std::size_t slot = 2; slot < slotCount; slot += 2) {
            if ((slots[slot] == unset) != (slots[slot + 1] == unset) ||
                (slots[slot] != unset &&
                 (slots[slot] > slots[slot + 1] || slots[slot + 1] > text.size())))
                finding(input, "a group's offsets contradict each other");
        }
        found.insert(found.end(), slots.begin(), slots.end());
        start = slots[1] > slots[0] ? slots[1] : slots[0] + 1;
    }
    return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::FuzzInput input = fuzz::parseFuzzInput(std::span(data, size));
    const auto parsed = regexp::dialect::parse(input.pattern, input.ignoreCase, input.multiline);
    const auto* pattern = std::get_if<regexp::dialect::ParsedPattern>(&parsed);
    if (pattern == nullptr)
        return 0;

    std::optional<std::vector<std::size_t>> answer;
    std::uint32_t countedLoops = 0;
    for (const std::size_t expand : {std::size_t{0}, std::size_t{256}}) {
        const std::unique_ptr<Program> program = compile(*pattern, CompileOptions{expand});
        if (!program)
            finding(input, "the compiler ran out of memory");
        // No loop written out: the same program again, which would only repeat the searches.
        if (expand != 0 && program->loopCount == countedLoops)
            break;
        countedLoops = program->loopCount;
        BacktrackingExecutor backtracking(*program, memoryBytes);
        Budget budget(backtrackingSteps);
        std::optional<std::vector<std::size_t>> backtracked =
            allMatches(input, program->slotCount(), [&](auto text, auto start, auto slots) {
                return backtracking.search(text, start, budget, slots);
            });
        // A second operation on the same executor: nothing of the first may carry over.
        backtracking.startOperation();
        Budget again(backtrackingSteps);
        std::optional<std::vector<std::size_t>> backtrackedAgain =
            allMatches(input, program->slotCount(), [&](auto text, auto start, auto slots) {
                return backtracking.search(text, start, again, slots);
            });
        // The memo from each search's first step, so that every state goes through it, and
        // plain backtracking without it.
        BacktrackingExecutor memoized(*program, memoryBytes);
        memoized.setMemo(true, 0);
        Budget memoBudget(backtrackingSteps);
        std::optional<std::vector<std::size_t>> withMemo =
            allMatches(input, program->slotCount(), [&](auto text, auto start, auto slots) {
                return memoized.search(text, start, memoBudget, slots);
            });
        BacktrackingExecutor plain(*program, memoryBytes);
        plain.setMemo(false);
        Budget plainBudget(backtrackingSteps);
        std::optional<std::vector<std::size_t>> withoutMemo =
            allMatches(input, program->slotCount(), [&](auto text, auto start, auto slots) {
                return plain.search(text, start, plainBudget, slots);
            });
        // Without the start finder: an attempt at each position in turn.
        std::optional<std::vector<std::size_t>> everyPosition;
        if (expand == 0) {
            Budget attempts(backtrackingSteps);
            everyPosition =
                allMatches(input, program->slotCount(), [&](auto text, auto start, auto slots) {
                    for (std::size_t at = start; at <= text.size(); ++at) {
                        const SearchStatus status = backtracking.matchAt(text, at, attempts, slots);
                        if (status != SearchStatus::notFound)
                            return status;
                    }
                    return SearchStatus::notFound;
                });
        }
        // The linear-time executor four ways: with its DFA finding each match's bounds first,
        // with a DFA cache so small that it is cleared (or given up) mid-search, alone, and with
        // the DFA but the simulation finding every group; the first way twice, as two operations.
        std::optional<std::vector<std::size_t>> linear[5];
        if (LinearExecutor::canRun(*program)) {
            const DfaOptions ways[] = {
                {}, {.cacheBytes = 1024}, {.enabled = false}, {.onePass = false}};
            for (std::size_t way = 0; way < 4; ++way) {
                LinearExecutor executor(*program, memoryBytes, ways[way]);
                const auto search = [&](auto text, auto start, auto slots) {
                    return executor.search(text, start, slots);
                };
                linear[way] = allMatches(input, program->slotCount(), search);
                if (way == 0) {
                    executor.startOperation();
                    linear[4] = allMatches(input, program->slotCount(), search);
                }
                // A program the DFA does not take runs alike all three ways.
                if (executor.dfaStatistics() == nullptr)
                    break;
            }
        }
        // The search order, which starts on the DFA where the strategy says so; stopped at the
        // work limit, it has no answer.
        std::optional<std::vector<std::size_t>> ordered;
        {
            std::unique_ptr<Program> again = compile(*pattern, CompileOptions{expand});
            if (!again)
                finding(input, "the compiler ran out of memory");
            const Strategy strategy(std::move(again), EngineOptions{});
            SearchCache cache(strategy);
            Search search(cache, input.text);
            ordered = allMatches(input, program->slotCount(), [&](auto, auto start, auto slots) {
                switch (search.next(start)) {
                    case Search::Result::found:
                        std::copy_n(search.offsets(), slots.size(), slots.begin());
                        return SearchStatus::found;
                    case Search::Result::notFound:
                        return SearchStatus::notFound;
                    case Search::Result::stopped:
                        break;
                }
                return SearchStatus::budgetExhausted;
            });
        }
        // The literal set, scanned and not.
        std::optional<std::vector<std::size_t>> literals[2];
        for (const bool scanAllowed : {true, false}) {
            const auto set = LiteralSet::recognize(*program, scanAllowed);
            if (!set)
                break;
            std::vector<std::size_t> found;
            std::uint64_t steps = 0;
            literals[scanAllowed ? 0 : 1] =
                allMatches(input, program->slotCount(), [&](auto text, auto start, auto slots) {
                    if (!set->find(text, start, found, steps))
                        return SearchStatus::notFound;
                    std::copy(found.begin(), found.end(), slots.begin());
                    return SearchStatus::found;
                });
        }
        for (const std::optional<std::vector<std::size_t>>* result :
             {&backtracked, &backtrackedAgain, &everyPosition, &withMemo, &withoutMemo, &linear[0],
              &linear[1], &linear[2], &linear[3], &linear[4], &ordered, &literals[0],
              &literals[1]}) {
            if (!*result)
                continue;
            if (answer && **result != *answer)
                finding(input, "two executors, or two forms of one program, answer differently");
            answer = *result;
        }
    }
    return 0;
}
