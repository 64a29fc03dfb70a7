// A set of UTF-16 code units held as sorted, disjoint, inclusive ranges: the meaning of a
// character class, `.`, or a class escape. Values own their ranges.
#pragma once

#include <compare>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

namespace regexp::dialect {

class CodeUnitSet {
  public:
    struct Range {
        std::uint32_t first;
        std::uint32_t last;
        auto operator<=>(const Range&) const = default;
    };

    static constexpr std::uint32_t lastUnit = 0xFFFF;

    CodeUnitSet() = default;
    CodeUnitSet(std::initializer_list<Range> ranges);

    void add(std::uint32_t unit) { addRange(unit, unit); }
    void addRange(std::uint32_t first, std::uint32_t last);
    void addSet(const CodeUnitSet& other);

    CodeUnitSet complement() const;
    bool contains(std::uint32_t unit) const;
    bool empty() const { return normalized().empty(); }
    bool full() const;
    std::optional<std::uint32_t> singleUnit() const;

    // Sorted, disjoint and not adjacent.
    const std::vector<Range>& ranges() const { return normalized(); }

  private:
    const std::vector<Range>& normalized() const;

    // Additions are appended unsorted and merged on the next read, so building a class of n
    // atoms costs n log n rather than n squared.
    mutable std::vector<Range> rangeList;
    mutable bool sorted = true;
};

// The class escapes, with ECMAScript's ASCII-only \d and \w.
CodeUnitSet digitSet();
CodeUnitSet wordSet();
CodeUnitSet whiteSpaceSet();
CodeUnitSet lineTerminatorSet();

// The set of the class escape \d, \s or \w named by `letter` in either case; the upper-case
// escapes stand for its complement, which the caller forms.
CodeUnitSet classEscapeSet(char16_t letter);

}  // namespace regexp::dialect
