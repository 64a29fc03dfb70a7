// The work one operation (an Execute, Test or Replace with all its searches) may spend in the
// backtracking executors, counted in steps, never timed: the same pattern and text spend the
// same steps on any machine under any load. The operation makes one Budget and passes it down
// to every search; tests make it small.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace regexp::engine {

class Budget {
  public:
    explicit constexpr Budget(std::uint64_t steps) noexcept : remaining_(steps) {}

    // The budget an operation over a subject of `length` code units gets: a fixed allowance
    // plus a number of steps per code unit, so that work linear in the text always completes.
    // Where running out only moves the search on to the linear-time executor, spending it
    // changes the cost, never the answer, so the allowance is smaller, and grows with the text
    // up to its full size: a runaway over a short text, which the linear-time executor answers
    // at once, hands over as soon.
    [[nodiscard]] static constexpr Budget forText(std::size_t length,
                                                  bool linearExecutorTakesOver) noexcept {
        const auto units = static_cast<std::uint64_t>(length);
        if (linearExecutorTakesOver)
            return Budget(allowanceBeforeTakeOver(units) + stepsPerUnitBeforeTakeOver * units);
        const std::uint64_t counted = units < squaredUnitsUpTo ? units : squaredUnitsUpTo;
        const std::uint64_t grown =
            fixedSteps + stepsPerUnit * counted + stepsPerUnitSquared * counted * counted;
        return Budget(grown < mostSteps ? grown : mostSteps);
    }

    // Takes `steps` from the budget; false (and the budget empty) when it held fewer.
    [[nodiscard]] bool spend(std::uint64_t steps) noexcept {
        if (steps > remaining_) {
            remaining_ = 0;
            return false;
        }
        remaining_ -= steps;
        return true;
    }
    [[nodiscard]] std::uint64_t remaining() const noexcept { return remaining_; }
    [[nodiscard]] bool exhausted() const noexcept { return remaining_ == 0; }

    // About a quarter of a second of backtracking, whatever the text: as long as an exponential
    // search over a short text takes in other ECMAScript engines before they answer.
    static constexpr std::uint64_t fixedSteps = 50'000'000;
    // A few milliseconds at most, reached over some 16,000 units, and a few steps per unit: a
    // runaway that has a linear-time way out takes it soon, also over long texts.
    static constexpr std::uint64_t fixedStepsBeforeTakeOver = 4'000'000;
    static constexpr std::uint64_t leastStepsBeforeTakeOver = 1'000;
    static constexpr std::uint64_t allowanceStepsPerUnit = 256;
    static constexpr std::uint64_t stepsPerUnitBeforeTakeOver = 16;
    static constexpr std::uint64_t stepsPerUnit = 256;
    // Without a linear-time way, a search whose work is quadratic in its text (a lazy scan for a
    // backreference's text from each place its group may end) is no runaway: it gets steps per
    // unit squared, as many as other engines spend on it in seconds, up to about a minute of
    // backtracking. An exponential one over a short text still stops within the fixed allowance.
    static constexpr std::uint64_t stepsPerUnitSquared = 8;
    static constexpr std::uint64_t mostSteps = 40'000'000'000;
    static constexpr std::uint64_t squaredUnitsUpTo = 1u << 20;  // beyond: mostSteps anyway

  private:
    [[nodiscard]] static constexpr std::uint64_t allowanceBeforeTakeOver(
        std::uint64_t units) noexcept {
        // Compared before multiplying, so that no length overflows.
        if (units >= fixedStepsBeforeTakeOver / allowanceStepsPerUnit)
            return fixedStepsBeforeTakeOver;
        return std::min(fixedStepsBeforeTakeOver,
                        leastStepsBeforeTakeOver + allowanceStepsPerUnit * units);
    }

    std::uint64_t remaining_;
};

}  // namespace regexp::engine
