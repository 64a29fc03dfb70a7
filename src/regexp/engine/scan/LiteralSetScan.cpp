/*
 * Finds likely starts of a set of literals by table lookup. The constructor sorts the literals
 * into buckets and fills one low-nibble and one high-nibble table per prefix position; after that
 * the object is only read. A search enters through next, which lets nextWide skip blocks of 32
 * positions and then tests single positions with fitsAt. Both tests apply the same tables and the
 * same high-byte check, so a place where nextWide stops on a candidate is confirmed by fitsAt at
 * once.
 */
#include "regexp/engine/scan/LiteralSetScan.h"

#include <algorithm>
#include <numeric>
#include <optional>

#include "regexp/engine/scan/WideScan.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define REGEXP_LITERAL_SET_WIDE 1
#endif

namespace regexp::engine::scan {

LiteralSetScan::LiteralSetScan(const std::vector<std::vector<char16_t>>& sets,
                               const std::vector<std::vector<std::uint32_t>>& rows,
                               std::size_t prefixLength)
    : prefixLength_(std::clamp<std::size_t>(prefixLength, 1, maximumPrefix)) {
    // Literals with alike first units share a bucket, so that a bucket's masks admit few
    // mixtures of its literals' nibbles that none of them has.
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    // The sort key is the low byte of the first unit listed for a literal's first position; other
    // units accepted there do not affect the order.
    const auto firstByte = [&](std::size_t literal) {
        const auto& units = sets[rows[literal].front()];
        return units.empty() ? 0 : (units.front() & 0xFF);
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t one, std::size_t other) {
        return firstByte(one) < firstByte(other);
    });
    std::optional<int> high;
    bool shared = true;
    for (const auto& row : rows) {
        for (const char16_t unit : sets[row.front()]) {
            if (!high)
                high = unit >> 8;
            // One differing high byte among the first units turns the check off for good: units
            // 0x0073 and 0x017F together leave firstHigh_ at -1.
            shared = shared && *high == unit >> 8;
        }
    }
    if (high && shared)
        firstHigh_ = *high;
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        // Spreads the ranks evenly: with 20 literals, ranks 0 to 2 get bucket 0 and rank 3 gets 3
        // * 8 / 20 = 1. As rank is below the size, the quotient is at most 7 and the bit fits the
        // byte.
        const auto bit = static_cast<std::uint8_t>(1u << (rank * bucketCount / order.size()));
        const auto& literal = rows[order[rank]];
        for (std::size_t position = 0; position < prefixLength_; ++position) {
            // Nibbles are recorded apart, so 0x61 and 0x72 in one bucket also admit 0x62 and 0x71;
            // this can add candidates but never lose one.
            for (const char16_t unit : sets[literal[position]]) {
                low_[position][unit & 0x0F] |= bit;
                high_[position][(unit >> 4) & 0x0F] |= bit;
            }
        }
    }
}

bool LiteralSetScan::fitsAt(const char16_t* text, std::size_t at) const noexcept {
    if (firstHigh_ >= 0 && text[at] >> 8 != firstHigh_)
        return false;
    // One bucket must survive every position, so units that fit only in different buckets are
    // rejected. The caller guarantees that prefixLength_ units can be read from `at`.
    std::uint8_t buckets = 0xFF;
    for (std::size_t position = 0; position < prefixLength_; ++position) {
        const char16_t unit = text[at + position];
        buckets &= low_[position][unit & 0x0F] & high_[position][(unit >> 4) & 0x0F];
    }
    return buckets != 0;
}

std::size_t LiteralSetScan::next(const char16_t* text, std::size_t from,
                                 std::size_t length) const noexcept {
    // Keeps the unsigned subtraction below from wrapping round.
    if (length < prefixLength_)
        return length;
    const std::size_t last = length - prefixLength_;
    std::size_t at = from;
    // On x86 nextWide is built with AVX2 instructions, so it may run only after this check.
    if (wide::available())
        at = nextWide(text, from, length);
    for (; at <= last; ++at)
        if (fitsAt(text, at))
            return at;
    return length;
}

#if defined(REGEXP_LITERAL_SET_WIDE)

#define REGEXP_WIDE __attribute__((target("avx2")))

