// lookaround-bench: patterns with lookaheads and lookbehinds on which a backtracking matcher
// runs away, of the kinds public advisories name (a slug check, a date parser, a tag end and a
// link rule of a markup converter, catastrophic repeats inside lookarounds), each over a text of
// three sizes, doubling: one Execute through the component with every match read. It prints
// the time, the time per unit (flat where the time grows linearly) and the outcome, "too
// complex" where the component stopped at its work limit.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "CoRegExp.h"
#include "ComError.h"
#include "RegExpCalls.h"
#include "com/Runtime.h"
#include "regexp/Registration.h"

namespace {

namespace binding = VBScript_RegExp_55_TLB;
using Clock = std::chrono::steady_clock;

struct Row {
    const char* shown;
    std::u16string pattern;
    bool global;
    std::u16string head;  // the text: head, piece repeated, tail
    std::u16string piece;
    std::u16string tail;
    std::size_t times;  // the smallest size's repeats; then twice, four times as many
};

std::u16string textOf(const Row& row, std::size_t times) {
    std::u16string text = row.head;
    text.reserve(row.head.size() + row.piece.size() * times + row.tail.size());
    for (std::size_t i = 0; i < times; ++i)
        text += row.piece;
    return text + row.tail;
}

void time(const Row& row, std::size_t times) {
    const std::u16string text = textOf(row, times);
    const auto regExp = binding::CoRegExp::Create();
    binding::setPattern(*regExp, row.pattern);
    binding::setGlobal(*regExp, row.global);
    std::string outcome;
    const auto start = Clock::now();
    try {
        const auto matches = binding::execute(*regExp, text);
        const std::int32_t count = binding::count(*matches);
        std::size_t units = 0;
        for (std::int32_t i = 0; i < count; ++i)
            units += binding::value(*binding::item(*matches, i)).length();
        outcome = std::to_string(count) + " matches of " + std::to_string(units) + " units";
    } catch (const binding::ComError& error) {
        outcome = error.what();
        if (outcome.size() > 40)
            outcome = outcome.substr(0, 37) + "...";
    }
    const double milliseconds =
        std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::printf("%-34s %9zu %10.2f %10.3f  %s\n", row.shown, text.size(), milliseconds,
                milliseconds * 1000 / static_cast<double>(text.size()), outcome.c_str());
    std::fflush(stdout);
}

}  // namespace

int main() {
    if (com::failed(com::CoInitialize(nullptr)) || com::failed(regexp::registerRegExpClass())) {
        std::fprintf(stderr, "lookaround-bench: the component cannot be set up\n");
        return 1;
    }
    const std::vector<Row> rows = {
        {"slug check, a then -", u"^[^\\s-_](?!.*?[-_]{2,})([a-z0-9-\\\\]{1,})[^\\s]*[^-_\\s]$",
         false, u"", u"a", u"-", 6000},
        {"date, spaces then x", u"^(?=\\s*\\S)\\s*\\s*\\s*\\d+ GMT$", false, u"", u" ", u"x", 1000},
        {"tag end, <br spaces", u"<br(?=[\\s/>])(?:\\s*\\/?)*\\s*>", true, u"<br", u" ", u"x",
         30000},
        {"link, [a](b b b", u"\\[([^\\]]+)\\]\\((?=\\S)(\\S*\\s*)*\\)", true, u"[a](", u"b ", u"",
         15000},
        {"(?=(a+)+b) over a..c", u"(?=(a+)+b)", true, u"", u"a", u"c", 40},
        {"(?=(a+)+b) over a..c, long", u"(?=(a+)+b)", true, u"", u"a", u"c", 100000},
        {"(?<=^(a|aa)+b)c over xa..bc", u"(?<=^(a|aa)+b)c", true, u"x", u"a", u"bc", 40},
        {"(?<=^(a|aa)+b)c, long", u"(?<=^(a|aa)+b)c", true, u"x", u"a", u"bc", 100000},
        {"(?:(?=(\\w))\\w)+$ over ab..", u"(?:(?=(\\w))\\w)+$", true, u"", u"ab", u"", 50000},
    };
    std::printf("%-34s %9s %10s %10s  %s\n", "case", "units", "ms", "us/unit", "outcome");
    for (const Row& row : rows) {
        for (const std::size_t factor : {1, 2, 4})
            time(row, row.times * factor);
    }
    std::printf("\nus/unit: microseconds per unit of text, flat where the time grows linearly.\n");
    com::CoUninitialize();
    return 0;
}
