// percall-bench: what one Execute costs beyond its search. One RegExp object is reused, as a
// program that searches many small texts uses it: Execute over texts of 32 units, 1 KB and
// 32 KB taken from the engine benchmark's mixed text, and Execute over each of 35,000 lines of
// that text, every match read through the binding's checked calls (Item, Value, FirstIndex,
// Length, and every group). Beside each, raw PCRE2-16 JIT's find-all over the same text with
// its match data and JIT stack made once, as a careful PCRE2 user does; the ratio of the two
// is the figure to watch. `--case TEXT` runs only the cases whose name holds TEXT.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include "CoRegExp.h"
#include "ComError.h"
#include "Corpus.h"
#include "GroupReading.h"
#include "RegExpCalls.h"
#include "VBScript_RegExp_55_TLB.h"
#include "com/Bstr.h"
#include "com/ComPtr.h"
#include "com/Runtime.h"
#include "regexp/Registration.h"

namespace {

using namespace VBScript_RegExp_55_TLB;

struct PatternKind {
    const char* name;
    std::u16string_view pattern;
};

// A literal, a class run, two groups, and a repeated group, which the routing sends to our
// program (an iteration may leave its capture unset) and PCRE2 runs as it is.
const PatternKind kinds[] = {
    {"literal", u"the"},
    {"class-run", u"[0-9]+"},
    {"two-groups", u"([a-z]+)@([a-z]+)"},
    {"program-group", u"(a|b)+c"},
};

// Raw PCRE2 as a careful user runs it: compiled once, match data and JIT stack made once.
class RawPcre2 {
  public:
    explicit RawPcre2(std::u16string_view pattern) {
        int errorCode = 0;
        PCRE2_SIZE errorOffset = 0;
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), 0,
                              &errorCode, &errorOffset, nullptr);
        if (code_ == nullptr || pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE) != 0)
            throw std::runtime_error("PCRE2 does not compile a bench pattern");
        data_ = pcre2_match_data_create_from_pattern(code_, nullptr);
        context_ = pcre2_match_context_create(nullptr);
        stack_ = pcre2_jit_stack_create(32 * 1024, 512 * 1024, nullptr);
        pcre2_jit_stack_assign(context_, nullptr, stack_);
    }
    ~RawPcre2() {
        pcre2_jit_stack_free(stack_);
        pcre2_match_context_free(context_);
        pcre2_match_data_free(data_);
        pcre2_code_free(code_);
    }
    RawPcre2(const RawPcre2&) = delete;
    RawPcre2& operator=(const RawPcre2&) = delete;

    // Every match's units and every group's, summed, so that nothing is skipped unseen.
    std::int64_t findAll(std::u16string_view text) {
        const auto* units = reinterpret_cast<PCRE2_SPTR>(text.data());
        const std::uint32_t groups = pcre2_get_ovector_count(data_);
        const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(data_);
        std::int64_t seen = 0;
        for (PCRE2_SIZE start = 0; start <= text.size();) {
            if (pcre2_jit_match(code_, units, text.size(), start, 0, data_, context_) < 0)
                break;
            for (std::uint32_t group = 0; group < groups; ++group)
                if (offsets[2 * group] != PCRE2_UNSET)
                    seen += static_cast<std::int64_t>(offsets[2 * group + 1] - offsets[2 * group]);
            start = offsets[1] > offsets[0] ? offsets[1] : offsets[0] + 1;
        }
        return seen;
    }

  private:
    pcre2_code* code_ = nullptr;
    pcre2_match_data* data_ = nullptr;
    pcre2_match_context* context_ = nullptr;
    pcre2_jit_stack* stack_ = nullptr;
};

// Execute on the one object, and every match read as the pages read them.
std::int64_t executeAndRead(IRegExp2& regExp, const com::Bstr& source) {
    const com::ComPtr<IMatchCollection2> matches = execute(regExp, source);
    const std::int32_t matchCount = count(*matches);
    std::int64_t seen = 0;
    for (std::int32_t index = 0; index < matchCount; ++index) {
        const com::ComPtr<IMatch2> match = item(*matches, index);
        seen += static_cast<std::int64_t>(value(*match).length());
        seen += firstIndex(*match) >= 0 && length(*match) >= 0 ? 0 : -1;
        seen += bench::readGroupUnits(*match);
    }
    return seen;
}

// The median time of one call of `call`, in nanoseconds, over `runs` runs of `calls` calls.
double nanosecondsPerCall(const std::function<std::int64_t()>& call, std::size_t calls, int runs,
                          std::int64_t& answer) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < calls; ++i)
            answer = call();
        const auto stop = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::nano>(stop - start).count() /
                        static_cast<double>(calls));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

