// runaway-bench --advisories: every advisory case at each of its sizes, once on the component
// through the binding and once on V8 (Node.js in a child process, each run stopped at
// v8TimeLimitSeconds), printed side by side with whether the component refused where V8
// answered.
#pragma once

#include <string>

namespace runaway {

inline constexpr int v8TimeLimitSeconds = 10;

// Runs the cases whose name holds `filter` (all when empty) and prints the table. Returns the
// process's exit status: 0, or 1 when V8 could not be run.
[[nodiscard]] int runAdvisories(const std::string& filter);

}  // namespace runaway
