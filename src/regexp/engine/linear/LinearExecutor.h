// Runs a Program without backtracking: a simulation of the program's automaton with its
// threads in priority order, so that its answer (the match and every group) is exactly the
// backtracking one, in time linear in the subject's length. Only for programs without
// backreferences (Program::hasBackreferences); a lookaround is a position assertion an oracle
// answers, from one pass of its body over the subject (LookaroundOracle.h), and the groups of a
// positive one are found once the match is known, by its body run where the match passed it.
// Memory for the thread lists is bounded. For most programs without lookarounds a lazily built
// DFA first finds where the match lies, or that there is none, so the simulation runs over the
// match alone (or, where one thread at most lives after each unit, a one-pass matcher finds the
// groups). What it learns of the
// program once (Plans) is immutable and may be shared by many executors; an executor keeps its
// thread lists and the DFA's state cache between searches and operations. It borrows the
// program, which must outlive it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "regexp/engine/SearchStatus.h"
#include "regexp/engine/dfa/MatchBounds.h"
#include "regexp/engine/program/Program.h"
#include "regexp/engine/scan/StartFinder.h"

namespace regexp::engine {

namespace linear {
struct Plan;
struct Scratch;
class OnePassMatcher;
class LookaroundOracle;
struct LookaroundFacts;
struct SeparatedLookarounds;
}  // namespace linear
namespace dfa {
class LazyDfa;
class DfaTables;
}  // namespace dfa

// Whether the executor first finds a match's bounds with a lazily built DFA (for the programs
// it takes; see src/LazyDfa.h), and the bytes its state cache may hold.
struct DfaOptions {
    bool enabled = true;
    std::size_t cacheBytes = std::size_t{4} << 20;
    // Whether the one-pass matcher finds the groups of a match the DFA found, where it can.
    bool onePass = true;
};

// What the DFA did over an operation's searches: the searches it answered each way, how often its
// cache was cleared, whether it gave up (its cache did not pay) and whether it turned itself off
// (the simulation went over nearly every unit it read anyway). Either way it stays off for the
// operation's later searches; startOperation() turns it on again and starts the counts afresh
// (the states it built stay in its cache).
struct DfaStatistics {
    std::uint64_t found = 0;
    std::uint64_t notFound = 0;
    std::uint64_t cacheClears = 0;
    std::uint64_t gaveUp = 0;
    std::uint64_t turnedOff = 0;
};

class LinearExecutor {
  public:
    static constexpr std::size_t defaultMemoryBytes = std::size_t{256} << 20;

    // True when the executor can run `program` exactly.
    [[nodiscard]] static bool canRun(const Program& program) noexcept;

    // What the executor learns of a program once: its plan, the plan with the loops relaxed
    // where that pays (unless `relaxedPlan` is false), and the start finder's facts (`starts`,
    // where they are learnt already). Null when the executor cannot run the program.
    struct Plans;
    [[nodiscard]] static std::shared_ptr<const Plans> learn(
        const Program& program, std::size_t memoryBytes = defaultMemoryBytes,
        bool relaxedPlan = true, std::shared_ptr<const StartFinder::Facts> starts = nullptr);

    explicit LinearExecutor(const Program& program, std::size_t memoryBytes = defaultMemoryBytes,
                            DfaOptions dfaOptions = {});
    // With what learn(program) gave (not null), shared.
    LinearExecutor(const Program& program, std::shared_ptr<const Plans> plans,
                   DfaOptions dfaOptions = {});
    ~LinearExecutor();
    LinearExecutor(const LinearExecutor&) = delete;
    LinearExecutor& operator=(const LinearExecutor&) = delete;

    // As BacktrackingExecutor::search, without a budget: the work is linear in the subject.
    // Answers found, notFound or memoryExhausted.
    [[nodiscard]] SearchStatus search(std::u16string_view subject, std::size_t start,
                                      std::span<std::size_t> slots);

    // The lazy DFA's parts of a search, for a caller that may find the groups another way.
    // The bounds of the leftmost match at or after `start` as LazyDfa::find gives them; gaveUp
    // also where the executor has no DFA for the program or it is off for the operation.
    [[nodiscard]] dfa::MatchBounds findBounds(std::u16string_view subject, std::size_t start,
                                              bool exactStart);
    // LazyDfa::startOfMatchEndingAt; none also where there is no DFA or it is off.
    [[nodiscard]] std::optional<std::size_t> findStartBack(std::u16string_view subject,
                                                           std::size_t start, std::size_t end);
    // Whether the one-pass matcher took the match `bounds` found (exact ones only) and wrote
    // it with its groups to `slots`.
    [[nodiscard]] bool findGroupsInOnePass(std::u16string_view subject,
                                           const dfa::MatchBounds& bounds,
                                           std::span<std::size_t> slots);
    // The match `bounds` found, with its groups, by the simulation over it alone: found, or
    // memoryExhausted.
    [[nodiscard]] SearchStatus simulateOver(std::u16string_view subject,
                                            const dfa::MatchBounds& bounds,
                                            std::span<std::size_t> slots);
    [[nodiscard]] bool hasOnePass() const noexcept { return onePass_ != nullptr; }
    // Whether the executor has a DFA for the program (it may be off for this operation).
    [[nodiscard]] bool hasDfa() const noexcept { return dfa_ != nullptr; }

