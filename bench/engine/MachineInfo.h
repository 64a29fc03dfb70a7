// What the figures were measured on: the processor, the cores, the compiler and the versions
// of the libraries compared, for the head of the report.
#pragma once

#include <string>
#include <vector>

namespace bench {

// Lines of "what: value", ready to print. `v8Version` comes from the V8 peer's own answer.
[[nodiscard]] std::vector<std::string> describeMachine(const std::string& v8Version);

}  // namespace bench