namespace {

REGEXP_WIDE inline __m256i load(const char16_t* at) noexcept {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// The low bytes of the 32 units in `first` and `second`, in order.
REGEXP_WIDE inline __m256i lowBytes(__m256i first, __m256i second) noexcept {
    // The pack saturates, so without the mask 0x0161 would become 0xFF instead of 0x61.
    const __m256i byteMask = _mm256_set1_epi16(0x00FF);
    // The pack interleaves the two inputs' 128-bit halves; the permutation puts them in order.
    return _mm256_permute4x64_epi64(
        _mm256_packus_epi16(_mm256_and_si256(first, byteMask), _mm256_and_si256(second, byteMask)),
        0xD8);
}

// 0xFF for each of the 32 units in `first` and `second` whose high byte is `high`, else 0.
REGEXP_WIDE inline __m256i highByteIs(__m256i first, __m256i second, __m256i high) noexcept {
    const __m256i firstIs = _mm256_cmpeq_epi16(_mm256_srli_epi16(first, 8), high);
    const __m256i secondIs = _mm256_cmpeq_epi16(_mm256_srli_epi16(second, 8), high);
    // The signed pack keeps a matching lane's 0xFFFF (-1) as 0xFF; the unsigned one would make it
    // 0.
    return _mm256_permute4x64_epi64(_mm256_packs_epi16(firstIs, secondIs), 0xD8);
}

REGEXP_WIDE inline __m256i broadcastTable(const std::array<std::uint8_t, 16>& table) noexcept {
    // The byte shuffle looks up within each 128-bit half, so both halves need a copy of the table.
    return _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data())));
}

}  // namespace

// The blocks of 32 positions whose units all lie inside the text; returns where the caller's
// position-at-a-time test goes on: at a candidate, or past the last whole block.
REGEXP_WIDE std::size_t LiteralSetScan::nextWide(const char16_t* text, std::size_t from,
                                                 std::size_t length) const noexcept {
    constexpr std::size_t step = 32;
    const std::size_t reach = step + prefixLength_ - 1;  // units a block reads
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    __m256i low[maximumPrefix];
    __m256i high[maximumPrefix];
    for (std::size_t position = 0; position < prefixLength_; ++position) {
        low[position] = broadcastTable(low_[position]);
        high[position] = broadcastTable(high_[position]);
    }
    const bool testsHigh = firstHigh_ >= 0;
    const __m256i firstHigh = _mm256_set1_epi16(static_cast<short>(firstHigh_));
    std::size_t at = from;
    // With a length of 100 and a prefix of 3, reach is 34: blocks start at 0, 32 and 64, and 96 is
    // returned, leaving 96 and 97 to the caller.
    while (length >= reach && at <= length - reach) {
        __m256i buckets = _mm256_set1_epi8(-1);
        for (std::size_t position = 0; position < prefixLength_; ++position) {
            const __m256i first = load(text + at + position);
            const __m256i second = load(text + at + position + 16);
            if (position == 0 && testsHigh)
                buckets = highByteIs(first, second, firstHigh);
            const __m256i bytes = lowBytes(first, second);
            const __m256i lowNibbles = _mm256_and_si256(bytes, nibble);
            // The shift works on 16-bit lanes and pulls in bits of the neighbouring byte, which
            // the mask clears.
            const __m256i highNibbles = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble);
            buckets = _mm256_and_si256(
                buckets, _mm256_and_si256(_mm256_shuffle_epi8(low[position], lowNibbles),
                                          _mm256_shuffle_epi8(high[position], highNibbles)));
        }
        const auto empty = static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(buckets, _mm256_setzero_si256())));
        // Byte i stands for position at + i, so the lowest clear bit is the leftmost candidate.
        // The test also keeps __builtin_ctz from getting zero, for which its result is undefined.
        if (empty != 0xFFFFFFFFu)
            return at + static_cast<std::size_t>(__builtin_ctz(~empty));
        at += step;
    }
    return at;
}

#else

std::size_t LiteralSetScan::nextWide(const char16_t*, std::size_t from,
                                     std::size_t) const noexcept {
    // Nothing is skipped, so the loop in next tests every position from here.
    return from;
}

#endif

}  // namespace regexp::engine::scan
