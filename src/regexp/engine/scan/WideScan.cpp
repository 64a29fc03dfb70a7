#include "regexp/engine/scan/WideScan.h"

#include "regexp/engine/scan/NarrowScan.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define REGEXP_WIDE_SCAN 1
#endif

namespace regexp::engine::scan::wide {
namespace {

// The narrow scans' test of a literal at a position, again: called from inside this file's
// loops, it leaves them their registers across the call, which one in another file does not.
bool literalAt(const char16_t* text, std::size_t at,
               const std::vector<Variants>& literal) noexcept {
    for (std::size_t i = 0; i < literal.size(); ++i)
        if (!literal[i].contains(text[at + i]))
            return false;
    return true;
}

#if defined(REGEXP_WIDE_SCAN)

#define REGEXP_WIDE __attribute__((target("avx2")))

REGEXP_WIDE inline __m256i load(const char16_t* at) noexcept {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// A long scan outruns the processor's own prefetching, and then waits on every line of text; a
// hint a few pages ahead keeps the text arriving (docs/measured-choices.md says by how much). The
// hint stays inside the text.
constexpr std::size_t prefetchAheadUnits = 2048;

inline void prefetchAhead(const char16_t* text, std::size_t at, std::size_t length) noexcept {
    __builtin_prefetch(text + std::min(at + prefetchAheadUnits, length - 1));
}

// How a position of the literal is tested: one unit; two units one bit apart (a letter's two
// cases, say), compared with that bit set in both; up to four units, each compared; or not at
// all (the middle of a literal of two units or fewer, whose ends are tested).
enum Form : std::size_t { oneUnit, unitPair, fewUnits, untested, formCount };

Form formOf(const Variants& variants) noexcept {
    if (variants.count == 1)
        return oneUnit;
    const unsigned difference = variants.units[0] ^ variants.units[1];
    if (variants.count == 2 && (difference & (difference - 1)) == 0)  // one bit apart
        return unitPair;
    return fewUnits;
}

template <std::size_t TestForm>
struct PositionTest {
    REGEXP_WIDE explicit PositionTest(const Variants& variants) noexcept {
        if constexpr (TestForm == unitPair) {
            const auto bit = static_cast<char16_t>(variants.units[0] ^ variants.units[1]);
            mask = _mm256_set1_epi16(static_cast<short>(bit));
            units[0] = _mm256_set1_epi16(static_cast<short>(variants.units[0] | bit));
        } else if constexpr (TestForm == oneUnit) {
            // Only what the test reads: over a short text, filling all four costs more than
            // the scan.
            units[0] = _mm256_set1_epi16(static_cast<short>(variants.units[0]));
        } else {
            for (std::size_t i = 0; i < Variants::capacity; ++i)  // repeats fill the rest
                units[i] = _mm256_set1_epi16(
                    static_cast<short>(variants.units[i < variants.count ? i : 0]));
        }
    }
    // All ones in each lane whose unit fits.
    REGEXP_WIDE __m256i operator()(__m256i block) const noexcept {
        if constexpr (TestForm == oneUnit) {
            return _mm256_cmpeq_epi16(block, units[0]);
        } else if constexpr (TestForm == unitPair) {
            return _mm256_cmpeq_epi16(_mm256_or_si256(block, mask), units[0]);
        } else {
            return _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi16(block, units[0]),
                                                   _mm256_cmpeq_epi16(block, units[1])),
                                   _mm256_or_si256(_mm256_cmpeq_epi16(block, units[2]),
                                                   _mm256_cmpeq_epi16(block, units[3])));
        }
    }
    __m256i units[Variants::capacity];
    __m256i mask;
};

// The loop of the scans that test blocks of positions: two blocks of sixteen a round, from `at`
// while the blocks and the units `fits` loads around them (`reach` units beyond a block's
// start) stay inside the text; the positions `fits` marks are checked by `holds`, in order.
// The first that holds, or where the blocks stop.
template <class Fits, class Holds>
REGEXP_WIDE inline std::size_t scanBlocks(const char16_t* text, std::size_t at, std::size_t length,
                                          std::size_t reach, const Fits& fits,
                                          const Holds& holds) noexcept {
    for (; at + reach + 32 <= length; at += 32) {
        prefetchAhead(text, at, length);
        const __m256i low = fits(text + at);
        const __m256i high = fits(text + at + 16);
        const __m256i any = _mm256_or_si256(low, high);
        if (_mm256_testz_si256(any, any))
            continue;
        // Two bits a position: the low block's positions in the low half.
        std::uint64_t marks = static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
                              std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))}
                                  << 32;
        while (marks != 0) {
            const std::size_t offset = static_cast<std::size_t>(__builtin_ctzll(marks)) / 2;
            if (holds(at + offset))
                return at + offset;
            marks &= ~(std::uint64_t{3} << (2 * offset));
        }
    }
    return at;
}

