// One regular-expression engine under measurement. An engine keeps its own copy of the text in
// the form it reads, and runs a case from scratch each time: compile the pattern, find every
// match (or replace) and touch each result, so the timings of all engines cover the same work.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "BenchCase.h"

namespace bench {

class Engine {
  public:
    virtual ~Engine() = default;

    [[nodiscard]] virtual std::string name() const = 0;
    // Whether the engine can run the case with the same meaning; if not, the table shows n/a.
    [[nodiscard]] virtual bool supports(const BenchCase& benchCase) const = 0;
    // Runs the case once over the engine's text. Returns the figure all engines must agree on:
    // the number of matches, or for a replace the length of the result in UTF-16 code units.
    // Throws std::runtime_error when the engine fails.
    [[nodiscard]] virtual std::int64_t run(const BenchCase& benchCase) = 0;
};

[[nodiscard]] std::unique_ptr<Engine> makePcre2Engine(std::u16string_view text);
[[nodiscard]] std::unique_ptr<Engine> makeStandardEngine(std::u16string_view text);
[[nodiscard]] std::unique_ptr<Engine> makeBoostEngine(std::u16string_view text);
[[nodiscard]] std::unique_ptr<Engine> makeRe2Engine(std::u16string_view text);
[[nodiscard]] std::unique_ptr<Engine> makeHyperscanEngine(std::u16string_view text);
// Which of the component's executors a component engine runs every pattern on.
enum class ComponentExecutor {
    asRouted,      // as the program uses it: PCRE2 or our program, as the routing decides
    backtracking,  // our program's backtracking executor, for every pattern
    linear,        // the linear-time executor, for every pattern it can run (else n/a)
};

// Null when the benchmark was built without the component.
[[nodiscard]] std::unique_ptr<Engine> makeComponentEngine(
    std::u16string_view text, ComponentExecutor executor = ComponentExecutor::asRouted);

// Where the component's routing sends the case's pattern: "PCRE2" or "program"; empty when
// the component is not built in or the pattern does not parse.
[[nodiscard]] std::string componentRoute(const BenchCase& benchCase);

}  // namespace bench
