/*
 * Times the cases' patterns in Node.js through a child process. It writes each text as a UTF-8
 * file, passes the file paths, patterns, flags and operations over as one JSON configuration, and
 * turns the JSON answer into timings by case name. A run that fails as a whole gives a report with
 * only its failure set; a case that fails alone keeps the failure in its own timing.
 */
#include "V8Peer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "NodeRun.h"
#include "TextForms.h"

namespace bench {

namespace {

std::string flagsOf(const BenchCase& benchCase) {
    return std::string("g") + (benchCase.ignoreCase ? "i" : "") + (benchCase.multiline ? "m" : "");
}

std::string operationOf(const BenchCase& benchCase) {
    switch (benchCase.operation) {
        case Operation::listMatches:
        case Operation::countMatches:  // text.match builds every match either way
            return "listMatches";
        case Operation::listGroups:
            return "listGroups";
        case Operation::replace:
            return "replace";
    }
    return {};
}

// Takes a copy because it sorts; values must not be empty. An even count averages the middle two:
// 4, 1, 3, 2 sorts to 1, 2, 3, 4 and gives 2.5.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

V8Report runV8Peer(const std::map<TextKind, std::u16string_view>& texts,
                   const std::vector<BenchCase>& cases, int warmups, int repetitions) {
    V8Report report;
    const NodeRun node("regexp-bench");
    const auto textFileOf = [&](TextKind kind) {
        return node.directory() / ("text-" + std::to_string(static_cast<int>(kind)) + ".txt");
    };
    // The temporary stream closes at the end of its statement, so each file is complete before
    // Node.js starts.
    for (const auto& [kind, text] : texts)
        std::ofstream(textFileOf(kind), std::ios::binary) << toUtf8(text);

    nlohmann::json config{{"warmups", warmups},
                          {"repetitions", repetitions},
                          {"timeoutMs", v8TimeoutSeconds * 1000},
                          {"cases", nlohmann::json::array()}};
    for (const BenchCase& benchCase : cases)
        config["cases"].push_back({{"name", benchCase.name},
                                   {"textFile", textFileOf(benchCase.text).string()},
                                   {"pattern", toUtf8(benchCase.pattern)},
                                   {"flags", flagsOf(benchCase)},
                                   {"operation", operationOf(benchCase)},
                                   {"replacement", toUtf8(benchCase.replacement)}});
    std::string output;
    try {
        output = node.run(REGEXP_BENCH_NODE, REGEXP_BENCH_V8_SCRIPT, config);
    } catch (const std::runtime_error& error) {
        report.failure = error.what();
        return report;
    }
    // With exceptions turned off, malformed output comes back as a discarded value and becomes a
    // failure instead of a throw.
    const nlohmann::json answer = nlohmann::json::parse(output, nullptr, false);
    if (answer.is_discarded() || !answer.contains("results")) {
        report.failure = "Node.js gave no results";
        return report;
    }
    report.version = "Node.js " + answer.value("node", std::string()) + ", V8 " +
                     answer.value("v8", std::string());
    for (const auto& result : answer["results"]) {
        // The lookup adds the case's entry even when it failed; its value and median then stay 0.
        V8Timing& timing = report.timings[result["name"].get<std::string>()];
        if (result.contains("failure")) {
            timing.failure = result["failure"].get<std::string>();
            continue;
        }
        timing.value = result["value"].get<std::int64_t>();
        timing.medianMs = median(result["timesMs"].get<std::vector<double>>());
    }
    return report;
}

}  // namespace bench
