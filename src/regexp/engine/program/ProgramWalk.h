// A depth-first walk over a program's instructions (or an automaton's nodes, numbered alike)
// that visits each at most once: the caller looks at each instruction next() gives and pushes
// where it leads; the walk keeps the stack and the marks. The marks are stamped per walk, so
// one ProgramWalk serves many walks over the same program without clearing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace regexp::engine {

class ProgramWalk {
  public:
    ProgramWalk() = default;
    explicit ProgramWalk(std::size_t size) : marks_(size, 0) {}

    // Makes room for indices below `size`, for a graph that grows between walks.
    void cover(std::size_t size) {
        if (marks_.size() < size)
            marks_.resize(size, 0);
    }

    // Begins a new walk with nothing queued, or from `root`, or from `roots` (the first of them
    // visited first); what earlier walks visited counts as not visited. A walk may go on from
    // roots pushed after next() has run dry: it still passes over what it visited.
    void restart() {
        newStamp();
        pending_.clear();
    }
    void restart(std::span<const std::uint32_t> roots) {
        newStamp();
        pending_.assign(roots.rbegin(), roots.rend());
    }
    void restart(std::uint32_t root) {
        newStamp();
        pending_.assign(1, root);
    }

    // Queues `at` to be visited before everything queued earlier: the way with the priority
    // is pushed last. Indices past the program are passed over when their turn comes.
    void push(std::uint32_t at) { pending_.push_back(at); }

    // The next instruction this walk has not visited, now marked visited; false when there is
    // none left.
    [[nodiscard]] bool next(std::uint32_t& at) {
        while (!pending_.empty()) {
            at = pending_.back();
            pending_.pop_back();
            if (at < marks_.size() && marks_[at] != stamp_) {
                marks_[at] = stamp_;
                return true;
            }
        }
        return false;
    }

    // Forgets what is queued; the walk's marks stay.
    void dropPending() noexcept { pending_.clear(); }

    // Whether this walk has visited `at`.
    [[nodiscard]] bool visited(std::uint32_t at) const noexcept {
        return at < marks_.size() && marks_[at] == stamp_;
    }

  private:
    void newStamp() {
        if (++stamp_ == 0) {  // wrapped: old marks could pass for new ones
            std::fill(marks_.begin(), marks_.end(), 0);
            stamp_ = 1;
        }
    }

    std::vector<std::uint32_t> marks_;  // per instruction: the stamp of the walk that visited it
    std::vector<std::uint32_t> pending_;
    std::uint32_t stamp_ = 0;
};

}  // namespace regexp::engine
