// Fast forward scans over 16-bit text for the start finder (StartFinder.h): the next unit in a
// few ranges, and the next occurrence of a literal whose units may each have a few variants
// (perhaps between units of given ranges).
// Sixteen units at a time where the processor has 256-bit vectors (WideScan.h), eight with SSE2
// where the compiler targets it, one at a time otherwise; all give the same answers. The scans own
// nothing: they read the caller's text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "regexp/engine/scan/WideScan.h"

namespace regexp::engine::scan {

// A set of code units small enough to test as a handful of inclusive ranges.
struct RangeSet {
    static constexpr std::size_t capacity = 6;
    std::array<char16_t, capacity> first{};
    std::array<char16_t, capacity> last{};
    std::size_t count = 0;
};

// The units one position of a literal accepts (its case variants, for instance): the wide
// scans' own, so that a literal goes to them as it is.
using Variants = wide::Variants;

// The first index in [from, length) whose unit is in `set`, or length when there is none.
[[nodiscard]] std::size_t findInRanges(const char16_t* text, std::size_t from, std::size_t length,
                                       const RangeSet& set) noexcept;

// The first index at or after `from` where `literal` (one Variants per unit, at least one unit)
// occurs in text[0, length), or `length` when it occurs nowhere there.
[[nodiscard]] std::size_t findLiteral(const char16_t* text, std::size_t from, std::size_t length,
                                      const std::vector<Variants>& literal) noexcept;

// The first index q at or after `from` where `literal` occurs in text[0, length) with the unit
// at q - 1 in `previous` and the one after the occurrence in `next`, or `length` when there is
// none. A null set asks nothing of its side (there may be no unit there at all).
[[nodiscard]] std::size_t findLiteralBetween(const char16_t* text, std::size_t from,
                                             std::size_t length,
                                             const std::vector<Variants>& literal,
                                             const RangeSet* previous,
                                             const RangeSet* next) noexcept;

// The same scans a unit at a time: what the fast ones must answer, and their fallback.
namespace plain {
[[nodiscard]] std::size_t findInRanges(const char16_t* text, std::size_t from, std::size_t length,
                                       const RangeSet& set) noexcept;
[[nodiscard]] std::size_t findLiteral(const char16_t* text, std::size_t from, std::size_t length,
                                      const std::vector<Variants>& literal) noexcept;
[[nodiscard]] std::size_t findLiteralBetween(const char16_t* text, std::size_t from,
                                             std::size_t length,
                                             const std::vector<Variants>& literal,
                                             const RangeSet* previous,
                                             const RangeSet* next) noexcept;
}  // namespace plain

}  // namespace regexp::engine::scan
