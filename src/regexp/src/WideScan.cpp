/*
 * Finds, in UTF-16 text, the first place where a literal stands or the first unit that lies in a
 * set of ranges, and returns its index, or `length` when there is none. A literal is a sequence of
 * units, each of which may be matched by several variants. Both public searches ask available()
 * first and use the plain loops when AVX2 cannot run. Otherwise the counts in the pattern choose a
 * template instance, through a table for literals and a switch for ranges. That instance scans
 * whole blocks and finishes the rest of the text unit by unit.
 */
#include "WideScan.h"

#include <cstdint>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define REGEXP_WIDE_SCAN 1
#endif

namespace regexp::scan {
namespace {

// Has no bounds check of its own: callers make sure that at + literal.size() does not pass the end
// of the text.
bool literalAt(const char16_t* text, std::size_t at,
               const std::vector<Variants>& literal) noexcept {
    for (std::size_t i = 0; i < literal.size(); ++i)
        if (!literal[i].contains(text[at + i]))
            return false;
    return true;
}

std::size_t plainFindLiteral(const char16_t* text, std::size_t from, std::size_t length,
                             const std::vector<Variants>& literal) noexcept {
    // The sum stays on the left because length - literal.size() would wrap around for a literal
    // longer than the text. With length 5 and size 3 the last start tried is 2.
    for (std::size_t at = from; at + literal.size() <= length; ++at)
        if (literalAt(text, at, literal))
            return at;
    return length;
}

std::size_t plainFindInRanges(const char16_t* text, std::size_t from, std::size_t length,
                              const Ranges& ranges) noexcept {
    for (std::size_t at = from; at < length; ++at)
        if (ranges.contains(text[at]))
            return at;
    return length;
}

#if defined(REGEXP_WIDE_SCAN)

// Lets the marked functions use AVX2 while the rest of the file is built for the baseline
// processor, so they may run only after available() has returned true.
#define REGEXP_WIDE __attribute__((target("avx2")))

// Each 16-bit lane becomes all ones where it equals one of the units, else zero. Count must be at
// least 1, since units[0] is read unconditionally.
template <std::size_t Count>
REGEXP_WIDE inline __m256i equalsAny(__m256i block, const __m256i* units) noexcept {
    __m256i result = _mm256_cmpeq_epi16(block, units[0]);
    for (std::size_t i = 1; i < Count; ++i)
        result = _mm256_or_si256(result, _mm256_cmpeq_epi16(block, units[i]));
    return result;
}

REGEXP_WIDE inline __m256i load(const char16_t* at) noexcept {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// Two blocks of sixteen positions at a time: those whose first, middle and last units all fit
// are checked in full, in order.
template <std::size_t Heads, std::size_t Middles, std::size_t Tails>
REGEXP_WIDE inline std::size_t findLiteralVectors(const char16_t* text, std::size_t from,
                                                  std::size_t length,
                                                  const std::vector<Variants>& literal) noexcept {
    const std::size_t size = literal.size();
    if (size > length)
        return length;
    const std::size_t middle = size / 2;
    const std::size_t last = size - 1;
    __m256i heads[Heads];
    // Has no elements when Middles is 0, which GCC and Clang accept as an extension; the `if
    // constexpr` below then keeps it from being read.
    __m256i middles[Middles];
    __m256i tails[Tails];
    for (std::size_t i = 0; i < Heads; ++i)
        heads[i] = _mm256_set1_epi16(static_cast<short>(literal.front().units[i]));
    for (std::size_t i = 0; i < Middles; ++i)
        middles[i] = _mm256_set1_epi16(static_cast<short>(literal[middle].units[i]));
    for (std::size_t i = 0; i < Tails; ++i)
        tails[i] = _mm256_set1_epi16(static_cast<short>(literal.back().units[i]));
    // Tests sixteen start positions at once: lane i of each load holds the unit that a literal
    // starting at `at` + i would have there. The lambda needs the target attribute itself to call
    // the AVX2 helpers.
    const auto fits = [&](const char16_t* at) REGEXP_WIDE {
        __m256i result = _mm256_and_si256(equalsAny<Heads>(load(at), heads),
                                          equalsAny<Tails>(load(at + last), tails));
        if constexpr (Middles > 0)
            result = _mm256_and_si256(result, equalsAny<Middles>(load(at + middle), middles));
        return result;
    };
    std::size_t at = from;
    // The furthest read is the high block's last-unit load, which ends just before at + last + 32.
    // A literal of 5 units (last = 4) thus needs 36 units of text for the first round.
    for (; at + last + 32 <= length; at += 32) {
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
            // The lowest set bit belongs to the earliest candidate, which keeps the result the
            // first match. A candidate at position 18 sets bits 36 and 37, so the count of
            // trailing zeros is 36 and the offset 18.
            const std::size_t offset = static_cast<std::size_t>(__builtin_ctzll(marks)) / 2;
            if (size <= 3 || literalAt(text, at + offset, literal))  // three compared already
                return at + offset;
            // Both bits of the rejected position must go, or the next round would find the same
            // position again.
            marks &= ~(std::uint64_t{3} << (2 * offset));
        }
    }
    // At most 31 start positions are left here, too few for a full round without reading past the
    // end.
    for (; at + size <= length; ++at)
        if (literalAt(text, at, literal))
            return at;
    return length;
}

template <std::size_t Count>
REGEXP_WIDE inline std::size_t findInRangesVectors(const char16_t* text, std::size_t from,
                                                   std::size_t length,
                                                   const Ranges& ranges) noexcept {
    // A unit is in [first, last] when unit - first, without sign, is at most last - first.
    __m256i firsts[Count];
    // Holds last - first for each range. For 'a' to 'z' that is 25: 'c' gives offset 2 and is
    // inside, while 'A' wraps round to 0xFFE0 and is outside.
    __m256i widths[Count];
    for (std::size_t i = 0; i < Count; ++i) {
        firsts[i] = _mm256_set1_epi16(static_cast<short>(ranges.first[i]));
        widths[i] = _mm256_set1_epi16(static_cast<short>(ranges.last[i] - ranges.first[i]));
    }
    std::size_t at = from;
    for (; at + 16 <= length; at += 16) {
        const __m256i block = load(text + at);
        __m256i inside = _mm256_setzero_si256();
        for (std::size_t i = 0; i < Count; ++i) {
            const __m256i offset = _mm256_sub_epi16(block, firsts[i]);
            // AVX2 has no unsigned 16-bit comparison, so offset <= width is expressed as
            // max(offset, width) == width.
            inside = _mm256_or_si256(
                inside, _mm256_cmpeq_epi16(_mm256_max_epu16(offset, widths[i]), widths[i]));
        }
        // The mask has two bits a unit, hence the halving: a first hit at unit 5 gives 10 trailing
        // zeros.
        if (const auto mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(inside)); mask != 0)
            return at + static_cast<std::size_t>(__builtin_ctz(mask)) / 2;
    }
    for (; at < length; ++at)
        if (ranges.contains(text[at]))
            return at;
    return length;
}

// The wide registers' upper halves are cleared on the way out: code without wide vectors that
// runs while they hold data pays for every instruction on some processors.
template <std::size_t Heads, std::size_t Middles, std::size_t Tails>
REGEXP_WIDE std::size_t findLiteralWide(const char16_t* text, std::size_t from, std::size_t length,
                                        const std::vector<Variants>& literal) noexcept {
    // The vector function returns from several places; calling it from here lets a single
    // zeroupper cover them all.
    const std::size_t found =
        findLiteralVectors<Heads, Middles, Tails>(text, from, length, literal);
    _mm256_zeroupper();
    return found;
}

template <std::size_t Count>
REGEXP_WIDE std::size_t findInRangesWide(const char16_t* text, std::size_t from, std::size_t length,
                                         const Ranges& ranges) noexcept {
    const std::size_t found = findInRangesVectors<Count>(text, from, length, ranges);
    _mm256_zeroupper();
    return found;
}

using LiteralFinder = std::size_t (*)(const char16_t*, std::size_t, std::size_t,
                                      const std::vector<Variants>&) noexcept;

// By the counts of the first, middle (0: not compared, for literals of two units or less) and
// last unit's variants.
constexpr std::size_t middleCounts = Variants::capacity + 1;
template <std::size_t... Index>
constexpr std::array<LiteralFinder, sizeof...(Index)> literalFinders(
    std::index_sequence<Index...>) noexcept {
    constexpr std::size_t capacity = Variants::capacity;
    // Takes the index apart in the reverse of how findLiteral builds it, so the two must change
    // together. If capacity were 4, middleCounts would be 5, and 2 heads, 3 middles and 1 tail
    // would give (1 * 5 + 3) * 4 + 0 = 32. Back again: 32 / 20 + 1 = 2, 32 / 4 % 5 = 3 and 32 % 4
    // + 1 = 1.
    return {&findLiteralWide<Index / (middleCounts * capacity) + 1, Index / capacity % middleCounts,
                             Index % capacity + 1>...};
}

constexpr auto findersByCounts = literalFinders(
    std::make_index_sequence<Variants::capacity * middleCounts * Variants::capacity>());

#endif

}  // namespace