// Two blocks of sixteen positions at a time: those whose first, middle and last units all fit
// are checked in full, in order.
template <std::size_t HeadForm, std::size_t MiddleForm, std::size_t TailForm>
REGEXP_WIDE inline std::size_t findLiteralVectors(const char16_t* text, std::size_t from,
                                                  std::size_t length,
                                                  const std::vector<Variants>& literal) noexcept {
    const std::size_t size = literal.size();
    if (size > length)
        return length;
    const std::size_t middle = size / 2;
    const std::size_t last = size - 1;
    const PositionTest<HeadForm> head(literal.front());
    const PositionTest<MiddleForm == untested ? oneUnit : MiddleForm> centre(literal[middle]);
    const PositionTest<TailForm> tail(literal.back());
    const auto fits = [&](const char16_t* at) REGEXP_WIDE {
        __m256i result = _mm256_and_si256(head(load(at)), tail(load(at + last)));
        if constexpr (MiddleForm != untested)
            result = _mm256_and_si256(result, centre(load(at + middle)));
        return result;
    };
    // Three positions tested already for a literal of three units or fewer.
    const auto holds = [&](std::size_t position) {
        return size <= 3 || literalAt(text, position, literal);
    };
    std::size_t at = scanBlocks(text, from, length, last, fits, holds);
    if (at + last + 32 <= length)
        return at;
    // What is left is shorter than two blocks (all of a short text): a block of sixteen where
    // it fits, then the block whose last position is the text's last, its positions before
    // `at` masked off; a position at a time only in a text shorter than a block.
    const auto inBlock = [&](std::size_t base, std::uint32_t marks) REGEXP_WIDE {
        for (; marks != 0; marks &= ~(std::uint32_t{3} << (2 * (__builtin_ctz(marks) / 2)))) {
            const std::size_t position = base + static_cast<std::size_t>(__builtin_ctz(marks)) / 2;
            if (holds(position))
                return position;
        }
        return length;
    };
    if (at + last + 16 <= length) {
        if (const std::size_t found =
                inBlock(at, static_cast<std::uint32_t>(_mm256_movemask_epi8(fits(text + at))));
            found != length)
            return found;
        at += 16;
    }
    if (at + size <= length && length >= last + 16) {
        const std::size_t base = length - last - 16;
        return inBlock(base, static_cast<std::uint32_t>(_mm256_movemask_epi8(fits(text + base))) &
                                 (~std::uint32_t{0} << (2 * (at - base))));
    }
    for (; at + size <= length; ++at)
        if (literal.front().contains(text[at]) && literal.back().contains(text[at + last]) &&
            literalAt(text, at, literal))
            return at;
    return length;
}

// Units: every range is one unit, tested by one comparison instead of three.
// How common a unit is in most text, roughly: 3 for a space and the commonest letters, 2 for
// the other small letters and the commonest marks, 1 for the rest (capitals, digits, other
// marks, units beyond ASCII). A scan for one unit of a literal does best with a rare one.
// Looked up, not searched: each scan of a short text asks it again.
constexpr std::array<std::uint8_t, 128> asciiCommonness = [] {
    std::array<std::uint8_t, 128> table{};
    table.fill(1);
    for (char16_t unit = u'a'; unit <= u'z'; ++unit)
        table[unit] = 2;
    for (const char16_t unit : std::u16string_view(u"\n\r,."))
        table[unit] = 2;
    for (const char16_t unit : std::u16string_view(u" etaoinshr"))
        table[unit] = 3;
    return table;
}();

int commonness(char16_t unit) noexcept {
    return unit < asciiCommonness.size() ? asciiCommonness[unit] : 1;
}

// Literals up to this long are scanned for a rare unit of theirs alone: a longer one's three
// tested positions turn down nearly every place, where its rare unit alone leaves more to check.
constexpr std::size_t longestRareScanned = 4;

