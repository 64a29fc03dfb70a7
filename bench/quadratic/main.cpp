// quadratic-bench: times a global Execute, every match read, over texts of two sizes for patterns
// whose backtracking work grows with the square of the text (adjacent pieces that take the same
// units, a run given back one unit at a time), and over short texts for runaways the linear-time
// executor answers at once. Time linear in the text shows as a ratio near 2 between the sizes.
// `--without-hand-over` registers the component with PCRE2 given each operation's whole budget
// per search, to compare; `--case TEXT` runs only the cases whose name holds TEXT.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "CoRegExp.h"
#include "RegExpCalls.h"
#include "com/Runtime.h"
#include "regexp/Registration.h"

namespace {

using namespace VBScript_RegExp_55_TLB;
using Clock = std::chrono::steady_clock;

struct Case {
    const char* name;
    std::u16string_view pattern;
    // The text for a size: `before`, `piece` to fill the size, then `after`.
    std::u16string_view before;
    std::u16string_view piece;
    std::u16string_view after;
    std::vector<std::size_t> sizes;
};

const std::vector<std::size_t> longSizes = {100'000, 200'000};

const Case cases[] = {
    {"optional pieces then $", u"^([+-]?\\d*n)?\\s*(?:([+-]?)\\s*(\\d+))?$", u"2n", u" ", u"!",
     longSizes},
    {"run given back: .*.*=.*", u".*.*=.*", u"=", u"x", u"", longSizes},
    {"trailing comment: \\s*#?\\s*$", u"\\s*#?\\s*$", u"a", u" ", u"a", longSizes},
    {"trim: ^\\s+|\\s+$", u"^\\s+|\\s+$", u"a", u" ", u"a", longSizes},
    {"version: \\d*.?\\d*.?\\d*", u"^v?(\\d*)\\.?(\\d*)\\.?(\\d*)\\s*$", u"v", u"1", u"!",
     longSizes},
    {"user-agent token", u"(\\w+)\\s*[\\/\\s]\\s*([\\d.]+)", u"x", u" ", u"a", longSizes},
    {"date: \\d+\\s*-?\\s*\\d*$", u"(\\d+)\\s*-?\\s*(\\d*)\\s*$", u"", u"1", u"x", longSizes},
    {"short runaway: (a+)*[b-z]", u"(a+)*[b-z]", u"", u"a", u"!", {25, 1'000}},
    {"short runaway: (a|aa)+$", u"(a|aa)+$", u"", u"a", u"!", {30, 1'000}},
};

std::u16string textFor(const Case& row, std::size_t size) {
    std::u16string text(row.before);
    while (text.size() + row.after.size() < size)
        text += row.piece;
    return text += row.after;
}

struct Timing {
    double milliseconds = 0;
    std::int32_t matches = 0;
};

// The median of five operations, each on a new object: Execute, then every match's value.
Timing timeOperation(const Case& row, const std::u16string& text) {
    std::vector<double> times;
    std::int32_t matches = 0;
    for (int run = 0; run < 5; ++run) {
        const auto regExp = CoRegExp::Create();
        setPattern(*regExp, row.pattern);
        setGlobal(*regExp, true);
        const auto start = Clock::now();
        const auto found = execute(*regExp, text);
        matches = count(*found);
        for (std::int32_t i = 0; i < matches; ++i)
            (void)value(*item(*found, i));
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], matches};
}

}  // namespace

int main(int argc, char** argv) {
    regexp::EngineOptions options;
    std::string_view only;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--without-hand-over") == 0) {
            options.pcre2HandsOver = false;
        } else if (std::strcmp(argv[i], "--case") == 0 && i + 1 < argc) {
            only = argv[++i];
        } else {
            std::fprintf(stderr, "usage: quadratic-bench [--without-hand-over] [--case TEXT]\n");
            return 2;
        }
    }
    if (com::failed(com::CoInitialize(nullptr)) ||
        com::failed(regexp::registerRegExpClass(options))) {
        std::fprintf(stderr, "quadratic-bench: the component cannot be set up\n");
        return 1;
    }
    std::printf("%-32s %9s %10s %8s %9s %10s %8s %7s\n", "case", "units", "ms", "matches", "units",
                "ms", "matches", "ratio");
    int status = 0;
    for (const Case& row : cases) {
        if (std::string_view(row.name).find(only) == std::string_view::npos)
            continue;
        try {
            std::printf("%-32s", row.name);
            std::vector<double> times;
            for (const std::size_t size : row.sizes) {
                const std::u16string text = textFor(row, size);
                const Timing timing = timeOperation(row, text);
                times.push_back(timing.milliseconds);
                std::printf(" %9zu %10.3f %8d", text.size(), timing.milliseconds, timing.matches);
                std::fflush(stdout);
            }
            std::printf(" %7.2f\n", times.back() / times.front());
        } catch (const std::exception& error) {
            std::printf(" failed: %s\n", error.what());
            status = 1;
        }
    }
    std::printf(
        "\nms: median of five global Executes with every match read, each on a new object;\n"
        "ratio: the time at the second size over the time at the first.\n");
    com::CoUninitialize();
    return status;
}
