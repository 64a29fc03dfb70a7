// The results of one benchmark run and their write-up: the table of times and ratios per
// case, the agreement of match counts, the million-match section with its memory figures,
// and the goals checked against them. The same report prints to the console and, as
// Markdown, to docs/benchmarks.md.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BenchCase.h"
#include "MemoryProbe.h"

namespace bench {

// Engine names as the columns show them.
inline constexpr const char* componentName = "component";
// The component with every pattern on one of our executors (EngineOptions).
inline constexpr const char* backtrackingName = "component, our backtracking";
inline constexpr const char* linearName = "component, linear-time";
inline constexpr const char* pcre2Name = "PCRE2 JIT";
inline constexpr const char* v8Name = "V8";
inline constexpr const char* standardName = "std::regex";
inline constexpr const char* boostName = "Boost.Regex";
inline constexpr const char* re2Name = "RE2";
inline constexpr const char* hyperscanName = "Hyperscan";
// Not an engine: the time to read the text once, the floor no search can go below.
inline constexpr const char* textReadName = "text read once";

struct CaseResult {
    const BenchCase* benchCase = nullptr;
    std::string route;  // where the component's routing sends the pattern; empty: unknown
    std::map<std::string, double> medianMs;       // by engine; absent: not measured
    std::map<std::string, std::int64_t> values;   // the agreement figure by engine
    std::map<std::string, std::string> failures;  // by engine
    std::optional<double> textReadMs;             // the floor: the text read once
};

struct MillionResult {
    std::int64_t textUnits = 0;
    std::optional<double> componentMs;         // Execute, Count and every Item's Value
    std::optional<double> componentExecuteMs;  // Execute and Count only
    std::optional<double> pcre2Ms;
    std::map<std::string, std::int64_t> values;  // by engine
    MemoryFigures componentMemory;
    MemoryFigures pcre2Memory;
};

struct Report {
    std::vector<std::string> machine;
    std::int64_t textUnits = 0;
    std::int64_t textUtf8Bytes = 0;
    int repetitions = 0;
    int textReadRunsPerRepetition = 1;  // the floor's runs for each run of an engine
    std::vector<CaseResult> cases;
    std::vector<std::pair<TextKind, std::string>> texts;  // each text the cases ran over, described
    MillionResult million;
    std::vector<std::string> notes;  // problems met during the run
    // The machine's load averages (MachineInfo.h) at moments of the run, by moment.
    std::vector<std::pair<std::string, std::string>> loads;
};

[[nodiscard]] std::string renderPlain(const Report& report);
[[nodiscard]] std::string renderMarkdown(const Report& report);

}  // namespace bench
