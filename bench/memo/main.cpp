// memo-bench: each runaway search of the table on the backtracking executor as an operation
// runs it (the budget its text earns where no linear-time way exists), with the memo of failed
// states and without it, at three sizes, each twice the one before. Prints the time, the steps
// spent and the outcome; steps are what the budget counts, time is only shown.
#include <chrono>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "regexp/dialect/Parser.h"
#include "regexp/engine/backtracking/BacktrackingExecutor.h"
#include "regexp/engine/program/Compiler.h"

namespace {

using namespace regexp::engine;
using Clock = std::chrono::steady_clock;

struct RunawayCase {
    const char* name;
    std::u16string pattern;
    bool multiline;
    std::u16string prefix;
    std::u16string unit;   // repeated after the prefix
    std::size_t sizes[3];  // repetitions of the unit
};

const std::vector<RunawayCase>& cases() {
    static const std::vector<RunawayCase> table = {
        {"code fence", u"(`{3,})(.|\\n)*?\\1`*[ ]*", false, u"", u"`", {4000, 8000, 16000}},
        {"heredoc",
         u"<<[-~]?([\"'`]?)([A-Z_]+)\\1([\\s\\S]*?)^\\s*\\2$",
         true,
         u"<<A\n",
         u" \n",
         {2000, 4000, 8000}},
        {"attribute selector",
         u"\\[\\s*(\\w+)\\s*(?:=\\s*([\"']?)(.*?)\\2\\s*)?\\]",
         false,
         u"[a=",
         u" ",
         {1000, 2000, 4000}},
        {"dollar quote",
         u"(\\$\\w*\\$)(?:\\s+|[\\s\\S])*?(?<!\\\\)\\1",
         false,
         u"$a$",
         u" ",
         {1000, 2000, 4000}},
        {"echoed alternative", u"(a)(?:\\1|a)*b", false, u"", u"a", {1000, 2000, 4000}},
        {"nested plus, echo", u"(a+)+\\1c", false, u"", u"a", {1000, 2000, 4000}},
    };
    return table;
}

const char* outcomeName(SearchStatus status) {
    switch (status) {
        case SearchStatus::found:
            return "match";
        case SearchStatus::notFound:
            return "no match";
        case SearchStatus::budgetExhausted:
            return "too complex";
        default:
            return "memory bound";
    }
}

void runOne(const Program& program, const std::u16string& text, bool memo) {
    BacktrackingExecutor executor(program);
    executor.setMemo(memo);
    std::vector<std::size_t> slots(program.slotCount());
    Budget budget = Budget::forText(text.size(), false);
    const std::uint64_t before = budget.remaining();
    const auto start = Clock::now();
    const SearchStatus status = executor.search(text, 0, budget, slots);
    const double milliseconds =
        std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::printf("  %10.1f ms %14llu steps  %-12s", milliseconds,
                static_cast<unsigned long long>(before - budget.remaining()), outcomeName(status));
}

}  // namespace

int main() {
    std::printf("%-20s %7s  %-48s %-48s\n", "case", "units", "with the memo", "without");
    for (const RunawayCase& item : cases()) {
        const auto parsed = regexp::dialect::parse(item.pattern, false, item.multiline);
        const auto* tree = std::get_if<regexp::dialect::ParsedPattern>(&parsed);
        const std::unique_ptr<Program> program = tree ? compile(*tree) : nullptr;
        if (!program) {
            std::fprintf(stderr, "memo-bench: %s does not compile\n", item.name);
            return 1;
        }
        for (const std::size_t size : item.sizes) {
            std::u16string text = item.prefix;
            for (std::size_t i = 0; i < size; ++i)
                text += item.unit;
            std::printf("%-20s %7zu", item.name, text.size());
            runOne(*program, text, true);
            runOne(*program, text, false);
            std::printf("\n");
        }
    }
    return 0;
}