// The literal's position of one rare unit, when it has one and is short, else its size.
std::size_t rarePosition(const std::vector<Variants>& literal) noexcept {
    if (literal.size() > longestRareScanned)
        return literal.size();
    for (std::size_t at = 0; at < literal.size(); ++at)
        if (literal[at].count == 1 && commonness(literal[at].units[0]) == 1)
            return at;
    return literal.size();
}

// Blocks of 64 positions tested for the literal's rare unit only, one comparison each: fewer
// loads than testing three positions, and few places to check the literal in full.
REGEXP_WIDE std::size_t findByRareUnit(const char16_t* text, std::size_t from, std::size_t length,
                                       const std::vector<Variants>& literal,
                                       std::size_t rare) noexcept {
    const std::size_t size = literal.size();
    if (size > length || from > length - size)
        return length;
    const __m256i unit = _mm256_set1_epi16(static_cast<short>(literal[rare].units[0]));
    // `at` goes over the places of the rare unit: a literal at q has it at q + rare.
    std::size_t at = from + rare;
    for (; at + 64 <= length; at += 64) {
        prefetchAhead(text, at, length);
        const __m256i first = _mm256_cmpeq_epi16(load(text + at), unit);
        const __m256i second = _mm256_cmpeq_epi16(load(text + at + 16), unit);
        const __m256i third = _mm256_cmpeq_epi16(load(text + at + 32), unit);
        const __m256i fourth = _mm256_cmpeq_epi16(load(text + at + 48), unit);
        const __m256i any =
            _mm256_or_si256(_mm256_or_si256(first, second), _mm256_or_si256(third, fourth));
        if (_mm256_testz_si256(any, any))
            continue;
        // A bit a position: each pair of blocks packed to a byte a lane, put back in order.
        std::uint64_t marks =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(
                _mm256_permute4x64_epi64(_mm256_packs_epi16(first, second), 0xD8))) |
            std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(
                _mm256_permute4x64_epi64(_mm256_packs_epi16(third, fourth), 0xD8)))}
                << 32;
        for (; marks != 0; marks &= marks - 1) {
            const std::size_t start = at + static_cast<std::size_t>(__builtin_ctzll(marks)) - rare;
            if (start + size <= length && literalAt(text, start, literal)) {
                _mm256_zeroupper();
                return start;
            }
        }
    }
    _mm256_zeroupper();
    return plain::findLiteral(text, at - rare, length, literal);
}

// The lanes of `units` in one of Count ranges (bounds as firsts and widths): a unit is in
// [first, last] when unit - first, without sign, is at most last - first.
template <std::size_t Count>
REGEXP_WIDE inline __m256i insideRanges(__m256i units, const __m256i* firsts,
                                        const __m256i* widths) noexcept {
    __m256i fits = _mm256_setzero_si256();
    for (std::size_t i = 0; i < Count; ++i) {
        const __m256i offset = _mm256_sub_epi16(units, firsts[i]);
        fits = _mm256_or_si256(fits,
                               _mm256_cmpeq_epi16(_mm256_max_epu16(offset, widths[i]), widths[i]));
    }
    return fits;
}

// The bounds of Count ranges (the first Count of `ranges`; none for null) as vectors, with the
// count fixed so that the compiler keeps them in registers.
template <std::size_t Count>
struct RangeVectors {
    REGEXP_WIDE explicit RangeVectors(const Ranges* ranges) noexcept {
        for (std::size_t i = 0; i < Count; ++i) {
            firsts[i] = _mm256_set1_epi16(static_cast<short>(ranges->first[i]));
            widths[i] = _mm256_set1_epi16(static_cast<short>(ranges->last[i] - ranges->first[i]));
        }
    }
    __m256i firsts[Count == 0 ? 1 : Count];
    __m256i widths[Count == 0 ? 1 : Count];
};

