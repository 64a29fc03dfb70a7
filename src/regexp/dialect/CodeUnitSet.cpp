/*
 * Keeps code units as a list of inclusive ranges that is put in order lazily. Additions extend the
 * last range or append a new one and clear `sorted` when order is lost; readers go through
 * normalized(), which sorts and merges first. A const read may therefore rewrite the list, and a
 * reference from ranges() should not be held across a later addition.
 */
#include "regexp/dialect/CodeUnitSet.h"

#include <algorithm>

namespace regexp::dialect {

// The given ranges may overlap or come in any order, so they are marked unsorted and the first
// read normalizes them.
CodeUnitSet::CodeUnitSet(std::initializer_list<Range> ranges) : rangeList(ranges), sorted(false) {}

void CodeUnitSet::addRange(std::uint32_t first, std::uint32_t last) {
    if (!rangeList.empty() && sorted) {
        Range& back = rangeList.back();
        // While the list is sorted its last range has the largest start, so only that one is
        // compared. After a-c, adding 'd' extends it to a-d, because 'd' is at most 'c' + 1.
        if (first >= back.first && first <= back.last + 1) {
            back.last = std::max(back.last, last);
            return;
        }
        if (first < back.first) {
            sorted = false;
        }
    }
    rangeList.push_back({first, last});
}

void CodeUnitSet::addSet(const CodeUnitSet& other) {
    for (const Range& range : other.ranges()) {
        addRange(range.first, range.last);
    }
}

const std::vector<CodeUnitSet::Range>& CodeUnitSet::normalized() const {
    if (sorted) {
        return rangeList;
    }
    std::sort(rangeList.begin(), rangeList.end(),
              [](const Range& a, const Range& b) { return a.first < b.first; });
    std::vector<Range> merged;
    merged.reserve(rangeList.size());
    for (const Range& range : rangeList) {
        // The `+ 1` also joins ranges that merely touch, and the maximum stops a nested range from
        // shrinking a wider one: 10-20 followed by 12-15 stays 10-20.
        if (!merged.empty() && range.first <= merged.back().last + 1) {
            merged.back().last = std::max(merged.back().last, range.last);
        } else {
            merged.push_back(range);
        }
    }
    rangeList = std::move(merged);
    sorted = true;
    return rangeList;
}

CodeUnitSet CodeUnitSet::complement() const {
    CodeUnitSet result;
    // `next` is the lowest unit not yet dealt with. For 0x30-0x39 the gaps are 0-0x2F and
    // 0x3A-0xFFFF. A range ending at lastUnit makes it 0x10000, which fits in 32 bits and
    // suppresses the final gap.
    std::uint32_t next = 0;
    for (const Range& range : ranges()) {
        if (range.first > next) {
            result.addRange(next, range.first - 1);
        }
        next = range.last + 1;
    }
    if (next <= lastUnit) {
        result.addRange(next, lastUnit);
    }
    return result;
}

bool CodeUnitSet::contains(std::uint32_t unit) const {
    const auto& list = ranges();
    auto found =
        std::upper_bound(list.begin(), list.end(), unit,
                         [](std::uint32_t value, const Range& r) { return value < r.first; });
    // The search finds the first range that starts after `unit`; as ranges are disjoint, only the
    // one before it can hold the unit.
    return found != list.begin() && std::prev(found)->last >= unit;
}

bool CodeUnitSet::full() const {
    const auto& list = ranges();
    return list.size() == 1 && list.front().first == 0 && list.front().last == lastUnit;
}

std::optional<std::uint32_t> CodeUnitSet::singleUnit() const {
    const auto& list = ranges();
    if (list.size() == 1 && list.front().first == list.front().last) {
        return list.front().first;
    }
    return std::nullopt;
}

CodeUnitSet digitSet() {
    return {{u'0', u'9'}};
}

CodeUnitSet wordSet() {
    return {{u'0', u'9'}, {u'A', u'Z'}, {u'_', u'_'}, {u'a', u'z'}};
}

CodeUnitSet whiteSpaceSet() {
    return {{0x09, 0x0D},     {0x20, 0x20},     {0xA0, 0xA0},     {0x1680, 0x1680},
            {0x2000, 0x200A}, {0x2028, 0x2029}, {0x202F, 0x202F}, {0x205F, 0x205F},
            {0x3000, 0x3000}, {0xFEFF, 0xFEFF}};
}

CodeUnitSet classEscapeSet(char16_t letter) {
    switch (letter) {
        case u'd':
        case u'D':
            return digitSet();
        case u's':
        case u'S':
            return whiteSpaceSet();
        default:
            return wordSet();
    }
}

CodeUnitSet lineTerminatorSet() {
    return {{0x0A, 0x0A}, {0x0D, 0x0D}, {0x2028, 0x2029}};
}

}  // namespace regexp::dialect
