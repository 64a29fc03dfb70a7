// Peak memory of one run of an engine over the million-number text, measured in a child
// process of its own so that nothing measured before can hide the peak. The parent starts
// the benchmark again with --memory-probe ENGINE; the child prints one JSON line.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

struct MemoryFigures {
    std::int64_t textBytes = 0;        // the searched text as UTF-16
    std::int64_t baselineBytes = 0;    // resident size just before the run
    std::int64_t peakGrowthBytes = 0;  // highest resident size during the run, less the baseline
    std::int64_t matches = 0;
    std::string method;   // how the peak was read
    std::string failure;  // empty when the figures are good
};

// The child's side: measures `engine` ("component" or "pcre2"), prints the JSON, returns the
// exit code.
int runMemoryProbe(const std::string& engine, std::size_t matchCount);

// The parent's side: runs `program` --memory-probe `engine` and reads its answer.
[[nodiscard]] MemoryFigures probeMemory(const std::string& program, const std::string& engine);

}  // namespace bench