template <std::size_t Count, bool Units>
REGEXP_WIDE inline std::size_t findInRangesVectors(const char16_t* text, std::size_t from,
                                                   std::size_t length,
                                                   const Ranges& ranges) noexcept {
    const RangeVectors<Count> bounds(&ranges);
    const auto inside = [&](const __m256i block) REGEXP_WIDE {
        if constexpr (Units) {
            __m256i result = _mm256_setzero_si256();
            for (std::size_t i = 0; i < Count; ++i)
                result = _mm256_or_si256(result, _mm256_cmpeq_epi16(block, bounds.firsts[i]));
            return result;
        } else {
            return insideRanges<Count>(block, bounds.firsts, bounds.widths);
        }
    };
    std::size_t at = from;
    for (; at + 32 <= length; at += 32) {
        prefetchAhead(text, at, length);
        const __m256i low = inside(load(text + at));
        const __m256i high = inside(load(text + at + 16));
        const __m256i any = _mm256_or_si256(low, high);
        if (_mm256_testz_si256(any, any))
            continue;
        const std::uint64_t marks =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
            std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << 32;
        return at + static_cast<std::size_t>(__builtin_ctzll(marks)) / 2;
    }
    for (; at + 16 <= length; at += 16) {
        if (const auto mask =
                static_cast<std::uint32_t>(_mm256_movemask_epi8(inside(load(text + at))));
            mask != 0)
            return at + static_cast<std::size_t>(__builtin_ctz(mask)) / 2;
    }
    // The last units: the block that ends with the text, its positions before `at` masked off
    // (they were looked at already), where the text holds a block.
    if (at < length && length >= 16) {
        const std::size_t base = length - 16;
        const auto mask =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(inside(load(text + base)))) &
            (~std::uint32_t{0} << (2 * (at - base)));
        return mask != 0 ? base + static_cast<std::size_t>(__builtin_ctz(mask)) / 2 : length;
    }
    for (; at < length; ++at)
        if (ranges.contains(text[at]))
            return at;
    return length;
}

// Two blocks of sixteen positions a round, with the units before each and after the literal
// loaded too: those where the literal's ends and both neighbours fit are checked in full.
template <std::size_t BeforeCount, std::size_t AfterCount, bool SingleEnds>
REGEXP_WIDE std::size_t findBetweenWide(const char16_t* text, std::size_t at, std::size_t length,
                                        const std::vector<Variants>& literal,
                                        const Ranges* previous, const Ranges* next) noexcept {
    const std::size_t size = literal.size();
    const PositionTest<SingleEnds ? oneUnit : fewUnits> head(literal.front());
    const PositionTest<SingleEnds ? oneUnit : fewUnits> tail(literal.back());
    const RangeVectors<BeforeCount> before(previous);
    const RangeVectors<AfterCount> after(next);
    const auto fits = [&](const char16_t* block) REGEXP_WIDE {
        __m256i fit = head(load(block));
        if (size > 1)
            fit = _mm256_and_si256(fit, tail(load(block + size - 1)));
        if constexpr (BeforeCount != 0)
            fit = _mm256_and_si256(
                fit, insideRanges<BeforeCount>(load(block - 1), before.firsts, before.widths));
        if constexpr (AfterCount != 0)
            fit = _mm256_and_si256(
                fit, insideRanges<AfterCount>(load(block + size), after.firsts, after.widths));
        return fit;
    };
    const std::size_t found = scanBlocks(text, at, length, size, fits, [&](std::size_t position) {
        return literalAt(text, position, literal);
    });
    _mm256_zeroupper();
    return found;
}

using BetweenFinder = std::size_t (*)(const char16_t*, std::size_t, std::size_t,
                                      const std::vector<Variants>&, const Ranges*,
                                      const Ranges*) noexcept;

// By [one unit at each end][ranges before][ranges after].
template <std::size_t... Index>
constexpr std::array<BetweenFinder, sizeof...(Index)> betweenFinders(
    std::index_sequence<Index...>) noexcept {
    constexpr std::size_t sides = Ranges::wideCapacity + 1;
    return {
        &findBetweenWide<Index / sides % sides, Index % sides, (Index / (sides * sides)) != 0>...};
}

constexpr auto findersByNeighbours = betweenFinders(
    std::make_index_sequence<2 * (Ranges::wideCapacity + 1) * (Ranges::wideCapacity + 1)>());

