// Patterns that are nothing but a choice among literals (`Sherlock|Holmes|Watson`, a dictionary
// of words, perhaps ignoring case, perhaps inside groups), matched without an executor: each
// alternative is spelt as the units each of its positions takes, in priority order, with the
// groups it sets; a search finds the leftmost place where one occurs and, there, the first in
// priority order, as the alternation's backtracking would. A few dozen literals are found by
// their first units' nibble scan (LiteralSetScan.h) and each candidate checked; more by the
// automaton's walk (LiteralAutomaton.h). Built once per pattern by the strategy and read only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "regexp/engine/program/Program.h"
#include "regexp/engine/scan/LiteralAutomaton.h"
#include "regexp/engine/scan/LiteralSetScan.h"

namespace regexp::engine {

class LiteralSet {
  public:
    // The most literals a nibble scan fronts; a bigger set is found by the automaton alone.
    static constexpr std::size_t mostScannedLiterals = 48;
    // The most literals (each spelling of the pattern's choices counts) a set holds.
    static constexpr std::size_t mostLiterals = 50'000;

    // The literal set the program is, or null when it is something else: a way that takes
    // anything but single units of a few kinds (an assertion, a loop, a lookaround, a
    // backreference, any unit), one that matches the empty string, a single way, or too many.
    // `scanAllowed`: whether a small set may be fronted by the nibble scan. Throws
    // std::bad_alloc.
    [[nodiscard]] static std::unique_ptr<const LiteralSet> recognize(const Program& program,
                                                                     bool scanAllowed = true);

    // The leftmost-first match starting at or after `from`: true with the match's and every
    // group's offsets in `slots` (unset for a group its literal does not set). `steps` grows by
    // the units read, which a caller charges where a bad case could read a unit many times.
    [[nodiscard]] bool find(std::u16string_view subject, std::size_t from,
                            std::vector<std::size_t>& slots, std::uint64_t& steps) const;

    [[nodiscard]] std::size_t literalCount() const noexcept { return literals_.size(); }
    [[nodiscard]] bool scanned() const noexcept { return scan_.has_value(); }

  private:
    struct Save {
        std::uint32_t slot;
        std::uint32_t offset;  // units into the literal
    };
    struct Literal {
        std::uint32_t length = 0;
        std::uint32_t savesBegin = 0;  // its saves: saves_[savesBegin, savesEnd)
        std::uint32_t savesEnd = 0;
    };

    LiteralSet() = default;

    std::vector<Literal> literals_;
    std::vector<Save> saves_;
    std::size_t slotCount_ = 0;
    std::unique_ptr<const scan::LiteralAutomaton> automaton_;
    std::optional<scan::LiteralSetScan> scan_;
};

}  // namespace regexp::engine
