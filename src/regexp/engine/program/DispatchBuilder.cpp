// The dispatch table's builder: one pass over the alternatives in priority order appends each
// to the lists of the units it can begin with, so every list keeps the priority order. Units
// above 255 are cut into the intervals between the alternatives' range ends.
#include "regexp/engine/program/DispatchBuilder.h"

#include <algorithm>
#include <array>

namespace regexp::engine {

std::optional<DispatchTable> buildDispatchTable(
    const std::vector<std::optional<dialect::CodeUnitSet>>& firstUnits) {
    const std::size_t count = firstUnits.size();
    // A dispatch pays while its lists together stay within a few times the alternatives.
    const std::size_t limit = 4 * count + 1024;
    std::size_t total = 0;

    std::vector<std::uint32_t> boundaries;  // where the intervals above 255 begin
    for (const auto& units : firstUnits) {
        if (!units)
            continue;
        for (const auto& range : units->ranges()) {
            if (range.last < 256)
                continue;
            boundaries.push_back(std::max<std::uint32_t>(range.first, 256));
            boundaries.push_back(range.last + 1);
        }
    }
    std::sort(boundaries.begin(), boundaries.end());
    boundaries.erase(std::unique(boundaries.begin(), boundaries.end()), boundaries.end());
    if (boundaries.size() > limit)
        return std::nullopt;
    const std::size_t intervals = boundaries.empty() ? 0 : boundaries.size() - 1;

    std::array<std::vector<std::uint32_t>, 256> buckets;
    std::vector<std::vector<std::uint32_t>> highLists(intervals);
    std::vector<bool> specific(intervals, false);  // holds an alternative that is not in all
    std::vector<std::uint32_t> universal;
    for (std::uint32_t alternative = 0; alternative < count; ++alternative) {
        const auto& units = firstUnits[alternative];
        if (!units) {
            total += 256 + intervals;
            if (total > limit)
                return std::nullopt;
            universal.push_back(alternative);
            for (auto& bucket : buckets)
                bucket.push_back(alternative);
            for (auto& list : highLists)
                list.push_back(alternative);
            continue;
        }
        for (const auto& range : units->ranges()) {
            for (std::uint32_t unit = range.first; unit <= std::min<std::uint32_t>(range.last, 255);
                 ++unit)
                buckets[unit].push_back(alternative);
            total +=
                range.first < 256 ? std::min<std::uint32_t>(range.last, 255) - range.first + 1 : 0;
            if (range.last < 256)
                continue;
            const auto first = std::lower_bound(boundaries.begin(), boundaries.end(),
                                                std::max<std::uint32_t>(range.first, 256));
            const auto last = std::lower_bound(first, boundaries.end(), range.last + 1);
            for (auto at = first; at != last; ++at) {
                const auto interval = static_cast<std::size_t>(at - boundaries.begin());
                highLists[interval].push_back(alternative);
                specific[interval] = true;
            }
            total += static_cast<std::size_t>(last - first);
        }
        if (total > limit)
            return std::nullopt;
    }

    DispatchTable table;
    // Buckets that hold only the alternatives in every list are left to the other list.
    std::size_t lowFirst = 256;
    std::size_t lowEnd = 0;
    for (std::size_t unit = 0; unit < 256; ++unit) {
        if (buckets[unit].size() > universal.size()) {
            lowFirst = std::min(lowFirst, unit);
            lowEnd = unit + 1;
        }
    }
    if (lowFirst < lowEnd) {
        table.lowFirst = static_cast<std::uint32_t>(lowFirst);
        table.lowOffsets.reserve(lowEnd - lowFirst + 1);
        for (std::size_t unit = lowFirst; unit < lowEnd; ++unit) {
            table.lowOffsets.push_back(static_cast<std::uint32_t>(table.targets.size()));
            table.targets.insert(table.targets.end(), buckets[unit].begin(), buckets[unit].end());
        }
        table.lowOffsets.push_back(static_cast<std::uint32_t>(table.targets.size()));
    }
    for (std::size_t interval = 0; interval < intervals; ++interval) {
        if (!specific[interval])
            continue;  // only the alternatives in every list: the other list serves
        const auto begin = static_cast<std::uint32_t>(table.targets.size());
        const auto& list = highLists[interval];
        table.targets.insert(table.targets.end(), list.begin(), list.end());
        table.highRanges.push_back({boundaries[interval],
                                    boundaries[interval + 1] - 1,
                                    {begin, static_cast<std::uint32_t>(table.targets.size())}});
    }
    const auto otherBegin = static_cast<std::uint32_t>(table.targets.size());
    table.targets.insert(table.targets.end(), universal.begin(), universal.end());
    table.otherList = {otherBegin, static_cast<std::uint32_t>(table.targets.size())};
    table.targets.shrink_to_fit();
    table.alternatives.resize(count);
    for (std::uint32_t alternative = 0; alternative < count; ++alternative)
        table.alternatives[alternative] = alternative;
    return table;
}

}  // namespace regexp::engine
