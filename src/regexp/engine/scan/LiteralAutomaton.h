// The automaton of a set of literals in priority order, for sets of any size: a trie over classes
// of code units (units every literal position treats alike share a class) whose transitions are
// completed with the failure links of Aho and Corasick, so that one table serves both questions
// a leftmost-first search asks: where the leftmost occurrence of any literal begins (one
// transition per unit, unanchored), and which literal comes first in priority order among those
// that occur at that place (the trie's own edges, anchored). Immutable once built; owns its
// tables and nothing of the caller's.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace regexp::engine::scan {

class LiteralAutomaton {
  public:
    // The literals in priority order: each a row of positions (at least one), each position the
    // index of the set of units it accepts among `sets` (sets shared by many positions, as a
    // letter's case variants are, are held once).
    struct Literals {
        std::vector<std::vector<char16_t>> sets;
        std::vector<std::vector<std::uint32_t>> rows;
    };

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    // The most transitions the table holds (four bytes each): a bigger set is left to the
    // other engines.
    static constexpr std::size_t maximumTransitions = std::size_t{1} << 22;

    // Null when the literals need a bigger table (or no literal has a position).
    [[nodiscard]] static std::unique_ptr<const LiteralAutomaton> build(const Literals& literals);

    // The first literal in priority order that occurs at `at` in text[0, length), and its end;
    // literal npos when none does. `steps` grows by the units read.
    struct Occurrence {
        std::size_t literal = npos;
        std::size_t end = 0;
    };
    [[nodiscard]] Occurrence firstAt(const char16_t* text, std::size_t length, std::size_t at,
                                     std::uint64_t& steps) const noexcept;

    // The leftmost position at or after `from` where some literal occurs, or `length` when
    // there is none. `steps` grows by the units read.
    [[nodiscard]] std::size_t leftmostStart(const char16_t* text, std::size_t from,
                                            std::size_t length,
                                            std::uint64_t& steps) const noexcept;

    [[nodiscard]] std::size_t stateCount() const noexcept { return depth_.size(); }
    [[nodiscard]] std::size_t classCount() const noexcept { return classCount_; }

  private:
    LiteralAutomaton() = default;
    [[nodiscard]] bool insert(const Literals& literals);
    void complete();

    static constexpr std::uint32_t none = static_cast<std::uint32_t>(-1);

    [[nodiscard]] std::uint16_t classOf(char16_t unit) const noexcept {
        return classOf_[std::min<std::size_t>(unit, highestUnit_ + 1)];
    }

    // Per code unit up to the highest any position takes, and one more entry, class 0, for
    // every unit above it: a set of ASCII or Cyrillic words keeps a small table.
    std::vector<std::uint16_t> classOf_;
    std::size_t highestUnit_ = 0;
    std::size_t classCount_ = 0;
    std::uint32_t shift_ = 0;  // a state's row begins at its index << shift_
    // Per state and class, the row offset of the state it goes to; state 0 is the root.
    std::vector<std::uint32_t> next_;
    std::vector<std::uint32_t> depth_;        // per state: the units from the root
    std::vector<std::uint32_t> literal_;      // the first literal ending at it, or none
    std::vector<std::uint32_t> laterFirst_;   // the first literal ending below it, or none
    std::vector<std::uint32_t> outputDepth_;  // the longest literal ending at it, by its suffixes
};

}  // namespace regexp::engine::scan
