// regexp-bench: times the RegExp component, through the binding as the pages use it, against
// raw PCRE2 JIT, V8, std::regex, Boost.Regex, RE2 and Hyperscan over the same generated text,
// beside the time to read that text once, checks that all of them find the same matches, and
// prints the table (and, with --write-doc PATH, writes it as Markdown). Google Benchmark's own
// flags (--benchmark_filter=...) pass through.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchCase.h"
#include "CaseText.h"
#include "Corpus.h"
#include "Engine.h"
#include "MachineInfo.h"
#include "MemoryProbe.h"
#include "Pcre2Engine.h"
#include "Report.h"
#include "TextForms.h"
#include "TextRead.h"
#include "TimingCollector.h"
#include "V8Peer.h"

namespace {

struct Options {
    std::string documentPath;
    // When set, main hands this to runMemoryProbe and returns its result without running a
    // benchmark.
    std::string memoryProbe;
    std::string caseFilter;  // only the cases whose name holds this text; empty: all
    int repetitions = 5;
    std::size_t textBytes = 10'000'000;
    bool withStandard = true;
};

void printUsage() {
    std::cout << "usage: regexp-bench [--write-doc PATH] [--repetitions N] [--text-bytes N]\n"
                 "                    [--without-std-regex] [--case TEXT] [Google Benchmark "
                 "flags]\n"
                 "  --case TEXT  only the cases whose name holds TEXT (to profile one)\n";
}

// Takes this program's own options out of argv and leaves Google Benchmark's in place.
bool parseOptions(int& argc, char** argv, Options& options) {
    // Next free slot in argv, starting after the program name. Given "--case x
    // --benchmark_filter=y", only the last argument is kept, in slot 1, and argc becomes 2.
    int kept = 1;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        // An option that needs a value but comes last falls through to the final branch and stays
        // in argv, where main's check for unrecognized arguments meets it.
        const bool hasValue = index + 1 < argc;
        if (argument == "--write-doc" && hasValue) {
            options.documentPath = argv[++index];
        } else if (argument == "--memory-probe" && hasValue) {
            options.memoryProbe = argv[++index];
        } else if (argument == "--repetitions" && hasValue) {
            // atoi gives 0 for text that is not a number, so the lower bound of 1 covers that as
            // well as zero and negative counts.
            options.repetitions = std::max(1, std::atoi(argv[++index]));
        } else if (argument == "--text-bytes" && hasValue) {
            options.textBytes = std::strtoull(argv[++index], nullptr, 10);
        } else if (argument == "--case" && hasValue) {
            options.caseFilter = argv[++index];
        } else if (argument == "--without-std-regex") {
            options.withStandard = false;
        } else if (argument == "--help") {
            printUsage();
            return false;
        } else {
            // kept never exceeds index, so moving an argument down cannot overwrite one that is
            // still to be read.
            argv[kept++] = argv[index];
        }
    }
    argc = kept;
    return true;
}

using EngineList = std::vector<std::unique_ptr<bench::Engine>>;

// Builds the peers for one text. A component that is absent or throws while starting leaves a note
// and the other engines still run. main calls this once per text, so the same note can appear
// several times.
EngineList makeEngines(std::u16string_view text, const Options& options,
                       std::vector<std::string>& notes) {
    EngineList engines;
    try {
        if (auto component = bench::makeComponentEngine(text)) {
            engines.push_back(std::move(component));
            engines.push_back(
                bench::makeComponentEngine(text, bench::ComponentExecutor::backtracking));
            engines.push_back(bench::makeComponentEngine(text, bench::ComponentExecutor::linear));
        } else
            notes.push_back("component: not built in (the regexp or binding target is missing)");
    } catch (const std::exception& error) {
        notes.push_back(std::string("component: could not start: ") + error.what());
    }
    engines.push_back(bench::makePcre2Engine(text));
    if (options.withStandard)
        engines.push_back(bench::makeStandardEngine(text));
    engines.push_back(bench::makeBoostEngine(text));
    engines.push_back(bench::makeRe2Engine(text));
    engines.push_back(bench::makeHyperscanEngine(text));
    return engines;
}

