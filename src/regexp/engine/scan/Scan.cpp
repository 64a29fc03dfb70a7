#include "regexp/engine/scan/Scan.h"

#include "regexp/engine/scan/NarrowScan.h"
#include "regexp/engine/scan/WideScan.h"

namespace regexp::engine::scan {
namespace {

// Whether the wide forms run on this processor and take `ranges`.
bool wideTakes(const Ranges& ranges) noexcept {
    return ranges.count > 0 && ranges.count <= Ranges::wideCapacity && wide::available();
}

// Whether the wide blocks test a literal's neighbour of `ranges` (null: any unit).
bool wideTakesNeighbour(const Ranges* ranges) noexcept {
    return ranges == nullptr || ranges->count <= Ranges::wideCapacity;
}

}  // namespace

bool wideAvailable() noexcept {
    return wide::available();
}

std::size_t findInRanges(const char16_t* text, std::size_t from, std::size_t length,
                         const Ranges& ranges) noexcept {
    if (wideTakes(ranges))
        return wide::findInRanges(text, from, length, ranges);
    return narrow::findInRanges(text, from, length, ranges);
}

RangesScan scanFor(const Ranges& ranges) noexcept {
    if (wideTakes(ranges))
        return wide::scanFor(ranges);
    return &narrow::findInRanges;
}

std::size_t findLiteral(const char16_t* text, std::size_t from, std::size_t length,
                        const std::vector<Variants>& literal) noexcept {
    if (wide::available())
        return wide::findLiteral(text, from, length, literal);
    return narrow::findLiteral(text, from, length, literal);
}

std::size_t findLiteralBetween(const char16_t* text, std::size_t from, std::size_t length,
                               const std::vector<Variants>& literal, const Ranges* previous,
                               const Ranges* next) noexcept {
    if (!wide::available() || !wideTakesNeighbour(previous) || !wideTakesNeighbour(next))
        return narrow::findLiteralBetween(text, from, length, literal, previous, next);
    if (from == 0 && plain::fitsBetween(text, 0, length, literal, previous, next))
        return 0;
    // The blocks load the unit before each position: they begin at 1. Where they stop, a fit of
    // theirs or near the end, the plain scan answers for the neighbours' other ranges and the
    // rest of the text.
    for (std::size_t at = from == 0 ? 1 : from;; ++at) {
        at = wide::findLiteralBetweenBlocks(text, at, length, literal, previous, next);
        if (plain::fitsBetween(text, at, length, literal, previous, next))
            return at;
        if (at + literal.size() + 32 > length)
            return plain::findLiteralBetween(text, at, length, literal, previous, next);
    }
}

std::uint64_t outsideRanges64(const char16_t* text, const Ranges& ranges) noexcept {
    if (wideTakes(ranges))
        return wide::outsideRanges64(text, ranges);
    return plain::outsideRanges(text, 64, ranges);
}

std::uint64_t outsideRangesShort(const char16_t* text, std::size_t count,
                                 const Ranges& ranges) noexcept {
    if (wideTakes(ranges))
        return wide::outsideRangesShort(text, count, ranges);
    return plain::outsideRanges(text, count, ranges);
}

}  // namespace regexp::engine::scan
