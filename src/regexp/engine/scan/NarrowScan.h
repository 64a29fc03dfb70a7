// The narrow forms behind the scans of Scan.h, which choose among them: eight units at a time
// with SSE2 where the compiler targets it (a unit at a time otherwise), and the same scans a unit
// at a time, which every faster form must answer alike and falls back to near a text's end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "regexp/engine/scan/Ranges.h"

namespace regexp::engine::scan {

namespace narrow {
[[nodiscard]] std::size_t findInRanges(const char16_t* text, std::size_t from, std::size_t length,
                                       const Ranges& ranges) noexcept;
[[nodiscard]] std::size_t findLiteral(const char16_t* text, std::size_t from, std::size_t length,
                                      const std::vector<Variants>& literal) noexcept;
[[nodiscard]] std::size_t findLiteralBetween(const char16_t* text, std::size_t from,
                                             std::size_t length,
                                             const std::vector<Variants>& literal,
                                             const Ranges* previous, const Ranges* next) noexcept;
}  // namespace narrow

namespace plain {
[[nodiscard]] std::size_t findInRanges(const char16_t* text, std::size_t from, std::size_t length,
                                       const Ranges& ranges) noexcept;
[[nodiscard]] std::size_t findLiteral(const char16_t* text, std::size_t from, std::size_t length,
                                      const std::vector<Variants>& literal) noexcept;
[[nodiscard]] std::size_t findLiteralBetween(const char16_t* text, std::size_t from,
                                             std::size_t length,
                                             const std::vector<Variants>& literal,
                                             const Ranges* previous, const Ranges* next) noexcept;
// Whether `literal` occurs at `at` between a unit of `previous` and one of `next` (null: any).
[[nodiscard]] bool fitsBetween(const char16_t* text, std::size_t at, std::size_t length,
                               const std::vector<Variants>& literal, const Ranges* previous,
                               const Ranges* next) noexcept;
// The bits of outsideRanges64 and outsideRangesShort (Scan.h) for the `count` units from text.
[[nodiscard]] std::uint64_t outsideRanges(const char16_t* text, std::size_t count,
                                          const Ranges& ranges) noexcept;
}  // namespace plain

}  // namespace regexp::engine::scan
