#include "regexp/engine/scan/NarrowScan.h"

#include <array>
#include <cstdint>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace regexp::engine::scan {
namespace {

bool literalAt(const char16_t* text, std::size_t at,
               const std::vector<Variants>& literal) noexcept {
    for (std::size_t i = 0; i < literal.size(); ++i)
        if (!literal[i].contains(text[at + i]))
            return false;
    return true;
}

#if defined(__SSE2__)

__m128i load(const char16_t* at) noexcept {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// The index of the first unit a byte mask of _mm_movemask_epi8 marks (two bits per unit).
std::size_t firstMarked(unsigned mask) noexcept {
    return static_cast<std::size_t>(__builtin_ctz(mask)) / 2;
}

// With the number of ranges fixed, the compiler keeps every bound in a register.
template <std::size_t count>
std::size_t findInRangesFast(const char16_t* text, std::size_t from, std::size_t length,
                             const Ranges& set) noexcept {
    __m128i lows[count];
    __m128i widths[count];
    for (std::size_t r = 0; r < count; ++r) {
        lows[r] = _mm_set1_epi16(static_cast<short>(set.first[r]));
        widths[r] = _mm_set1_epi16(static_cast<short>(set.last[r] - set.first[r]));
    }
    const __m128i zero = _mm_setzero_si128();
    const auto inside = [&](const char16_t* block) {
        const __m128i units = load(block);
        __m128i fits = zero;
        for (std::size_t r = 0; r < count; ++r) {
            // unit - first <= last - first, unsigned: the saturating difference is zero.
            const __m128i offset = _mm_sub_epi16(units, lows[r]);
            fits = _mm_or_si128(fits, _mm_cmpeq_epi16(_mm_subs_epu16(offset, widths[r]), zero));
        }
        return fits;
    };
    std::size_t at = from;
    // Two blocks a round: one test of both for the common case of neither holding a fit.
    for (; at + 16 <= length; at += 16) {
        const __m128i first = inside(text + at);
        const __m128i second = inside(text + at + 8);
        if (_mm_movemask_epi8(_mm_or_si128(first, second)) == 0)
            continue;
        if (const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(first)); mask != 0)
            return at + firstMarked(mask);
        return at + 8 + firstMarked(static_cast<unsigned>(_mm_movemask_epi8(second)));
    }
    for (; at + 8 <= length; at += 8) {
        if (const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(inside(text + at)));
            mask != 0)
            return at + firstMarked(mask);
    }
    return plain::findInRanges(text, at, length, set);
}

// A range set's bounds as vectors (every unit for no set).
struct RangeVectors {
    __m128i lows[Ranges::capacity];
    __m128i widths[Ranges::capacity];
    std::size_t count;

    explicit RangeVectors(const Ranges* set) noexcept : count(set == nullptr ? 1 : set->count) {
        for (std::size_t r = 0; r < count; ++r) {
            const char16_t first = set == nullptr ? 0 : set->first[r];
            const char16_t last = set == nullptr ? 0xFFFF : set->last[r];
            lows[r] = _mm_set1_epi16(static_cast<short>(first));
            widths[r] = _mm_set1_epi16(static_cast<short>(last - first));
        }
    }
};

// The variants of one position of a literal, each as a vector of eight.
struct VariantVectors {
    explicit VariantVectors(const Variants& variants) noexcept : count(variants.count) {
        for (std::size_t i = 0; i < count; ++i)
            units[i] = _mm_set1_epi16(static_cast<short>(variants.units[i]));
    }
    __m128i units[Variants::capacity];
    std::size_t count;
};

__m128i equalsAny(__m128i units, const __m128i* variants, std::size_t count) noexcept {
    __m128i equal = _mm_cmpeq_epi16(units, variants[0]);
    for (std::size_t i = 1; i < count; ++i)
        equal = _mm_or_si128(equal, _mm_cmpeq_epi16(units, variants[i]));
    return equal;
}

#endif

}  // namespace

