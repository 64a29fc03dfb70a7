// The V8 peer: runs v8-bench.js under Node.js as a child process over a UTF-8 copy of the text
// and reads back its JSON. Node.js compiles and warms up on its own, so its figures come
// from its own clock, as medians of the same number of runs as the C++ engines.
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
};

struct V8Report {
    std::string version;  // "Node.js v20.x, V8 11.x"; empty when Node.js did not run
    std::string failure;  // why there are no figures; empty when there are
    std::map<std::string, V8Timing> timings;  // by case name
};

[[nodiscard]] V8Report runV8Peer(std::u16string_view text, const std::vector<BenchCase>& cases,
                                 int warmups, int repetitions);

}  // namespace bench