bool available() noexcept {
#if defined(REGEXP_WIDE_SCAN)
    // The processor is asked once, on the first call; later calls read the stored answer.
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
#else
    return false;
#endif
}

// The literal must have at least one unit, and its first and last units between 1 and capacity
// variants, because these counts select the table entry.
std::size_t findLiteral(const char16_t* text, std::size_t from, std::size_t length,
                        const std::vector<Variants>& literal) noexcept {
#if defined(REGEXP_WIDE_SCAN)
    if (!available())
        return plainFindLiteral(text, from, length, literal);
    const std::size_t heads = literal.front().count;
    // In a literal of one or two units, index size / 2 is the first or last unit itself, so
    // comparing it again would add nothing.
    const std::size_t middles = literal.size() >= 3 ? literal[literal.size() / 2].count : 0;
    const std::size_t tails = literal.back().count;
    const std::size_t index =
        ((heads - 1) * middleCounts + middles) * Variants::capacity + (tails - 1);
    return findersByCounts[index](text, from, length, literal);
#else
    return plainFindLiteral(text, from, length, literal);
#endif
}

std::size_t findInRanges(const char16_t* text, std::size_t from, std::size_t length,
                         const Ranges& ranges) noexcept {
#if defined(REGEXP_WIDE_SCAN)
    if (!available())
        return plainFindInRanges(text, from, length, ranges);
    // The count becomes a template argument, which gives the loop over the ranges a fixed length.
    // The default case reads four entries of `first` and `last`.
    switch (ranges.count) {
        case 1:
            return findInRangesWide<1>(text, from, length, ranges);
        case 2:
            return findInRangesWide<2>(text, from, length, ranges);
        case 3:
            return findInRangesWide<3>(text, from, length, ranges);
        default:
            return findInRangesWide<4>(text, from, length, ranges);
    }
#else
    return plainFindInRanges(text, from, length, ranges);
#endif
}

}  // namespace regexp::scan