template <std::size_t Count>
REGEXP_WIDE std::uint64_t outsideRangesWide(const char16_t* text, const Ranges& ranges) noexcept {
    const RangeVectors<Count> bounds(&ranges);
    const auto inside = [&](const char16_t* at) REGEXP_WIDE {
        return insideRanges<Count>(load(at), bounds.firsts, bounds.widths);
    };
    std::uint64_t result = 0;
    for (std::size_t half = 0; half < 2; ++half) {
        // Two blocks' lanes packed to a byte each; the packing interleaves the 128-bit halves,
        // which the permutation puts back in order.
        const __m256i packed = _mm256_permute4x64_epi64(
            _mm256_packs_epi16(inside(text + 32 * half), inside(text + 32 * half + 16)), 0xD8);
        result |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(packed))}
                  << (32 * half);
    }
    _mm256_zeroupper();
    return ~result;
}

// One bit a position of a block of sixteen whose lanes are all ones or all zeros.
REGEXP_WIDE inline std::uint64_t laneBits(const __m256i lanes) noexcept {
    const __m128i packed =
        _mm_packs_epi16(_mm256_castsi256_si128(lanes), _mm256_extracti128_si256(lanes, 1));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(packed));
}

template <std::size_t Count>
REGEXP_WIDE std::uint64_t outsideRangesShortWide(const char16_t* text, std::size_t count,
                                                 const Ranges& ranges) noexcept {
    const RangeVectors<Count> bounds(&ranges);
    const auto inside = [&](const char16_t* at) REGEXP_WIDE {
        return laneBits(insideRanges<Count>(load(at), bounds.firsts, bounds.widths));
    };
    std::uint64_t result = 0;
    std::size_t at = 0;
    for (; at + 16 <= count; at += 16)
        result |= inside(text + at) << at;
    if (at < count && count >= 16) {
        // The block that ends with the units, over some already marked: they mark alike.
        result |= inside(text + count - 16) << (count - 16);
    } else {
        for (; at < count; ++at)
            result |= std::uint64_t{ranges.contains(text[at])} << at;
    }
    _mm256_zeroupper();
    return ~result;
}

// The wide registers' upper halves are cleared on the way out: code without wide vectors that
// runs while they hold data pays for every instruction on some processors.
template <std::size_t HeadForm, std::size_t MiddleForm, std::size_t TailForm>
REGEXP_WIDE std::size_t findLiteralWide(const char16_t* text, std::size_t from, std::size_t length,
                                        const std::vector<Variants>& literal) noexcept {
    const std::size_t found =
        findLiteralVectors<HeadForm, MiddleForm, TailForm>(text, from, length, literal);
    _mm256_zeroupper();
    return found;
}

template <std::size_t Count, bool Units>
REGEXP_WIDE std::size_t findInRangesWide(const char16_t* text, std::size_t from, std::size_t length,
                                         const Ranges& ranges) noexcept {
    const std::size_t found = findInRangesVectors<Count, Units>(text, from, length, ranges);
    _mm256_zeroupper();
    return found;
}

using LiteralFinder = std::size_t (*)(const char16_t*, std::size_t, std::size_t,
                                      const std::vector<Variants>&) noexcept;

// By the forms of the first, middle and last position's tests.
template <std::size_t... Index>
constexpr std::array<LiteralFinder, sizeof...(Index)> literalFinders(
    std::index_sequence<Index...>) noexcept {
    return {&findLiteralWide<Index / (formCount * untested), Index / untested % formCount,
                             Index % untested>...};
}

constexpr auto findersByForms =
    literalFinders(std::make_index_sequence<untested * formCount * untested>());

#endif

bool detectWideVectors() noexcept {
#if defined(REGEXP_WIDE_SCAN)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

}  // namespace

const bool processorHasWideVectors = detectWideVectors();

std::size_t findLiteral(const char16_t* text, std::size_t from, std::size_t length,
                        const std::vector<Variants>& literal) noexcept {
#if defined(REGEXP_WIDE_SCAN)
    if (literal.size() == 1) {  // a set of units: one load per block, not two
        Ranges units;
        for (; units.count < literal.front().count; ++units.count)
            units.first[units.count] = units.last[units.count] = literal.front().units[units.count];
        return findInRanges(text, from, length, units);
    }
    if (const std::size_t rare = rarePosition(literal); rare < literal.size())
        return findByRareUnit(text, from, length, literal, rare);
    const std::size_t middle =
        literal.size() >= 3 ? formOf(literal[literal.size() / 2]) : std::size_t{untested};
    const std::size_t index =
        (formOf(literal.front()) * formCount + middle) * untested + formOf(literal.back());
    return findersByForms[index](text, from, length, literal);
#else
    return plain::findLiteral(text, from, length, literal);
#endif
}

