/*
 * Splits a set of code units at 256: lower units become bits in a table, the rest stay as ranges
 * for a binary search, which needs them in ascending order.
 */
#include <algorithm>

#include "regexp/engine/program/Program.h"

namespace regexp::engine {

UnitClass::UnitClass(const dialect::CodeUnitSet& set) {
    for (const auto& range : set.ranges()) {
        for (std::uint32_t unit = range.first; unit <= std::min<std::uint32_t>(range.last, 255);
             ++unit)
            low_[unit >> 6] |= std::uint64_t{1} << (unit & 63);
        // A range across the border is cut: 250 to 300 sets bits 250 to 255 above and keeps 256 to
        // 300 here.
        if (range.last >= 256)
            high_.push_back({std::max<std::uint32_t>(range.first, 256), range.last});
    }
}

bool UnitClass::containsHigh(char16_t unit) const noexcept {
    // The first range that ends at or after the unit holds it, or none does.
    const auto found = std::lower_bound(high_.begin(), high_.end(), std::uint32_t{unit},
                                        [](const dialect::CodeUnitSet::Range& range,
                                           std::uint32_t value) { return range.last < value; });
    return found != high_.end() && found->first <= unit;
}

}  // namespace regexp::engine
