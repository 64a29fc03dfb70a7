// Developer switches for the whole process, for tools that test and measure the engine (the
// probe, the benchmarks): send every pattern to our program, or give the backtracking
// executors (almost) no budget so that every regular pattern moves on to the linear-time
// executor. The program itself never sets them. Read when a pattern is compiled and when an
// operation starts; set them before making RegExp objects.
#pragma once

#include <cstdint>
#include <optional>

namespace regexp {

struct EngineOptions {
    bool programOnly = false;  // never route to PCRE2
    // Steps every operation's backtracking budget holds instead of the one its text earns.
    std::optional<std::uint64_t> backtrackingBudget;
};

void setEngineOptions(const EngineOptions& options) noexcept;
[[nodiscard]] const EngineOptions& engineOptions() noexcept;

}  // namespace regexp
