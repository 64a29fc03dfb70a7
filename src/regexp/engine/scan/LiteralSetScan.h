// A scan for the places where one of a few dozen literals may begin: each literal's first one
// to three units are reduced to the low and high nibbles of their low bytes, and a position is a
// candidate where, for each of those units, both nibbles lie in one bucket of literals (eight
// buckets, a bit each). Thirty-two positions a step with 256-bit vectors (two byte lookups per
// unit); a position at a time elsewhere. Candidates are only possible starts: the caller checks
// each one exactly. The masks are plain values the caller builds once and owns.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace regexp::engine::scan {

class LiteralSetScan {
  public:
    static constexpr std::size_t bucketCount = 8;
    static constexpr std::size_t maximumPrefix = 3;

    // `rows`: for each literal in the caller's order, the index among `sets` of the units each
    // of its positions accepts; only the first `prefixLength` (1 to maximumPrefix) positions
    // are read, and each literal has at least that many.
    LiteralSetScan(const std::vector<std::vector<char16_t>>& sets,
                   const std::vector<std::vector<std::uint32_t>>& rows, std::size_t prefixLength);

    // The first position p in [from, length - prefixLength] whose units fit some bucket's
    // masks, or `length` when there is none.
    [[nodiscard]] std::size_t next(const char16_t* text, std::size_t from,
                                   std::size_t length) const noexcept;

    [[nodiscard]] std::size_t prefixLength() const noexcept { return prefixLength_; }

  private:
    [[nodiscard]] bool fitsAt(const char16_t* text, std::size_t at) const noexcept;
    [[nodiscard]] std::size_t nextWide(const char16_t* text, std::size_t from,
                                       std::size_t length) const noexcept;

    std::size_t prefixLength_;
    // Per prefix position: the buckets whose literals have a unit there with that low (high)
    // nibble of its low byte.
    std::array<std::array<std::uint8_t, 16>, maximumPrefix> low_{};
    std::array<std::array<std::uint8_t, 16>, maximumPrefix> high_{};
    // The high byte every literal's first unit has, where they share one (all ASCII, or all in
    // one block such as the Cyrillic one), else -1: tested too, so that the units of other
    // blocks whose low bytes fit are no candidates.
    int firstHigh_ = -1;
};

}  // namespace regexp::engine::scan
