// Forward scans over 16-bit text, sixteen units at a time, for the start finder's literal scans
// and the component's searches of patterns without a choice: the next occurrence of a literal
// whose units may each have a few variants, the next unit in a few ranges, and which units of a
// block lie outside a few ranges. The wide forms
// need a processor with 256-bit integer vectors (available() says whether this one has them);
// elsewhere the scans go a unit at a time, and callers that have faster means use those. The
// scans own nothing: they read the caller's text.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace regexp::engine::wide {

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
    static constexpr std::size_t capacity = 4;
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

// Whether the wide scans below can run on this processor.
[[nodiscard]] bool available() noexcept;

// The first index at or after `from` where `literal` (at least one unit) occurs in
// text[0, length), or `length` when it occurs nowhere there.
[[nodiscard]] std::size_t findLiteral(const char16_t* text, std::size_t from, std::size_t length,
                                      const std::vector<Variants>& literal) noexcept;

// The first index in [from, length) whose unit is in `ranges` (at least one range), or `length`.
[[nodiscard]] std::size_t findInRanges(const char16_t* text, std::size_t from, std::size_t length,
                                       const Ranges& ranges) noexcept;

// The blocks of a scan for a literal between neighbours: from `from` (at least 1) on, the first
// position q whose literal's first and last units fit and whose units at q - 1 and just after
// the literal are in `previous` and `next` (null: anything; at most four ranges each), and
// where the whole literal occurs; or, when there is none, where the blocks stop near the end,
// for a unit-at-a-time scan to go on from. Only where available().
[[nodiscard]] std::size_t findLiteralBetweenBlocks(const char16_t* text, std::size_t from,
                                                   std::size_t length,
                                                   const std::vector<Variants>& literal,
                                                   const Ranges* previous,
                                                   const Ranges* next) noexcept;

// For the 64 units text[0, 64) (all of them inside the text): bit i set where text[i] is in
// none of `ranges` (at least one range). A unit at a time where the wide forms cannot run.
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

}  // namespace regexp::engine::wide
