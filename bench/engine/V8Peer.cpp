/*
 * Hands the text and the cases to a Node.js script through files in a scratch directory and turns
 * the JSON it prints into timings by case name. The text goes in one file, and a configuration
 * file names it and lists the cases. The child is started through the shell, its output is
 * collected until it ends, and the raw times are reduced to medians here. A child that can't be
 * started or gives no usable JSON is reported in the failure field.
 */
#include "V8Peer.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "TextForms.h"

namespace bench {

namespace {

// The g flag is set for each case, since the operations work on all matches and not just the
// first.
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

// Quotes for the shell. A single quote can't be escaped inside single quotes, so it closes the
// string, adds an escaped quote and opens the string again: it's becomes 'it'\''s'.
std::string quoted(const std::string& argument) {
    std::string result = "'";
    for (const char character : argument)
        result += character == '\'' ? std::string("'\\''") : std::string(1, character);
    return result + "'";
}

// Takes a copy, so sorting leaves the caller's order alone. An even count averages the middle two:
// 4, 1, 3, 2 gives 2.5.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// pclose also waits for the child to end. Its exit status is not used; success is judged from the
// output.
struct PipeClose {
    void operator()(std::FILE* pipe) const { pclose(pipe); }
};

// Removes the scratch directory whichever way the run ends.
struct ScratchDirectory {
    std::filesystem::path path;
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

V8Report runV8Peer(std::u16string_view text, const std::vector<BenchCase>& cases, int warmups,
                   int repetitions) {
    V8Report report;
    // The process id keeps runs that go on at the same time in separate directories.
    const ScratchDirectory scratch{std::filesystem::temp_directory_path() /
                                   ("regexp-bench-" + std::to_string(getpid()))};
    std::filesystem::create_directories(scratch.path);
    const auto textFile = scratch.path / "text.txt";
    const auto configFile = scratch.path / "config.json";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the child opens it. The configuration file relies on the same.
    std::ofstream(textFile, std::ios::binary) << toUtf8(text);

    nlohmann::json config{{"textFile", textFile.string()},
                          {"warmups", warmups},
                          {"repetitions", repetitions},
                          {"cases", nlohmann::json::array()}};
    // The name comes back with each result and is the key that joins it to its case. toUtf8 leaves
    // no broken sequences, which matters because dump throws on invalid UTF-8.
    for (const BenchCase& benchCase : cases)
        config["cases"].push_back({{"name", benchCase.name},
                                   {"pattern", toUtf8(benchCase.pattern)},
                                   {"flags", flagsOf(benchCase)},
                                   {"operation", operationOf(benchCase)},
                                   {"replacement", toUtf8(benchCase.replacement)}});
    std::ofstream(configFile) << config.dump();

    const std::string command = quoted(REGEXP_BENCH_NODE) + " " + quoted(REGEXP_BENCH_V8_SCRIPT) +
                                " " + quoted(configFile.string());
    std::string output;
    {
        // popen succeeds when the shell starts, even if Node.js is missing; that case shows up
        // below as output that does not parse. The block closes the pipe before the output is read
        // as JSON.
        const std::unique_ptr<std::FILE, PipeClose> pipe(popen(command.c_str(), "r"));
        if (!pipe) {
            report.failure = "could not start " + std::string(REGEXP_BENCH_NODE);
            return report;
        }
        char buffer[4096];
        for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
            output.append(buffer, read);
    }
    // With exceptions turned off, a bad text gives a discarded value instead of a throw.
    const nlohmann::json answer = nlohmann::json::parse(output, nullptr, false);
    if (answer.is_discarded() || !answer.contains("results")) {
        report.failure = "Node.js gave no results";
        return report;
    }
    report.version = "Node.js " + answer.value("node", std::string()) + ", V8 " +
                     answer.value("v8", std::string());
    for (const auto& result : answer["results"])
        report.timings[result["name"].get<std::string>()] = {
            result["value"].get<std::int64_t>(),
            median(result["timesMs"].get<std::vector<double>>())};
    return report;
}

}  // namespace bench
