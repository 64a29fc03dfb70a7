// linear-bench: times the linear-time executor on the patterns that make backtracking run away
// and on `\w+` over ten megabytes of words, each pattern compiled with counted loops and with
// bounded loops written out, and prints the figures.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "regexp/dialect/Parser.h"
#include "regexp/engine/linear/LinearExecutor.h"
#include "regexp/engine/program/Compiler.h"

namespace {

using Clock = std::chrono::steady_clock;

// The label is kept apart from the pattern because it is only printed, so it can also name the
// size of the subject.
struct Row {
    const char* shown;
    std::u16string pattern;
    std::u16string subject;
    bool everyMatch;  // search on after each match, as a global operation does
};

std::u16string repeated(std::u16string_view piece, std::size_t times) {
    std::u16string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Words of 1 to 12 letters from a fixed generator, separated by single spaces.
std::u16string words(std::size_t units) {
    std::u16string text;
    text.reserve(units);
    std::uint32_t state = 12345;
    while (text.size() < units) {
        // The unsigned product wraps modulo 2^32, which is well defined, so each run builds the
        // same text. The draws use the bits from 16 up, as the low bits of such a generator repeat
        // after short periods.
        state = state * 1103515245u + 12345u;
        const std::size_t length = 1 + (state >> 16) % 12;
        for (std::size_t i = 0; i < length; ++i) {
            state = state * 1103515245u + 12345u;
            text.push_back(static_cast<char16_t>(u'a' + (state >> 16) % 26));
        }
        text.push_back(u' ');
    }
    // The last word and its space can overshoot by up to 12 units; the cut makes the length exact
    // and may end the text inside a word.
    text.resize(units);
    return text;
}

// The peak covers the whole process so far, in kilobytes on Linux. It never falls from one row to
// the next, so a small row printed after a large one still shows the large one's peak.
long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void time(const Row& row, std::size_t expandLoopsUpTo) {
    auto parsed = regexp::dialect::parse(row.pattern, false, false);
    auto* pattern = std::get_if<regexp::dialect::ParsedPattern>(&parsed);
    if (!pattern) {
        std::printf("%-22s does not parse\n", row.shown);
        return;
    }
    const auto program = regexp::engine::compile(*pattern, {.expandLoopsUpTo = expandLoopsUpTo});
    // The null test has to come first, since canRun takes the program by reference.
    if (!program || !regexp::engine::LinearExecutor::canRun(*program)) {
        std::printf("%-22s not runnable\n", row.shown);
        return;
    }
    // The executor and the slots are made before the clock starts, so the figure covers the
    // searches and not parsing, compiling or this setup.
    regexp::engine::LinearExecutor executor(*program);
    std::vector<std::size_t> slots(program->slotCount());
    std::size_t matches = 0;
    regexp::engine::SearchStatus status{};
    const auto start = Clock::now();
    // The bound is inclusive so that an empty match at the very end of the subject can still be
    // found; it also means that even an empty subject is searched once.
    for (std::size_t position = 0; position <= row.subject.size();) {
        status = executor.search(row.subject, position, slots);
        if (status != regexp::engine::SearchStatus::found)
            break;
        ++matches;
        if (!row.everyMatch)
            break;
        // Slots 0 and 1 hold the start and end of the match. After a match 3..7 the search resumes
        // at 7; after an empty one at 3..3 it resumes at 4, as it would otherwise find the same
        // match forever.
        position = slots[1] > slots[0] ? slots[1] : slots[1] + 1;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Running out of memory is reported even if matches came before it. A global row normally ends
    // on a failed search, so its outcome goes by the match count and not by the last status.
    const char* ended = status == regexp::engine::SearchStatus::memoryExhausted ? "memory"
                        : matches > 0                                           ? "match"
                                                                                : "no match";
    std::printf("%-22s %6zu %9zu %10.3f %9.1f %9zu  %-8s %9zu %8ld\n", row.shown, expandLoopsUpTo,
                row.subject.size(), seconds * 1000, row.subject.size() / seconds / 1e6,
                program->instructions.size(), ended, matches, peakKilobytes());
    // Flushed so that a finished row shows at once, even through a pipe, while the next one runs.
    std::fflush(stdout);
}

}  // namespace

int main() {
    const std::vector<Row> rows = {
        {"(a+)+b", u"(a+)+b", repeated(u"a", 40) + u"c", false},
        {"(?:a?){26}a{26}", u"(?:a?){26}a{26}", repeated(u"a", 26), false},
        {".*[XY] 20,000", u".*[XY]", repeated(u"abcdefghij", 2000), false},
        {"a*a*a*a*[bc]", u"a*a*a*a*[bc]", repeated(u"a", 200), false},
        {"(a|b)*c 264,000", u"(a|b)*c", repeated(u"ab", 132000), false},
        {"a{1000} over a*999+b", u"a{1000}", repeated(repeated(u"a", 999) + u"b", 100), false},
        // No match: every start keeps a thread, each with its own count, up to 100,000 apart.
        {"(?:a|b){0,100000}c 20k", u"(?:a|b){0,100000}c", repeated(u"ab", 10000), false},
        {"(?:a|b){0,100000}", u"(?:a|b){0,100000}", repeated(u"ab", 132000), false},
        {"\\w+ 10 MB, global", u"\\w+", words(10'000'000), true},
    };
    std::printf("%-22s %6s %9s %10s %9s %9s  %-8s %9s %8s\n", "pattern", "expand", "units", "ms",
                "Munits/s", "program", "ended", "matches", "peak KB");
    for (const Row& row : rows) {
        time(row, 0);
        time(row, 4096);
    }
}
