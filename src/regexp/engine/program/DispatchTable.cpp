// The lookup of a dispatch table's list for a unit at or above 256 (Program.h).
#include <algorithm>

#include "regexp/engine/program/Program.h"

namespace regexp::engine {

DispatchTable::List DispatchTable::highListFor(char16_t unit) const noexcept {
    // The first range that ends at or after the unit holds it, or none does.
    const auto found = std::lower_bound(
        highRanges.begin(), highRanges.end(), std::uint32_t{unit},
        [](const HighRange& range, std::uint32_t value) { return range.last < value; });
    if (found != highRanges.end() && found->first <= unit)
        return found->list;
    return otherList;
}

}  // namespace regexp::engine
