// Fast forward scans over 16-bit text, the one set the engine's parts call: the next occurrence
// of a literal whose units may each have a few variants (perhaps between units of given ranges),
// the next unit in a few ranges, which units of a block lie outside them, and the runs of units
// in them. Sixteen units at a time where the processor has 256-bit vectors (WideScan.h), eight
// where the compiler targets SSE2 or a set has more ranges than the wide forms take, one at a
// time otherwise (NarrowScan.h); all give the same answers. The scans own nothing: they read the
// caller's text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "regexp/engine/scan/Ranges.h"

namespace regexp::engine::scan {

// Whether this processor runs the sixteen-unit scans: callers whose own means beat the narrower
// scans build their scans only where it does.
[[nodiscard]] bool wideAvailable() noexcept;

// The first index in [from, length) whose unit is in `ranges`, or `length` when there is none.
[[nodiscard]] std::size_t findInRanges(const char16_t* text, std::size_t from, std::size_t length,
                                       const Ranges& ranges) noexcept;
// The form findInRanges takes for `ranges`, for a caller that keeps a set (a pattern's) and
// scans for it over many short texts, where choosing the form each time costs more than the
// scan. It answers as findInRanges does for `ranges` only.
[[nodiscard]] RangesScan scanFor(const Ranges& ranges) noexcept;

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
                                             const Ranges* previous, const Ranges* next) noexcept;

// For the 64 units text[0, 64) (all of them inside the text): bit i set where text[i] is in
// none of `ranges` (at least one range).
[[nodiscard]] std::uint64_t outsideRanges64(const char16_t* text, const Ranges& ranges) noexcept;
// The same for the `count` units text[0, count), fewer than 64 (all inside the text); every bit
// from `count` on is set.
[[nodiscard]] std::uint64_t outsideRangesShort(const char16_t* text, std::size_t count,
                                               const Ranges& ranges) noexcept;

// The runs of units in a few ranges, found from blocks of 64 units marked at once: the marks of
// the block last looked at serve the next question inside it. One per operation over one
// subject, whose text it reads and does not keep beyond the marks; forget() before another
// subject, which may lie at the same address.
class RunMarks {
  public:
    explicit RunMarks(const Ranges& ranges) noexcept : ranges_(ranges) {}

    void forget() noexcept { text_ = nullptr; }

    // The first position in [at, length) whose unit is in the ranges (Inside) or is not, or
    // `length`.
    template <bool Inside>
    [[nodiscard]] std::size_t next(const char16_t* text, std::size_t length,
                                   std::size_t at) noexcept {
        while (at < length) {
            const std::size_t block = at & ~std::size_t{63};
            if (text != text_ || length != length_ || block != block_) {
                // The text's last units (all of a short one) are marked as a shorter block,
                // the positions past its end outside.
                inside_ = length - block < 64
                              ? ~outsideRangesShort(text + block, length - block, ranges_)
                              : ~outsideRanges64(text + block, ranges_);
                text_ = text;
                length_ = length;
                block_ = block;
            }
            const std::uint64_t marked = (Inside ? inside_ : ~inside_) >> (at - block);
            // Past a short block's end every position is outside: the first of them is the
            // text's end.
            if (marked != 0)
                return at + static_cast<std::size_t>(__builtin_ctzll(marked));
            at = block + 64;
        }
        return length;
    }

  private:
    Ranges ranges_;
    const char16_t* text_ = nullptr;
    std::size_t length_ = 0;
    std::size_t block_ = 0;
    std::uint64_t inside_ = 0;  // bit i: the unit at block_ + i is in the ranges
};

}  // namespace regexp::engine::scan
