// read-bench: what reading matches through the binding costs. Over the number list of the
// engine benchmark (a million matches of [0-9]+, flags gm) it times Execute alone, Execute with
// every match read as the pages read them (Item, QueryInterface to IMatch2, Value, each object
// and string released before the next), and, for a pattern with two groups, Execute alone and
// every group read through SubMatches, beside raw PCRE2's find-all of the same patterns; medians
// of a few runs, and the read cost per match of each. `--loop NAME` runs one loop only, for a
// profiler.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "CoRegExp.h"
#include "ComError.h"
#include "Corpus.h"
#include "GroupReading.h"
#include "Pcre2Engine.h"
#include "RegExpCalls.h"
#include "VBScript_RegExp_55_TLB.h"
#include "com/Bstr.h"
#include "com/ComPtr.h"
#include "com/Runtime.h"
#include "com/Variant.h"
#include "regexp/Registration.h"

namespace {

constexpr std::u16string_view digitsPattern = u"[0-9]+";
// Two groups in every match, so each match's SubMatches has two texts to read.
constexpr std::u16string_view groupsPattern = u"([0-9])([0-9]*)";

// What the loop reads of each match: nothing (Execute and Count only), its object alone (Item
// and QueryInterface), its value as well, or its groups too.
enum class Reading { none, objects, values, groups };

// The engine benchmark's component loop: the number of matches, after reading what `reading`
// asks for.
std::int64_t executeThroughBinding(const com::Bstr& source, std::u16string_view pattern,
                                   Reading reading) {
    using namespace VBScript_RegExp_55_TLB;
    const com::ComPtr<IRegExp2> regExp = CoRegExp::Create();
    setPattern(*regExp, pattern);
    setGlobal(*regExp, true);
    setMultiline(*regExp, true);
    const com::ComPtr<IMatchCollection2> matches = execute(*regExp, source);
    const std::int32_t matchCount = count(*matches);
    if (reading == Reading::none)
        return matchCount;
    std::int64_t units = 0;
    for (std::int32_t index = 0; index < matchCount; ++index) {
        const com::ComPtr<IMatch2> match = item(*matches, index);
        if (reading == Reading::objects) {
            units += 1;
            continue;
        }
        units += static_cast<std::int64_t>(value(*match).length());
        if (reading == Reading::groups)
            units += bench::readGroupUnits(*match);
    }
    return units >= 0 ? matchCount : -1;
}

struct Loop {
    const char* name;
    const char* description;
    std::function<std::int64_t()> run;
};

struct Timing {
    double medianMs;
    double bestMs;
};

Timing time(const Loop& loop, int repetitions, std::int64_t& answer) {
    std::vector<double> times;
    for (int run = 0; run < repetitions; ++run) {
        const auto start = std::chrono::steady_clock::now();
        answer = loop.run();
        const auto stop = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front()};
}

[[noreturn]] void usage(int status) {
    std::fprintf(status == 0 ? stdout : stderr,
                 "usage: read-bench [--repetitions N] [--loop NAME]\n"
                 "  --repetitions N  runs of each loop; the median and the best are printed\n"
                 "                   (default 11)\n"
                 "  --loop NAME      runs only that loop: execute, objects, values, pcre2,\n"
                 "                   groups-execute, groups, pcre2-groups\n");
    std::exit(status);
}

}  // namespace

int main(int argc, char** argv) {
    int repetitions = 11;
    std::string only;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--help")
            usage(0);
        if (argument == "--repetitions" && index + 1 < argc)
            repetitions = std::max(1, std::atoi(argv[++index]));
        else if (argument == "--loop" && index + 1 < argc)
            only = argv[++index];
        else
            usage(2);
    }

    if (com::failed(com::CoInitialize(nullptr)) || com::failed(regexp::registerRegExpClass())) {
        std::fprintf(stderr, "the component could not be set up\n");
        return 1;
    }
    int status = 0;
    try {
        const std::u16string numbers =
            bench::generateNumberList(bench::millionMatches, bench::numberListSeed);
        const com::Bstr source(numbers);
        const std::uint32_t pcre2Options = PCRE2_MULTILINE;
        auto pcre2 = [&](std::u16string_view pattern) {
            std::int64_t units = 0;
            return bench::pcre2FindAll(pattern, pcre2Options, numbers, units);
        };
        const std::vector<Loop> loops = {
            {"execute", "component, Execute alone",
             [&] { return executeThroughBinding(source, digitsPattern, Reading::none); }},
            {"objects", "component, every match's object made",
             [&] { return executeThroughBinding(source, digitsPattern, Reading::objects); }},
            {"values", "component, every match read",
             [&] { return executeThroughBinding(source, digitsPattern, Reading::values); }},
            {"pcre2", "PCRE2 JIT find-all", [&] { return pcre2(digitsPattern); }},
            {"groups-execute", "component, Execute alone, groups pattern",
             [&] { return executeThroughBinding(source, groupsPattern, Reading::none); }},
            {"groups", "component, every match and group read",
             [&] { return executeThroughBinding(source, groupsPattern, Reading::groups); }},
            {"pcre2-groups", "PCRE2 JIT find-all, groups pattern",
             [&] { return pcre2(groupsPattern); }},
        };
        std::printf("%zu UTF-16 code units; %s and %s, flags gm; median of %d runs\n",
                    numbers.size(), "[0-9]+", "([0-9])([0-9]*)", repetitions);
        std::vector<double> medians;
        for (const Loop& loop : loops) {
            if (!only.empty() && only != loop.name)
                continue;
            std::int64_t answer = 0;
            const Timing timing = time(loop, repetitions, answer);
            medians.push_back(timing.medianMs);
            std::printf("%-14s %-40s %7.1f ms (best %5.1f)  %lld matches\n", loop.name,
                        loop.description, timing.medianMs, timing.bestMs,
                        static_cast<long long>(answer));
        }
        if (only.empty()) {
            const double matches = static_cast<double>(bench::millionMatches);
            std::printf("every match read ÷ PCRE2: %.2fx; read cost %.1f ns a match\n",
                        medians[2] / medians[3], (medians[2] - medians[0]) * 1e6 / matches);
            std::printf(
                "of which the object (Item, QueryInterface, releases) %.1f ns, the value %.1f ns\n",
                (medians[1] - medians[0]) * 1e6 / matches,
                (medians[2] - medians[1]) * 1e6 / matches);
            std::printf("every group read ÷ PCRE2: %.2fx; read cost %.1f ns a match\n",
                        medians[5] / medians[6], (medians[5] - medians[4]) * 1e6 / matches);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "read-bench: %s\n", error.what());
        status = 1;
    }
    com::CoUninitialize();
    return status;
}