namespace plain {

bool fitsBetween(const char16_t* text, std::size_t at, std::size_t length,
                 const std::vector<Variants>& literal, const Ranges* previous,
                 const Ranges* next) noexcept {
    const std::size_t size = literal.size();
    if (size > length || at > length - size || !literalAt(text, at, literal))
        return false;
    if (previous != nullptr && (at == 0 || !previous->contains(text[at - 1])))
        return false;
    return next == nullptr || (at + size < length && next->contains(text[at + size]));
}

std::uint64_t outsideRanges(const char16_t* text, std::size_t count,
                            const Ranges& ranges) noexcept {
    std::uint64_t inside = 0;
    for (std::size_t i = 0; i < count; ++i)
        inside |= std::uint64_t{ranges.contains(text[i])} << i;
    return ~inside;
}

std::size_t findInRanges(const char16_t* text, std::size_t from, std::size_t length,
                         const Ranges& set) noexcept {
    std::size_t at = from;
    while (at < length && !set.contains(text[at]))
        ++at;
    return at < length ? at : length;
}

std::size_t findLiteral(const char16_t* text, std::size_t from, std::size_t length,
                        const std::vector<Variants>& literal) noexcept {
    const std::size_t size = literal.size();
    for (std::size_t at = from; size <= length && at <= length - size; ++at)
        if (literalAt(text, at, literal))
            return at;
    return length;
}

std::size_t findLiteralBetween(const char16_t* text, std::size_t from, std::size_t length,
                               const std::vector<Variants>& literal, const Ranges* previous,
                               const Ranges* next) noexcept {
    const std::size_t size = literal.size();
    for (std::size_t at = from; size <= length && at <= length - size; ++at)
        if (fitsBetween(text, at, length, literal, previous, next))
            return at;
    return length;
}

}  // namespace plain

namespace narrow {

std::size_t findInRanges(const char16_t* text, std::size_t from, std::size_t length,
                         const Ranges& set) noexcept {
#if defined(__SSE2__)
    switch (set.count) {
        case 1:
            return findInRangesFast<1>(text, from, length, set);
        case 2:
            return findInRangesFast<2>(text, from, length, set);
        case 3:
            return findInRangesFast<3>(text, from, length, set);
        case 4:
            return findInRangesFast<4>(text, from, length, set);
        case 5:
            return findInRangesFast<5>(text, from, length, set);
        case 6:
            return findInRangesFast<6>(text, from, length, set);
        default:
            break;
    }
#endif
    return plain::findInRanges(text, from, length, set);
}

std::size_t findLiteral(const char16_t* text, std::size_t from, std::size_t length,
                        const std::vector<Variants>& literal) noexcept {
#if defined(__SSE2__)
    const std::size_t size = literal.size();
    if (size == 1) {  // a set of units: one load per block, not two
        Ranges set;
        for (std::size_t i = 0; i < literal.front().count; ++i) {
            set.first[i] = set.last[i] = literal.front().units[i];
            ++set.count;
        }
        return findInRanges(text, from, length, set);
    }
    // Blocks of eight candidate positions: those whose first and last units both fit are
    // checked in full.
    const VariantVectors head(literal.front());
    const VariantVectors tail(literal.back());
    std::size_t at = from;
    for (; at + size - 1 + 8 <= length; at += 8) {
        const __m128i fits =
            _mm_and_si128(equalsAny(load(text + at), head.units, head.count),
                          equalsAny(load(text + at + size - 1), tail.units, tail.count));
        for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(fits)); mask != 0;) {
            const std::size_t offset = firstMarked(mask);
            if (literalAt(text, at + offset, literal))
                return at + offset;
            mask &= ~(3u << (2 * offset));
        }
    }
    return plain::findLiteral(text, at, length, literal);
#else
    return plain::findLiteral(text, from, length, literal);
#endif
}

}  // namespace narrow