// Runs each supported case once per engine: the warm-up, and the figures they must agree on.
void runOnce(EngineList& engines, const bench::BenchCase& benchCase, bench::CaseResult& result) {
    for (const auto& engine : engines) {
        if (!engine->supports(benchCase))
            continue;
        std::cerr << "checking " << benchCase.name << " with " << engine->name() << '\n';
        try {
            // The right side of an assignment is evaluated first, so an engine that throws gets no
            // entry in values, only one in failures.
            result.values[engine->name()] = engine->run(benchCase);
        } catch (const std::exception& error) {
            result.failures[engine->name()] = error.what();
        }
    }
}

// The lambda keeps references to the engine and the case, and runs only when main starts the
// benchmarks, so both must stay alive and in place until then. One iteration per repetition makes
// each repetition a single run: 5 repetitions give 5 timed runs, of which only the aggregates are
// reported.
void registerTiming(const std::string& name, bench::Engine& engine,
                    const bench::BenchCase& benchCase, int repetitions) {
    benchmark::RegisterBenchmark(name.c_str(),
                                 [&engine, &benchCase](benchmark::State& state) {
                                     for (auto _ : state) {
                                         try {
                                             benchmark::DoNotOptimize(engine.run(benchCase));
                                         } catch (const std::exception& error) {
                                             // SkipWithError does not leave the loop by itself, so
                                             // the break has to follow it.
                                             state.SkipWithError(error.what());
                                             break;
                                         }
                                     }
                                 })
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

// The key that ties a registered benchmark to its median: main registers and looks up under the
// same string, such as "1,000,000 matches/component".
std::string timingName(const std::string& caseName, const std::string& engineName) {
    return caseName + "/" + engineName;
}

// The floor, timed per case among that case's engines, so that it meets the same load. A run
// takes about a millisecond, so a moment's load on the shared machine moves it much more than
// an engine's run; the median of more runs holds it still.
constexpr int textReadRunsPerRepetition = 5;

// The lambda copies the view, not the characters, so the text must outlive the benchmark run. With
// the default 5 repetitions the text is read 25 times.
void registerTextRead(const std::string& caseName, std::u16string_view text, int repetitions) {
    benchmark::RegisterBenchmark(timingName(caseName, bench::textReadName).c_str(),
                                 [text](benchmark::State& state) {
                                     for (auto _ : state)
                                         benchmark::DoNotOptimize(bench::readOnce(text));
                                 })
        ->Iterations(1)
        ->Repetitions(repetitions * textReadRunsPerRepetition)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

}  // namespace

// Works in a fixed order: make the texts and engines, run each case once to check it, register the
// timings, run them all, then run V8 and the memory probes and print. Timings are only registered
// in the first half, so what they refer to must last until RunSpecifiedBenchmarks returns.
int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options))
        return 0;
    // Comes before any text is generated, so a probe process does not carry the benchmark's own
    // texts and engines in its memory.
    if (!options.memoryProbe.empty())
        return bench::runMemoryProbe(options.memoryProbe, bench::millionMatches);
    // parseOptions has already removed this program's options, so what is left is either a Google
    // Benchmark flag or an error.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    bench::Report report;
    report.loads.emplace_back("at the start", bench::loadAverages());
    report.repetitions = options.repetitions;
    report.textReadRunsPerRepetition = textReadRunsPerRepetition;
    const std::u16string text = bench::generateMixedText(options.textBytes, bench::mixedTextSeed);
    report.textUnits = static_cast<std::int64_t>(text.size());
    report.textUtf8Bytes = static_cast<std::int64_t>(bench::toUtf8Size(text));

    std::vector<bench::BenchCase> cases;
    // An empty filter is found at position 0 of any name, so without --case every case is taken.
    for (const bench::BenchCase& benchCase : bench::benchCases())
        if (benchCase.name.find(options.caseFilter) != std::string::npos)
            cases.push_back(benchCase);
    // Each text the chosen cases run over, made once, with the engines that hold a copy of it.
    std::map<bench::TextKind, std::u16string> caseTexts;
    // A std::map leaves its elements in place as others are added, so references to earlier texts
    // and engine lists stay valid.
    std::map<bench::TextKind, EngineList> enginesByText;
    // Cases that share a kind of text share one copy and one list of engines; only the first of
    // them builds these.
    for (const bench::BenchCase& benchCase : cases)
        if (caseTexts.count(benchCase.text) == 0) {
            const std::u16string& caseText =
                caseTexts.emplace(benchCase.text, bench::makeCaseText(benchCase.text, text))
                    .first->second;
            enginesByText.emplace(benchCase.text, makeEngines(caseText, options, report.notes));
            report.texts.emplace_back(benchCase.text, bench::describeText(benchCase.text));
        }
    // cases must not grow from here on: the results and the registered timings point to its
    // elements, which a reallocation would move.
    for (const bench::BenchCase& benchCase : cases) {
        bench::CaseResult& result = report.cases.emplace_back();
        result.benchCase = &benchCase;
        result.route = bench::componentRoute(benchCase);
        EngineList& engines = enginesByText.at(benchCase.text);
        // Has to come before the registration below, which leaves out the engines that failed
        // here. It also serves as their warm-up.
        runOnce(engines, benchCase, result);
        registerTextRead(benchCase.name, caseTexts.at(benchCase.text), options.repetitions);
        for (const auto& engine : engines)
            if (engine->supports(benchCase) && result.failures.count(engine->name()) == 0)
                registerTiming(timingName(benchCase.name, engine->name()), *engine, benchCase,
                               options.repetitions);
    }

    // Declared at this level, like the engines below, so that it is still there when the
    // benchmarks run.
    const std::u16string numbers =
        bench::generateNumberList(bench::millionMatches, bench::numberListSeed);
    report.million.textUnits = static_cast<std::int64_t>(numbers.size());
    EngineList millionEngines;
    // The component goes in first when it is available; the Execute-alone timing below relies on
    // finding it at the front.
    if (auto component = bench::makeComponentEngine(numbers))
        millionEngines.push_back(std::move(component));
    millionEngines.push_back(bench::makePcre2Engine(numbers));
    // Taken from the full list, not the filtered one, so --case does not change which search this
    // section times.
    const bench::BenchCase& digits = bench::benchCases().front();
    // The same search with only Execute and Count: the collection makes its match objects
    // when Item asks, so this is what Execute itself costs.
    bench::BenchCase digitsExecuteOnly = digits;
    // The changed copy lives outside the block below because its timing keeps a reference to it.
    digitsExecuteOnly.operation = bench::Operation::countMatches;
    {
        // Needed only to decide what to register. The values are copied into the report and the
        // failures become notes, as MillionResult has no place for them.
        bench::CaseResult millionCheck;
        runOnce(millionEngines, digits, millionCheck);
        report.million.values = millionCheck.values;
        for (const auto& [engine, failure] : millionCheck.failures)
            report.notes.push_back("1,000,000 matches: " + engine + " failed: " + failure);
        for (const auto& engine : millionEngines)
            if (millionCheck.failures.count(engine->name()) == 0)
                registerTiming(timingName("1,000,000 matches", engine->name()), *engine, digits,
                               options.repetitions);
        // Without the component the front engine is PCRE2, so the name is checked as well as the
        // absence of a failure.
        if (millionCheck.failures.count(bench::componentName) == 0 &&
            millionEngines.front()->name() == bench::componentName)
            registerTiming(timingName("1,000,000 matches, Execute alone", bench::componentName),
                           *millionEngines.front(), digitsExecuteOnly, options.repetitions);
    }

    bench::TimingCollector collector;
    // Runs what was registered above and fills the collector; the medians exist only after this
    // call.
    benchmark::RunSpecifiedBenchmarks(&collector);
    for (bench::CaseResult& result : report.cases) {
        // A benchmark that failed or was left out by --benchmark_filter has no median, so its
        // engine stays absent from medianMs instead of showing 0.
        for (const auto& engine : enginesByText.at(result.benchCase->text))
            if (const auto found =
                    collector.medians().find(timingName(result.benchCase->name, engine->name()));
                found != collector.medians().end())
                result.medianMs[engine->name()] = found->second;
        if (const auto found =
                collector.medians().find(timingName(result.benchCase->name, bench::textReadName));
            found != collector.medians().end())
            result.textReadMs = found->second;
    }
    // Failures while timing become notes under the full benchmark name, whereas those of the first
    // check are kept in the case's own result.
    for (const auto& [name, failure] : collector.failures())
        report.notes.push_back(name + " failed while timed: " + failure);
    if (const auto found =
            collector.medians().find(timingName("1,000,000 matches", bench::componentName));
        found != collector.medians().end())
        report.million.componentMs = found->second;
    if (const auto found = collector.medians().find(
            timingName("1,000,000 matches, Execute alone", bench::componentName));
        found != collector.medians().end())
        report.million.componentExecuteMs = found->second;
    if (const auto found =
            collector.medians().find(timingName("1,000,000 matches", bench::pcre2Name));
        found != collector.medians().end())
        report.million.pcre2Ms = found->second;

    report.loads.emplace_back("before the V8 peer", bench::loadAverages());
    std::cerr << "running the V8 peer\n";
    // These are views into caseTexts, not copies, so caseTexts must outlive the V8 run.
    const std::map<bench::TextKind, std::u16string_view> v8Texts(caseTexts.begin(),
                                                                 caseTexts.end());
    // One warm-up matches the single checking run the other engines had, and the repetitions are
    // the same as theirs.
    const bench::V8Report v8 = bench::runV8Peer(v8Texts, cases, 1, options.repetitions);
    if (!v8.failure.empty())
        report.notes.push_back("V8: " + v8.failure);
    // Results are joined by case name. If V8 failed as a whole its timings are empty, so the cases
    // get no V8 entry and the note above is the only trace.
    for (bench::CaseResult& result : report.cases)
        if (const auto found = v8.timings.find(result.benchCase->name); found != v8.timings.end()) {
            // A failed case still carries a value and a median of 0; skipping them keeps those
            // zeros out of the table and the comparison of match counts.
            if (!found->second.failure.empty()) {
                result.failures[bench::v8Name] = found->second.failure;
                continue;
            }
            result.values[bench::v8Name] = found->second.value;
            result.medianMs[bench::v8Name] = found->second.medianMs;
        }

    std::cerr << "measuring peak memory\n";
    // The link means a different file in each process that reads it, so it is resolved here to the
    // path of this program before being passed on.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    report.million.componentMemory = bench::probeMemory(self, "component");
    report.million.pcre2Memory = bench::probeMemory(self, "pcre2");
    // Waits for the V8 run because it takes the version found there, which is empty if Node.js
    // gave no results.
    report.machine = bench::describeMachine(v8.version);
    report.loads.emplace_back("at the end", bench::loadAverages());

    std::cout << bench::renderPlain(report);
    // The console report is already printed, so a path that cannot be written costs only the
    // document and sets the exit code to 1.
    if (!options.documentPath.empty()) {
        std::ofstream document(options.documentPath);
        document << bench::renderMarkdown(report);
        if (!document) {
            std::cerr << "could not write " << options.documentPath << '\n';
            return 1;
        }
        std::cerr << "wrote " << options.documentPath << '\n';
    }
    return 0;
}
