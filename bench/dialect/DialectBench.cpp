// Figures for reading patterns: parse, the check of PCRE2's limits, the translation and the
// routing decision, each over patterns of a megabyte, a hundred thousand alternatives, or
// ten thousand levels of nesting. Prints Google Benchmark's table, with units per second.
#include <benchmark/benchmark.h>

#include <string>
#include <variant>

#include "regexp/dialect/Parser.h"
#include "regexp/pcre2/LimitBreach.h"
#include "regexp/pcre2/Routing.h"
#include "regexp/pcre2/Translator.h"

namespace {

using regexp::dialect::ParsedPattern;

struct Sample {
    const char* name;
    std::u16string pattern;
    bool ignoreCase;
};

// Grows by appending and never reserves; a count of 0 gives an empty string.
std::u16string repeated(std::u16string_view text, std::size_t count) {
    std::u16string result;
    for (std::size_t i = 0; i < count; ++i)
        result += text;
    return result;
}

// Built on the first call and kept for the life of the program. As a function-local static it is
// ready whenever the initializer of `registered` asks for it.
const std::vector<Sample>& samples() {
    static const std::vector<Sample> all = [] {
        std::vector<Sample> list;
        list.push_back({"literals 1M", std::u16string(1 << 20, u'x'), false});
        // One x and then 99,999 copies of "|x": 100,000 alternatives in 199,999 units.
        list.push_back({"alternatives 100K", u"x" + repeated(u"|x", 99999), false});
        // The piece is 20 units long and 1,048,576 / 24 gives 43,690 copies, so 873,800 units. It
        // holds no capturing group for \1 to name.
        list.push_back(
            {"classes 1M /i", repeated(u"[\\w\u00e0-\u00ff]{2}\\1?.(?=a)*", (1 << 20) / 24), true});
        // 30,000 units of openings, one letter and 20,000 of closings: 50,001 units, nested 10,000
        // deep.
        list.push_back(
            {"nesting 10K", repeated(u"(?:", 10000) + u"a" + repeated(u")*", 10000), false});
        list.push_back({"groups 100K", repeated(u"(a)", 100000), false});
        // Only 29 units, so the fixed cost of a call shows here, which the large samples hide.
        list.push_back({"postcode", u"[A-Z]{1,2}\\d{1,2} ?\\d[A-Z]{2}", false});
        return list;
    }();
    return all;
}

// Each sample must parse: std::get throws std::bad_variant_access when the result holds anything
// but a ParsedPattern.
ParsedPattern parsed(const Sample& sample) {
    return std::get<ParsedPattern>(
        regexp::dialect::parse(sample.pattern, sample.ignoreCase, false));
}

// Called after the timing loop, when iterations() is the final count; the rate is then UTF-16
// units of pattern per second.
void setUnits(benchmark::State& state, const Sample& sample) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * sample.pattern.size()));
}

// The result lives inside the loop, so destroying it is timed along with building it.
void parse(benchmark::State& state, const Sample& sample) {
    for (auto _ : state) {
        auto result = regexp::dialect::parse(sample.pattern, sample.ignoreCase, false);
        benchmark::DoNotOptimize(result);
    }
    setUnits(state, sample);
}

// Parsing comes before the loop, so its time stays out of the figure; translate and route do the
// same.
void checkLimits(benchmark::State& state, const Sample& sample) {
    const ParsedPattern pattern = parsed(sample);
    for (auto _ : state) {
        auto breach = regexp::pcre2::findPcre2LimitBreach(pattern);
        benchmark::DoNotOptimize(breach);
    }
    setUnits(state, sample);
}

void translate(benchmark::State& state, const Sample& sample) {
    const ParsedPattern pattern = parsed(sample);
    for (auto _ : state) {
        auto translation = regexp::pcre2::translate(pattern);
        benchmark::DoNotOptimize(translation);
    }
    setUnits(state, sample);
}

void route(benchmark::State& state, const Sample& sample) {
    const ParsedPattern pattern = parsed(sample);
    for (auto _ : state) {
        auto chosen = regexp::pcre2::route(pattern);
        benchmark::DoNotOptimize(chosen);
    }
    setUnits(state, sample);
}

// This initializer runs before main, so the benchmarks are registered by the time BENCHMARK_MAIN
// looks for them.
const bool registered = [] {
    for (const Sample& sample : samples()) {
        // A std::string, because "parse/" + a const char* would not compile. The prefix lets
        // --benchmark_filter=^parse/ pick one stage over all samples.
        const std::string name = sample.name;
        benchmark::RegisterBenchmark(("parse/" + name).c_str(), parse, sample)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("limits/" + name).c_str(), checkLimits, sample)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("translate/" + name).c_str(), translate, sample)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("route/" + name).c_str(), route, sample)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