namespace {

#if defined(__SSE2__)

// Marks the units of a block that lie in the first `count` ranges of `bounds` (any unit for a
// count of zero); with the count fixed, the compiler keeps every bound in a register.
template <std::size_t count>
__m128i insideFixed(__m128i units, const RangeVectors& bounds) noexcept {
    if constexpr (count == 0) {
        return _mm_cmpeq_epi16(units, units);
    } else {
        const __m128i zero = _mm_setzero_si128();
        __m128i fits = zero;
        for (std::size_t r = 0; r < count; ++r) {
            const __m128i offset = _mm_sub_epi16(units, bounds.lows[r]);
            fits =
                _mm_or_si128(fits, _mm_cmpeq_epi16(_mm_subs_epu16(offset, bounds.widths[r]), zero));
        }
        return fits;
    }
}

// Blocks of eight candidate positions at (from 1 on), with the units at - 1 and at + size loaded
// too: those whose first and last units and both neighbours fit are checked in full. Two blocks
// a round, one test of both for the common case of no fit in either.
template <std::size_t beforeCount, std::size_t afterCount, bool singleEnds>
std::size_t findBetweenFast(const char16_t* text, std::size_t at, std::size_t length,
                            const std::vector<Variants>& literal, const RangeVectors& before,
                            const RangeVectors& after) noexcept {
    const std::size_t size = literal.size();
    const VariantVectors head(literal.front());
    const VariantVectors tail(literal.back());
    // With one unit at each end (the usual case), no loop over the variants.
    const auto endsFit = [&](__m128i units, const __m128i* variants, std::size_t count) {
        if constexpr (singleEnds)
            return _mm_cmpeq_epi16(units, variants[0]);
        else
            return equalsAny(units, variants, count);
    };
    const auto fits = [&](std::size_t block) {
        __m128i fit = endsFit(load(text + block), head.units, head.count);
        if (size > 1)
            fit =
                _mm_and_si128(fit, endsFit(load(text + block + size - 1), tail.units, tail.count));
        if constexpr (beforeCount != 0)
            fit = _mm_and_si128(fit, insideFixed<beforeCount>(load(text + block - 1), before));
        if constexpr (afterCount != 0)
            fit = _mm_and_si128(fit, insideFixed<afterCount>(load(text + block + size), after));
        return fit;
    };
    for (; at + size + 16 <= length; at += 16) {
        const __m128i first = fits(at);
        const __m128i second = fits(at + 8);
        if (_mm_movemask_epi8(_mm_or_si128(first, second)) == 0)
            continue;
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(first)) |
                              static_cast<unsigned>(_mm_movemask_epi8(second)) << 16;
        for (unsigned left = mask; left != 0;) {
            const std::size_t offset = static_cast<std::size_t>(__builtin_ctz(left)) / 2;
            if (literalAt(text, at + offset, literal))
                return at + offset;
            left &= ~(3u << (2 * offset));
        }
    }
    return at;  // where the blocks stop: the rest is the plain scan's
}

using BetweenScan = std::size_t (*)(const char16_t*, std::size_t, std::size_t,
                                    const std::vector<Variants>&, const RangeVectors&,
                                    const RangeVectors&) noexcept;

// The scans for up to three ranges a side (none: any unit), by [one unit at each end][before]
// [after].
template <bool singleEnds, std::size_t before, std::size_t... afterCounts>
constexpr std::array<BetweenScan, 4> scansAfter(std::index_sequence<afterCounts...>) {
    return {&findBetweenFast<before, afterCounts, singleEnds>...};
}
template <bool singleEnds>
constexpr std::array<std::array<BetweenScan, 4>, 4> scansFor() {
    constexpr auto afterCounts = std::make_index_sequence<4>{};
    return {scansAfter<singleEnds, 0>(afterCounts), scansAfter<singleEnds, 1>(afterCounts),
            scansAfter<singleEnds, 2>(afterCounts), scansAfter<singleEnds, 3>(afterCounts)};
}
constexpr std::array<std::array<std::array<BetweenScan, 4>, 4>, 2> betweenScans = {
    scansFor<false>(), scansFor<true>()};

#endif

}  // namespace

namespace narrow {

std::size_t findLiteralBetween(const char16_t* text, std::size_t from, std::size_t length,
                               const std::vector<Variants>& literal, const Ranges* previous,
                               const Ranges* next) noexcept {
    using plain::fitsBetween;
#if defined(__SSE2__)
    if (from == 0 && fitsBetween(text, 0, length, literal, previous, next))
        return 0;
    // The blocks test up to three ranges a side, which most patterns need; a side with more is
    // tested only where its blocks found a fit.
    const std::size_t beforeCount =
        previous == nullptr || previous->count > 3 ? 0 : previous->count;
    const std::size_t afterCount = next == nullptr || next->count > 3 ? 0 : next->count;
    const RangeVectors before(beforeCount == 0 ? nullptr : previous);
    const RangeVectors after(afterCount == 0 ? nullptr : next);
    const bool singleEnds = literal.front().count == 1 && literal.back().count == 1;
    const BetweenScan blocks = betweenScans[singleEnds ? 1 : 0][beforeCount][afterCount];
    // The blocks load the unit before each position: they begin at 1.
    std::size_t at = from == 0 ? 1 : from;
    while (true) {
        at = blocks(text, at, length, literal, before, after);
        // A fit of the blocks, or where they stopped: the plain scan answers at once for a fit
        // of both sides, and goes on from there for the rest.
        if (fitsBetween(text, at, length, literal, previous, next))
            return at;
        if (at + literal.size() + 16 > length)
            return plain::findLiteralBetween(text, at, length, literal, previous, next);
        ++at;
    }
#endif
    return plain::findLiteralBetween(text, from, length, literal, previous, next);
}

}  // namespace narrow

}  // namespace regexp::engine::scan