std::size_t findInRanges(const char16_t* text, std::size_t from, std::size_t length,
                         const Ranges& ranges) noexcept {
#if defined(REGEXP_WIDE_SCAN)
    bool units = true;
    for (std::size_t i = 0; i < ranges.count; ++i)
        units = units && ranges.first[i] == ranges.last[i];
    switch (ranges.count) {
        case 1:
            return units ? findInRangesWide<1, true>(text, from, length, ranges)
                         : findInRangesWide<1, false>(text, from, length, ranges);
        case 2:
            return units ? findInRangesWide<2, true>(text, from, length, ranges)
                         : findInRangesWide<2, false>(text, from, length, ranges);
        case 3:
            return units ? findInRangesWide<3, true>(text, from, length, ranges)
                         : findInRangesWide<3, false>(text, from, length, ranges);
        default:
            return units ? findInRangesWide<4, true>(text, from, length, ranges)
                         : findInRangesWide<4, false>(text, from, length, ranges);
    }
#else
    return plain::findInRanges(text, from, length, ranges);
#endif
}

RangesScan scanFor(const Ranges& ranges) noexcept {
#if defined(REGEXP_WIDE_SCAN)
    // The forms findInRanges calls, by the count of ranges and whether all are single units.
    static constexpr std::array<RangesScan, 8> forms = {
        &findInRangesWide<1, false>, &findInRangesWide<1, true>,  &findInRangesWide<2, false>,
        &findInRangesWide<2, true>,  &findInRangesWide<3, false>, &findInRangesWide<3, true>,
        &findInRangesWide<4, false>, &findInRangesWide<4, true>,
    };
    const std::size_t count = ranges.count >= 1 && ranges.count <= 3 ? ranges.count : 4;
    bool units = true;
    for (std::size_t i = 0; i < ranges.count; ++i)
        units = units && ranges.first[i] == ranges.last[i];
    return forms[2 * (count - 1) + (units ? 1 : 0)];
#else
    static_cast<void>(ranges);
    return &plain::findInRanges;
#endif
}

std::size_t findLiteralBetweenBlocks(const char16_t* text, std::size_t from, std::size_t length,
                                     const std::vector<Variants>& literal, const Ranges* previous,
                                     const Ranges* next) noexcept {
#if defined(REGEXP_WIDE_SCAN)
    constexpr std::size_t sides = Ranges::wideCapacity + 1;
    const bool singleEnds = literal.front().count == 1 && literal.back().count == 1;
    const std::size_t index = (singleEnds ? sides * sides : 0) +
                              (previous == nullptr ? 0 : previous->count) * sides +
                              (next == nullptr ? 0 : next->count);
    return findersByNeighbours[index](text, from, length, literal, previous, next);
#else
    // Nothing tested in blocks: the unit-at-a-time scan goes on from here.
    static_cast<void>(text);
    static_cast<void>(length);
    static_cast<void>(literal);
    static_cast<void>(previous);
    static_cast<void>(next);
    return from;
#endif
}

std::uint64_t outsideRanges64(const char16_t* text, const Ranges& ranges) noexcept {
#if defined(REGEXP_WIDE_SCAN)
    switch (ranges.count) {
        case 1:
            return outsideRangesWide<1>(text, ranges);
        case 2:
            return outsideRangesWide<2>(text, ranges);
        case 3:
            return outsideRangesWide<3>(text, ranges);
        default:
            return outsideRangesWide<4>(text, ranges);
    }
#else
    return plain::outsideRanges(text, 64, ranges);
#endif
}

std::uint64_t outsideRangesShort(const char16_t* text, std::size_t count,
                                 const Ranges& ranges) noexcept {
#if defined(REGEXP_WIDE_SCAN)
    switch (ranges.count) {
        case 1:
            return outsideRangesShortWide<1>(text, count, ranges);
        case 2:
            return outsideRangesShortWide<2>(text, count, ranges);
        case 3:
            return outsideRangesShortWide<3>(text, count, ranges);
        default:
            return outsideRangesShortWide<4>(text, count, ranges);
    }
#else
    return plain::outsideRanges(text, count, ranges);
#endif
}

}  // namespace regexp::engine::scan::wide
