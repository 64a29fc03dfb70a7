/*
 * Answers ignore-case questions from a table of runs, expanded on first use into two sorted lists
 * of pairs. A single unit is folded by binary search in the list ordered by unit. A whole set is
 * closed in two passes: the first list gives the canonical values of its members, then the list
 * ordered by canonical value gives the units that share those values.
 */
#include "regexp/dialect/CaseFolding.h"

#include <algorithm>
#include <vector>

#include "regexp/dialect/CaseFoldingTable.h"

namespace regexp::dialect {
namespace {

struct Folding {
    char16_t unit;
    char16_t canonical;
};

// The runs expanded into unit -> canonical pairs, once by unit and once by canonical value.
struct FoldingIndex {
    std::vector<Folding> byUnit;
    std::vector<Folding> byCanonical;

    FoldingIndex() {
        for (const CaseFoldingRun& run : caseFoldingRuns) {
            // The counter is 32 bits wide so that a run ending at 0xFFFF can step past its last
            // unit and end the loop; a char16_t would wrap round to 0.
            for (std::uint32_t unit = run.first; unit <= run.last; unit += run.step) {
                byUnit.push_back(
                    {static_cast<char16_t>(unit),
                     static_cast<char16_t>(static_cast<std::int32_t>(unit) + run.delta)});
            }
        }
        std::sort(byUnit.begin(), byUnit.end(),
                  [](const Folding& a, const Folding& b) { return a.unit < b.unit; });
        byCanonical = byUnit;
        std::stable_sort(
            byCanonical.begin(), byCanonical.end(),
            [](const Folding& a, const Folding& b) { return a.canonical < b.canonical; });
    }
};

const FoldingIndex& foldingIndex() {
    static const FoldingIndex index;
    return index;
}

auto unitsFrom(const std::vector<Folding>& list, std::uint32_t first) {
    return std::lower_bound(list.begin(), list.end(), first,
                            [](const Folding& f, std::uint32_t value) { return f.unit < value; });
}

auto canonicalsFrom(const std::vector<Folding>& list, std::uint32_t first) {
    return std::lower_bound(
        list.begin(), list.end(), first,
        [](const Folding& f, std::uint32_t value) { return f.canonical < value; });
}

}  // namespace

char16_t canonicalize(char16_t unit) {
    const auto& list = foldingIndex().byUnit;
    auto found = unitsFrom(list, unit);
    // The search yields the first entry not below `unit`, so the equality test tells a hit from
    // the next larger entry. A unit without an entry is its own canonical value.
    return found != list.end() && found->unit == unit ? found->canonical : unit;
}

CodeUnitSet caseClosure(const CodeUnitSet& set) {
    // A canonical value is its own canonical value, so the closure is the set, the canonical
    // values of its members, and every unit whose canonical value is among those two.
    const FoldingIndex& index = foldingIndex();
    CodeUnitSet withCanonicals = set;
    for (const CodeUnitSet::Range& range : set.ranges()) {
        for (auto it = unitsFrom(index.byUnit, range.first);
             it != index.byUnit.end() && it->unit <= range.last; ++it) {
            withCanonicals.add(it->canonical);
        }
    }
    // A second copy is needed because the loop below walks the ranges of `withCanonicals`, and
    // adding to that same set could reallocate them. For `[a]` the first pass adds 'A', and this
    // one adds whatever else folds to 'A'.
    CodeUnitSet result = withCanonicals;
    for (const CodeUnitSet::Range& range : withCanonicals.ranges()) {
        for (auto it = canonicalsFrom(index.byCanonical, range.first);
             it != index.byCanonical.end() && it->canonical <= range.last; ++it) {
            result.add(it->unit);
        }
    }
    return result;
}

}  // namespace regexp::dialect
