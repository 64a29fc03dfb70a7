// The sixteen-unit forms behind the scans of Scan.h, which call them only where available()
// and only for what they take: sets of one to Ranges::wideCapacity ranges. They need a processor
// with 256-bit integer vectors, chosen at run time; elsewhere they answer a unit at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "regexp/engine/scan/Ranges.h"

namespace regexp::engine::scan::wide {

// Whether this processor has the wide vectors: found once before main (false until then, which
// would only make an earlier scan narrow), a plain flag so that asking costs the scans nothing.
extern const bool processorHasWideVectors;

// Whether the forms below can run on this processor.
[[nodiscard]] inline bool available() noexcept {
    return processorHasWideVectors;
}

[[nodiscard]] std::size_t findLiteral(const char16_t* text, std::size_t from, std::size_t length,
                                      const std::vector<Variants>& literal) noexcept;

[[nodiscard]] std::size_t findInRanges(const char16_t* text, std::size_t from, std::size_t length,
                                       const Ranges& ranges) noexcept;
// The form findInRanges runs for `ranges`.
[[nodiscard]] RangesScan scanFor(const Ranges& ranges) noexcept;

// The blocks of a scan for a literal between neighbours: from `from` (at least 1) on, the first
// position q whose literal's first and last units fit and whose units at q - 1 and just after
// the literal are in `previous` and `next` (null: anything), and where the whole literal occurs;
// or, when there is none, where the blocks stop near the end, for a unit-at-a-time scan to go on
// from.
[[nodiscard]] std::size_t findLiteralBetweenBlocks(const char16_t* text, std::size_t from,
                                                   std::size_t length,
                                                   const std::vector<Variants>& literal,
                                                   const Ranges* previous,
                                                   const Ranges* next) noexcept;

[[nodiscard]] std::uint64_t outsideRanges64(const char16_t* text, const Ranges& ranges) noexcept;
[[nodiscard]] std::uint64_t outsideRangesShort(const char16_t* text, std::size_t count,
                                               const Ranges& ranges) noexcept;

}  // namespace regexp::engine::scan::wide
