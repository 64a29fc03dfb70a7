// What the figures were measured on: the processor, the cores, the compiler and the versions
// of the libraries compared, for the head of the report, and how busy the machine was.
#pragma once

#include <string>
#include <vector>

namespace bench {

// Lines of "what: value", ready to print. `v8Version` comes from the V8 peer's own answer.
[[nodiscard]] std::vector<std::string> describeMachine(const std::string& v8Version);

// The 1-, 5- and 15-minute load averages as /proc/loadavg gives them ("9.78 7.54 7.05"): other
// work on a shared machine moves every figure, so the report says how busy it was.
[[nodiscard]] std::string loadAverages();

}  // namespace bench
