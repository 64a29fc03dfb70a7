// The lazy DFA's memory (LazyDfa.h): the states built so far, each a list of automaton nodes with
// a few flags, and their transitions by unit class, within a byte bound. When the bound is
// reached the owner clears the cache and goes on; the cache keeps the count of units scanned and
// states built since, which says whether clearing still pays. Owns everything it holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace regexp::engine::dfa {

class DfaStateCache {
  public:
    // A transition's value: the next state's id, with matchBit when a match was seen on the way.
    static constexpr std::uint32_t unknown = 0xFFFFFFFFu;
    static constexpr std::uint32_t matchBit = 0x80000000u;
    static constexpr std::uint32_t dead = 0x7FFFFFFEu;  // no way on: the scan stops

    // `classes` columns per state (the edge's among them).
    DfaStateCache(std::size_t classes, std::size_t byteBound);

    [[nodiscard]] std::uint32_t transition(std::uint32_t state,
                                           std::uint32_t partitionClass) const {
        return transitions_[std::size_t{state} * stride_ + partitionClass];
    }
    void setTransition(std::uint32_t state, std::uint32_t partitionClass, std::uint32_t value) {
        transitions_[std::size_t{state} * stride_ + partitionClass] = value;
    }
    [[nodiscard]] std::span<const std::uint32_t> nodes(std::uint32_t state) const {
        const Record& record = records_[state];
        return {lists_.data() + record.offset, record.length};
    }
    [[nodiscard]] std::uint32_t flags(std::uint32_t state) const { return records_[state].flags; }

    // The state with these flags and nodes, made when new; none when it does not fit in the
    // bound, and then the caller clears the cache or gives up.
    [[nodiscard]] std::optional<std::uint32_t> find(std::uint32_t flags,
                                                    std::span<const std::uint32_t> nodes);
    void clear();

    [[nodiscard]] std::size_t stateCount() const { return records_.size(); }
    // Units scanned since the last clear, as the owner reports them.
    void addUnits(std::uint64_t units) { units_ += units; }
    [[nodiscard]] std::uint64_t unitsSinceClear() const { return units_; }
    [[nodiscard]] std::uint64_t clears() const { return clears_; }

  private:
    struct Record {
        std::uint32_t offset;
        std::uint32_t length;
        std::uint32_t flags;
        std::uint32_t hash;
    };
    [[nodiscard]] static std::uint32_t hashOf(std::uint32_t flags,
                                              std::span<const std::uint32_t> nodes);
    [[nodiscard]] bool equal(std::uint32_t state, std::uint32_t flags,
                             std::span<const std::uint32_t> nodes) const;
    void rehash(std::size_t size);

    std::size_t stride_;
    std::size_t byteBound_;
    std::size_t bytes_ = 0;
    std::uint64_t units_ = 0;
    std::uint64_t clears_ = 0;
    std::vector<Record> records_;
    std::vector<std::uint32_t> lists_;
    std::vector<std::uint32_t> transitions_;
    std::vector<std::uint32_t> table_;  // open addressing: state + 1, 0 for empty
};

}  // namespace regexp::engine::dfa
