// Where each lookaround of a program holds over one subject, for the linear-time executor's
// simulation, which reads it as a position assertion: a bit per lookaround per position, found
// by one pass of the lookaround's mirrored body over the subject (a lookahead's right to left,
// from every end its body may have; a lookbehind's left to right), innermost lookarounds first,
// each pass a set simulation whose threads are told apart by the registers that can still
// decide. The facts it learns of the separated programs are shared and read only; an oracle
// owns its bits and thread lists, kept for the searches over one subject.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "regexp/engine/linear/SeparatedLookarounds.h"

namespace regexp::engine::linear {

// What the oracle learns of a program's separated lookarounds once (LookaroundOracle.cpp).
struct LookaroundFacts;

class LookaroundOracle {
  public:
    using Facts = LookaroundFacts;
    // Null when a mirror keeps more register combinations apart than `memoryBytes` gives its
    // visit marks (a big counted loop inside a lookaround).
    [[nodiscard]] static std::shared_ptr<const Facts> learn(
        std::shared_ptr<const SeparatedLookarounds> separated, std::size_t memoryBytes);

    explicit LookaroundOracle(std::shared_ptr<const Facts> facts);
    ~LookaroundOracle();
    LookaroundOracle(const LookaroundOracle&) = delete;
    LookaroundOracle& operator=(const LookaroundOracle&) = delete;

    // Makes holds() answer for `subject`: the passes run unless they ran over this subject for
    // an earlier start (searches of one operation start ever later). False when memory within
    // `memoryBytes` runs out.
    [[nodiscard]] bool prepare(std::u16string_view subject, std::size_t start,
                               std::size_t memoryBytes);
    // The subject is forgotten: the next prepare() runs the passes.
    void forget() noexcept;

    // Whether lookaround `index`'s body matches at `position` (before negation).
    [[nodiscard]] bool holds(std::uint32_t index, std::size_t position) const noexcept {
        return (bits_[index][position >> 6] >> (position & 63)) & 1u;
    }

  private:
    struct Pass;
    std::shared_ptr<const Facts> facts_;
    std::vector<std::vector<std::uint64_t>> bits_;  // per lookaround, per position
    const char16_t* subjectData_ = nullptr;
    std::size_t subjectLength_ = 0;
    std::size_t lastStart_ = 0;
    bool prepared_ = false;
    // Thread lists and marks, kept from one pass to the next.
    std::vector<std::uint32_t> marks_;
    std::uint32_t stamp_ = 0;
    // The keys visited at the current position, for a mirror with too many for marks: valid
    // where their stamp is the current one.
    struct Entry {
        std::uint64_t key = 0;
        std::uint32_t stamp = 0;
    };
    std::vector<Entry> table_;
    std::size_t tableCount_ = 0;
    std::vector<std::size_t> arrivals_;
    std::vector<std::size_t> departures_;
    std::vector<std::size_t> stack_;
    std::vector<std::size_t> thread_;
};

}  // namespace regexp::engine::linear
