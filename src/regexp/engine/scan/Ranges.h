// What the scans (Scan.h) look for: the few units one position of a literal accepts, and a set
// of units small enough to test as a handful of inclusive ranges. Plain values, copied by the
// callers that build them.
#pragma once

#include <array>
#include <cstddef>

namespace regexp::engine::scan {

// The units one position of a literal accepts (its case variants, for instance).
struct Variants {
    static constexpr std::size_t capacity = 4;
    std::array<char16_t, capacity> units{};
    std::size_t count = 0;
    [[nodiscard]] bool contains(char16_t unit) const noexcept {
        for (std::size_t i = 0; i < count; ++i)
            if (units[i] == unit)
                return true;
        return false;
    }
};

// A set of code units as a handful of inclusive ranges.
struct Ranges {
    static constexpr std::size_t capacity = 6;
    // The most ranges the sixteen-unit scans test in one pass: a set of more goes eight units at
    // a time, and the run marks of more go a unit at a time, so callers that only gain from the
    // wide scans build no set of more.
    static constexpr std::size_t wideCapacity = 4;
    std::array<char16_t, capacity> first{};
    std::array<char16_t, capacity> last{};
    std::size_t count = 0;
    [[nodiscard]] bool contains(char16_t unit) const noexcept {
        for (std::size_t i = 0; i < count; ++i)
            if (unit >= first[i] && unit <= last[i])
                return true;
        return false;
    }
};

// A scan for the first index in [from, length) whose unit is in `ranges`, or `length`: one of
// the forms findInRanges chooses among, chosen once for a set its caller scans for again and
// again (Scan.h).
using RangesScan = std::size_t (*)(const char16_t* text, std::size_t from, std::size_t length,
                                   const Ranges& ranges) noexcept;

}  // namespace regexp::engine::scan
