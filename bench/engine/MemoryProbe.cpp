/*
 * Measures how far one engine run raises the resident memory of a process, with both sides of the
 * exchange in one place. The parent side starts the program again through a shell pipe, collects
 * its standard output and turns the JSON into figures. The child side builds the text and the
 * engine, notes the resident size, runs one case and prints the JSON. Failures travel as text: the
 * child sends a "failure" key, and the parent puts it, or its own reason, into the failure field.
 * The key names must therefore stay the same on both sides.
 */
#include "MemoryProbe.h"

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "BenchCase.h"
#include "Corpus.h"
#include "Engine.h"

namespace bench {

namespace {

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"); -1 when it cannot be read.
std::int64_t statusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The colon makes the whole field name match, not just its beginning. The kernel gives
        // kibibytes: for "VmRSS:   1234 kB", stoll skips the blanks, stops at the unit and yields
        // 1234, so the result is 1263616.
        if (line.rfind(field + ":", 0) == 0)
            return std::stoll(line.substr(field.size() + 1)) * 1024;
    }
    return -1;
}

// Linux lets a process set its high-water mark back to its current resident size.
bool resetPeak() {
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
    // Writing happens at the flush, so a refusal by the kernel shows in the stream state only
    // after it.
    clearRefs.flush();
    return clearRefs.good();
}

struct PipeClose {
    void operator()(std::FILE* pipe) const { pclose(pipe); }
};

}  // namespace

int runMemoryProbe(const std::string& engineName, std::size_t matchCount) {
    nlohmann::json answer;
    try {
        std::unique_ptr<Engine> engine;
        // The generator's text lives only in this block. It must be gone before the baseline is
        // read, or its size would be counted there beside the engine's own copy.
        std::int64_t textBytes = 0;
        {
            const std::u16string text = generateNumberList(matchCount, numberListSeed);
            textBytes = static_cast<std::int64_t>(text.size() * sizeof(char16_t));
            // Any name other than "component" selects PCRE2.
            engine = engineName == "component" ? makeComponentEngine(text) : makePcre2Engine(text);
        }
        if (!engine)
            throw std::runtime_error("the engine is not built in");
        // Gives back what making the text took, so that the baseline holds the engine's copy
        // of the text and not the generator's leftovers.
        malloc_trim(0);
        // The order matters: trim, reset the peak, read the baseline, run, read the peak. Work
        // added between these steps would be charged to the engine.
        const bool reset = resetPeak();
        const std::int64_t baseline = statusBytes("VmRSS");
        // The first case in the list is the one measured, so reordering the list changes what this
        // figure means.
        const std::int64_t matches = engine->run(benchCases().front());
        std::int64_t peak = statusBytes("VmHWM");
        std::string method = "VmHWM after a reset through /proc/self/clear_refs";
        if (!reset) {
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            // Linux gives ru_maxrss in kibibytes. It covers the whole life of the process, so this
            // peak can include the making of the text; the method string tells the reader which
            // way was used.
            peak = usage.ru_maxrss * 1024;
            method = "getrusage maxrss (the reset of VmHWM failed)";
        }
        answer = {{"textBytes", textBytes},
                  {"baselineBytes", baseline},
                  {"peakGrowthBytes", peak - baseline},
                  {"matches", matches},
                  {"method", method}};
    } catch (const std::exception& error) {
        answer = {{"failure", error.what()}};
    }
    // The parent parses all of standard output as one JSON value, so the child must print nothing
    // else there.
    std::cout << answer.dump() << '\n';
    return 0;
}

MemoryFigures probeMemory(const std::string& program, const std::string& engine) {
    MemoryFigures figures;
    const std::string command = "'" + program + "' --memory-probe " + engine;
    std::string output;
    {
        // Leaving the block runs pclose, which waits for the child to end.
        const std::unique_ptr<std::FILE, PipeClose> pipe(popen(command.c_str(), "r"));
        if (!pipe) {
            figures.failure = "could not start the probe";
            return figures;
        }
        char buffer[1024];
        for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
            output.append(buffer, read);
    }
    // With exceptions turned off, bad or empty output gives a discarded value, which becomes a
    // failure text below.
    const nlohmann::json answer = nlohmann::json::parse(output, nullptr, false);
    if (answer.is_discarded()) {
        figures.failure = "the probe gave no answer";
    } else if (answer.contains("failure")) {
        figures.failure = answer["failure"].get<std::string>();
    } else {
        figures.textBytes = answer["textBytes"].get<std::int64_t>();
        figures.baselineBytes = answer["baselineBytes"].get<std::int64_t>();
        figures.peakGrowthBytes = answer["peakGrowthBytes"].get<std::int64_t>();
        figures.matches = answer["matches"].get<std::int64_t>();
        figures.method = answer["method"].get<std::string>();
    }
    return figures;
}

}  // namespace bench
