// The V8 peer: runs v8-bench.js under Node.js as a child process over UTF-8 copies of the
// cases' texts and reads back its JSON. Node.js compiles and warms up on its own, so its figures
// come from its own clock, as medians of the same number of runs as the C++ engines. A run that
// passes the time limit stops the case, which then has a failure instead of figures.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "BenchCase.h"

namespace bench {

struct V8Timing {
    std::int64_t value = 0;  // the agreement figure, as Engine::run returns it
    double medianMs = 0;
    std::string failure;  // why the case has no figures ("timed out after 10 s"); empty if it has
};

// A run of V8 longer than this stops its case.
inline constexpr int v8TimeoutSeconds = 10;

struct V8Report {
    std::string version;  // "Node.js v20.x, V8 11.x"; empty when Node.js did not run
    std::string failure;  // why there are no figures; empty when there are
    std::map<std::string, V8Timing> timings;  // by case name
};

// `texts` holds the text of every kind the cases run over.
[[nodiscard]] V8Report runV8Peer(const std::map<TextKind, std::u16string_view>& texts,
                                 const std::vector<BenchCase>& cases, int warmups, int repetitions);

}  // namespace bench