std::vector<std::u16string> linesOf(std::u16string_view text, std::size_t wanted) {
    std::vector<std::u16string> lines;
    for (std::size_t at = 0; at < text.size() && lines.size() < wanted;) {
        std::size_t end = text.find(u"\r\n", at);
        if (end == std::u16string_view::npos)
            end = text.size();
        lines.emplace_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

void printRow(const std::string& name, double component, double pcre2) {
    std::printf("%-28s %12.0f ns %12.0f ns %9.1fx\n", name.c_str(), component, pcre2,
                component / pcre2);
}

[[noreturn]] void usage(int status) {
    std::fprintf(status == 0 ? stdout : stderr,
                 "usage: percall-bench [--runs N] [--case TEXT]\n"
                 "  --runs N     timed runs of each case; the median is printed (default 7)\n"
                 "  --case TEXT  runs only the cases whose name holds TEXT\n");
    std::exit(status);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 7;
    std::string only;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--help")
            usage(0);
        if (argument == "--runs" && index + 1 < argc)
            runs = std::max(1, std::atoi(argv[++index]));
        else if (argument == "--case" && index + 1 < argc)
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
        const std::u16string mixed = bench::generateMixedText(8u << 20, bench::mixedTextSeed);
        constexpr std::size_t lineCount = 35000;
        const std::vector<std::u16string> lines = linesOf(mixed, lineCount);
        std::vector<com::Bstr> lineSources;
        for (const std::u16string& line : lines)
            lineSources.emplace_back(line);
        const std::size_t sizes[] = {32, 1024, 32 * 1024};

        std::printf("one RegExp reused, flag g, every match and group read; median of %d runs\n",
                    runs);
        std::printf("%-28s %15s %15s %10s\n", "case", "component", "PCRE2 JIT", "ratio");
        for (const PatternKind& kind : kinds) {
            const com::ComPtr<IRegExp2> regExp = CoRegExp::Create();
            setPattern(*regExp, kind.pattern);
            setGlobal(*regExp, true);
            RawPcre2 pcre2(kind.pattern);
            for (const std::size_t size : sizes) {
                const std::string name = std::string(kind.name) + " " +
                                         (size < 1024 ? std::to_string(size) + " units"
                                                      : std::to_string(size / 1024) + " KB");
                if (!only.empty() && name.find(only) == std::string::npos)
                    continue;
                const std::u16string text = mixed.substr(0, size);
                const com::Bstr source(text);
                // About 20 ms of text read per run, at least 200 calls.
                const std::size_t calls = std::max<std::size_t>(200, (4u << 20) / size);
                std::int64_t componentAnswer = 0;
                std::int64_t pcre2Answer = 0;
                const double component = nanosecondsPerCall(
                    [&] { return executeAndRead(*regExp, source); }, calls, runs, componentAnswer);
                const double raw = nanosecondsPerCall([&] { return pcre2.findAll(text); }, calls,
                                                      runs, pcre2Answer);
                printRow(name, component, raw);
                if (componentAnswer != pcre2Answer)
                    std::printf("  (the two read different units: %lld and %lld)\n",
                                static_cast<long long>(componentAnswer),
                                static_cast<long long>(pcre2Answer));
            }
            const std::string perLine = std::string(kind.name) + " per line";
            if (!only.empty() && perLine.find(only) == std::string::npos)
                continue;
            std::int64_t componentAnswer = 0;
            std::int64_t pcre2Answer = 0;
            const double component = nanosecondsPerCall(
                [&] {
                    std::int64_t seen = 0;
                    for (const com::Bstr& line : lineSources)
                        seen += executeAndRead(*regExp, line);
                    return seen;
                },
                1, runs, componentAnswer);
            const double raw = nanosecondsPerCall(
                [&] {
                    std::int64_t seen = 0;
                    for (const std::u16string& line : lines)
                        seen += pcre2.findAll(line);
                    return seen;
                },
                1, runs, pcre2Answer);
            printRow(perLine + " (" + std::to_string(lines.size() / 1000) + "k)", component, raw);
            if (componentAnswer != pcre2Answer)
                std::printf("  (the two read different units: %lld and %lld)\n",
                            static_cast<long long>(componentAnswer),
                            static_cast<long long>(pcre2Answer));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "percall-bench: %s\n", error.what());
        status = 1;
    }
    com::CoUninitialize();
    return status;
}
