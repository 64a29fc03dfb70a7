// The code units split into classes that no test of one program tells apart: every unit of a
// class is accepted by the same instructions, picks the same dispatch lists and is of the same
// kind for word boundaries and line ends, so the lazy DFA (LazyDfa.h) keys its transitions by
// class instead of by unit. Built once per program; values own their tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "regexp/engine/program/Program.h"

namespace regexp::engine::dfa {

// What an assertion needs to know of the unit on one side of a position.
enum class UnitKind : std::uint8_t {
    other,
    word,            // [0-9A-Za-z_]
    lineTerminator,  // \n \r U+2028 U+2029
    edge,            // no unit: the subject's start or end
};

class UnitPartition {
  public:
    // Beyond this many classes the transition rows grow too wide for the cache to pay.
    static constexpr std::size_t maximumClasses = 1024;

    // The partition for `program`, or none when it would have more than maximumClasses.
    [[nodiscard]] static std::optional<UnitPartition> build(const Program& program);

    [[nodiscard]] std::uint32_t classCount() const noexcept { return classCount_; }
    // A class of its own for the position past either edge of the subject.
    [[nodiscard]] std::uint32_t edgeClass() const noexcept { return classCount_; }

    [[nodiscard]] std::uint32_t classOf(char16_t unit) const noexcept {
        const std::uint32_t page = pages_[unit >> 8];
        if (page & blockBit)
            return blocks_[((page & ~blockBit) << 8) | (unit & 0xFFu)];
        return page;
    }
    // Some unit of `partitionClass`; every unit of it answers each test as this one does.
    [[nodiscard]] char16_t representative(std::uint32_t partitionClass) const noexcept {
        return representatives_[partitionClass];
    }
    // edge for edgeClass().
    [[nodiscard]] UnitKind kindOf(std::uint32_t partitionClass) const noexcept {
        return kinds_[partitionClass];
    }

  private:
    UnitPartition() = default;

    // A page of 256 units either all in one class (the value) or looked up in a block.
    static constexpr std::uint32_t blockBit = 0x80000000u;
    std::uint32_t classCount_ = 0;
    std::vector<std::uint32_t> pages_;  // 256 entries
    std::vector<std::uint16_t> blocks_;
    std::vector<char16_t> representatives_;
    std::vector<UnitKind> kinds_;  // classCount_ + 1 entries, the edge's last
};

}  // namespace regexp::engine::dfa