    // A new operation begins: what was found in an earlier subject is forgotten, and the DFA,
    // if it gave up or turned itself off, is on again.
    void startOperation() noexcept;

    // Whether the DFA takes the program, and what it did so far (null when it does not).
    [[nodiscard]] const DfaStatistics* dfaStatistics() const noexcept;

  private:
    // The search by the DFA's bounds, then the groups over them: none where findBounds gives
    // up. Throws std::bad_alloc. Inlined into search(), whose every call begins with it.
    [[nodiscard, gnu::always_inline]] std::optional<SearchStatus> searchWithDfa(
        std::u16string_view subject, std::size_t start, std::span<std::size_t> slots);
    [[nodiscard]] SearchStatus simulate(std::u16string_view subject, const dfa::MatchBounds& bounds,
                                        std::span<std::size_t> slots);
    [[nodiscard]] SearchStatus findLookaroundGroups(std::u16string_view subject,
                                                    std::span<std::size_t> slots);

    const Program& program_;
    std::shared_ptr<const Plans> plans_;  // null when it cannot run the program
    // What the simulation runs: the program, or with lookarounds its separated main program.
    const Program& running_;
    // The separated lookarounds, where some positive one keeps groups (else null).
    const std::vector<Lookaround>* lookaroundsWithGroups_;
    // Where the lookarounds hold in the current subject (null: the program has none).
    std::unique_ptr<linear::LookaroundOracle> oracle_;
    // For the groups of positive lookarounds: per lookaround, its body's thread lists; the
    // subject reversed, for lookbehinds' bodies, and the subject it was made of; a body's slots.
    std::vector<std::unique_ptr<linear::Scratch>> bodyScratch_;
    std::u16string reversed_;
    const char16_t* reversedOf_ = nullptr;
    std::vector<std::size_t> bodySlots_;
    std::size_t memoryBytes_;
    StartFinder finder_;  // where threads start
    // The thread lists, state pool and visit marks it keeps between searches, for the plan and
    // for the relaxed plan.
    std::unique_ptr<linear::Scratch> scratch_;
    std::unique_ptr<linear::Scratch> relaxedScratch_;
    // Finds where a match lies, so the simulation runs only over it (null: not taken).
    std::unique_ptr<dfa::LazyDfa> dfa_;
    // Finds the groups of a match the DFA found, without thread lists, for programs where one
    // thread at most lives after each unit (null: the simulation finds them); the plans' own,
    // with this executor's scratch for its thread.
    const linear::OnePassMatcher* onePass_ = nullptr;
    std::vector<std::size_t> onePassThread_;
};

struct LinearExecutor::Plans {
    std::unique_ptr<const linear::Plan> plan;
    // For programs with big counted loops: the same program with every loop relaxed to {0,},
    // run first to prove quickly that no match exists (null: none), and its share of the
    // memory bound.
    std::unique_ptr<const linear::Plan> relaxed;
    std::size_t memoryBytes = 0;
    std::size_t relaxedMemoryBytes = 0;
    std::shared_ptr<const StartFinder::Facts> starts;
    // For a program with lookarounds: the program they were cut out of, which the plans are
    // of, and the oracle's facts (both null without lookarounds).
    std::shared_ptr<const linear::SeparatedLookarounds> lookarounds;
    std::shared_ptr<const linear::LookaroundFacts> oracle;
    // Per lookaround, the plan of its body where it keeps groups (SeparatedLookarounds::bodies).
    std::vector<std::unique_ptr<const linear::Plan>> bodyPlans;

    // The lazy DFA's tables and the one-pass matcher, over one unit partition of the program:
    // built on the first executor's need (they cost the most to learn, and many operations
    // never escalate), then shared. Null where the program is not theirs. `program` is the
    // one the plans were learnt from.
    struct Automata {
        std::shared_ptr<const dfa::DfaTables> dfa;
        std::shared_ptr<const linear::OnePassMatcher> onePass;
    };
    [[nodiscard]] const Automata& automata(const Program& program) const;

    ~Plans();

  private:
    mutable std::once_flag automataLearnt_;
    mutable Automata automata_;
};

}  // namespace regexp::engine
