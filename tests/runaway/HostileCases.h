// The table of hostile cases: patterns and texts built to make a backtracking engine run away,
// patterns too deep, too large or repeated too often, and texts of many megabytes. Each case
// says what its operation must end with. The test (RunawayTest) asserts those outcomes and the
// benchmark (runaway-bench) times them; both read this one table.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "com/Bstr.h"

namespace runaway {

enum class Operation {
    execute,  // Execute, then Count and every Item's Value read
    replace,  // Replace with the case's replacement
};

// What an operation that finished gave.
struct Completed {
    std::int64_t count = 0;       // Execute: the matches; Replace: code units of the result
    std::int64_t valueUnits = 0;  // Execute: code units of all match values; Replace: 0

    bool operator==(const Completed&) const = default;
};

struct HostileCase {
    std::string name;     // an identifier, used as the test's name
    std::string summary;  // the pattern and text in a few words, for the benchmark's table
    std::function<com::Bstr()> pattern;  // made on demand: one is a megabyte long
    std::string flags{};                 // any of "g", "i", "m"
    std::function<com::Bstr()> input;
    Operation operation = Operation::execute;
    std::u16string replacement{};  // for Operation::replace

    // The outcome expected: exactly one is set. Work is counted, never timed, so the outcome is
    // the same on any machine under any load.
    std::optional<Completed> result{};
    std::string failurePrefix{};  // the start of the failure's message (UTF-8)

    // Ten million matches read one by one: skipped where memory checking makes that crawl.
    bool slowWhenMemoryChecked = false;
};

// The whole table, in the order the benchmark prints it.
[[nodiscard]] const std::vector<HostileCase>& hostileCases();

}  // namespace runaway
