// Finds where the leftmost match of a program lies before any capture work, with two lazily
// built DFAs over the program's UnrolledAutomaton: a forward one, unanchored and leftmost-first,
// finds where the match ends (or that there is none), and one over the reversed automaton,
// anchored at that end and longest, walks left to where it starts. Where every match must end
// at the subject's end, only the reverse one runs, from there. Without groups that is the
// whole answer; with groups the linear-time executor then runs its thread simulation anchored
// at that start. States are made as the text asks for them and kept in a bounded cache per
// direction; when the cache fills too often for the units it serves, the DFA gives up and the
// executor simulates on its own, as it also does once the DFA spares the simulation too little.
// Which programs it takes: those UnrolledAutomaton can write out (no backreferences or
// lookaround, no loop body that can match empty past the loop's minimum, counted loops small
// enough to copy out: UnrolledAutomaton::maximumNodes nodes in all) with at most
// UnitPartition::maximumClasses unit classes. What it learns of the program (DfaTables: the
// automaton, its predecessor lists, the units a match can begin with) is immutable and may be
// shared by many DFAs; each keeps its own state caches. Borrows the program, which must outlive it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "regexp/engine/dfa/DfaDeadStates.h"
#include "regexp/engine/dfa/DfaStateCache.h"
#include "regexp/engine/dfa/MatchBounds.h"
#include "regexp/engine/dfa/UnitPartition.h"
#include "regexp/engine/dfa/UnrolledAutomaton.h"
#include "regexp/engine/linear/LinearExecutor.h"
#include "regexp/engine/program/Program.h"
#include "regexp/engine/program/ProgramWalk.h"
#include "regexp/engine/scan/StartFinder.h"

namespace regexp::engine::dfa {

class DfaTables;

class LazyDfa {
  public:
    // Clearing the cache pays while each state built serves at least this many units on average.
    static constexpr std::uint64_t minimumUnitsPerState = 10;

    // The tables for `program`, null when the DFA does not take the program. The partition
    // is the program's, shared with the one-pass matcher; the start finder's facts too.
    [[nodiscard]] static std::shared_ptr<const DfaTables> learn(
        const Program& program, std::shared_ptr<const UnitPartition> partition,
        std::shared_ptr<const StartFinder::Facts> starts);

    // The DFA for `program`, or null when it does not take the program. `cacheBytes` bounds
    // both directions' caches together.
    [[nodiscard]] static std::unique_ptr<LazyDfa> make(const Program& program,
                                                       std::size_t cacheBytes);
    // The same with tables learn() gave (not null).
    LazyDfa(const Program& program, std::shared_ptr<const DfaTables> tables,
            std::size_t cacheBytes);

    // The leftmost match at or after `start` (the text before it still counts for assertions),
    // as ECMAScript's matcher would choose it. Unless `exactStart`, the backward scan for the
    // start is left out where the forward scan already narrowed it to a few units (closeStart).
    // After giving up once the DFA stays off: enabled() is false and every later call gives up
    // at once.
    [[nodiscard]] MatchBounds find(std::u16string_view subject, std::size_t start,
                                   bool exactStart = true);
    static constexpr std::size_t closeStart = 32;

    // The leftmost position, not before `start`, where a match ending at `end` starts (the
    // units around both still count for assertions): noMatchStart for none; none where the
    // DFA gives up, after which it stays off as after find().
    [[nodiscard]] std::optional<std::size_t> startOfMatchEndingAt(std::u16string_view subject,
                                                                  std::size_t start,
                                                                  std::size_t end);
    static constexpr std::size_t noMatchStart = static_cast<std::size_t>(-1);

    [[nodiscard]] bool enabled() const noexcept { return enabled_; }
    // A new operation begins: on again, its counts and statistics afresh, nothing remembered of
    // an earlier subject; the states built stay in the cache, which holds for any subject.
    void startOperation() noexcept;
    // Where the groups are wanted, the simulation then goes over each match (`units` from the
    // bounds found on). When, judged over judgedAfterUnits units or more, the forward scans
    // spared it fewer than sparedUnitsPerSearch units a search, the DFA costs more than it
    // saves (a search of its own costs about that many units of simulation) and turns itself off.
    void noteSimulated(std::size_t units);
    static constexpr std::uint64_t judgedAfterUnits = 1 << 16;
    static constexpr std::uint64_t sparedUnitsPerSearch = 8;

    [[nodiscard]] const DfaStatistics& statistics() const noexcept { return statistics_; }

  private:
    enum class Direction : std::uint8_t { forward, reverse };
    // A state's flags: the kind of the unit already read next to the position (before it going
    // forward, after it going back) and, going forward, whether new matches may still start.
    static constexpr std::uint32_t kindMask = 3;
    static constexpr std::uint32_t searchingFlag = 4;

    [[nodiscard]] UnitKind reduced(UnitKind kind) const noexcept;
    // takesUnit() for a consuming node of the automaton.
    [[nodiscard]] bool nodeTakesUnit(const AutomatonNode& node, char16_t unit) const noexcept;
    [[nodiscard]] bool beginsMatch(char16_t unit) const noexcept {
        return (firstUnits_[unit >> 6] >> (unit & 63)) & 1u;
    }
    // The first position from `position` on whose unit can begin a match, or the subject's end.
    [[nodiscard]] std::size_t skipToFirstUnit(std::u16string_view subject,
                                              std::size_t position) const;
    [[nodiscard]] bool internIdleStates();
    [[nodiscard]] std::optional<std::uint32_t> reverseStart(UnitKind kind);
    // find() for a program whose every match ends at the subject's end.
    [[nodiscard]] MatchBounds findEndingAtEnd(std::u16string_view subject, std::size_t start);
    // Backward from `end`: the leftmost position, not before `start`, where a match ending at
    // `end` starts; noPosition for none; none when giving up.
    // Inlined into both callers, as it was written into find() once: a call per match shows in
    // searches with many short matches.
    [[nodiscard, gnu::always_inline]] std::optional<std::size_t> scanBack(
        std::u16string_view subject, std::size_t start, std::size_t end);
    // The transition of `state` over `partitionClass`, computed and stored; none when giving up.
    [[nodiscard]] std::optional<std::uint32_t> step(Direction direction, std::uint32_t state,
                                                    std::uint32_t partitionClass);
    bool forwardClosure(std::uint32_t root, UnitKind left, UnitKind right,
                        std::uint32_t partitionClass);
    void reverseClosure(UnitKind left, UnitKind right, std::uint32_t partitionClass,
                        bool& accepted);
    [[nodiscard]] std::optional<std::uint32_t> intern(Direction direction, std::uint32_t flags);
    [[nodiscard]] DfaStateCache& cacheFor(Direction direction) {
        return direction == Direction::forward ? forward_ : reverse_;
    }
    void newStamp();

    const Program& program_;
    std::shared_ptr<const DfaTables> tables_;
    // The tables' parts, under the names the scans read them by.
    const UnitPartition& partition_;
    const UnrolledAutomaton& automaton_;
    const std::vector<std::uint32_t>& epsilonOffsets_;
    const std::vector<std::uint32_t>& epsilonSources_;
    const std::vector<std::uint32_t>& consumeOffsets_;
    const std::vector<std::uint32_t>& consumeSources_;
    const std::vector<std::uint32_t>& matchNodes_;
    const bool& asksFinder_;
    const std::vector<std::uint64_t>& firstUnits_;
    const std::array<std::uint64_t, 3>& fewFirstUnits_;
    const std::size_t& fewFirstCount_;
    DfaStateCache forward_;
    DfaStateCache reverse_;
    std::size_t cacheBytes_;
    DfaDeadStates deadStates_;  // what earlier forward scans over the subject proved
    bool enabled_ = true;
    std::uint64_t scanned_ = 0;    // units the forward scans went over
    std::uint64_t simulated_ = 0;  // units handed to the simulation after them
    std::uint64_t searches_ = 0;   // forward scans
    DfaStatistics statistics_;
    // Where a match may begin, asked while no thread lives when it knows more than the first
    // units do (asksFinder_).
    StartFinder finder_;
    // The forward states that wait for a match to start, by the kind of the unit before
    // (idleCount_ distinct ones, ids 0 and up), and the reverse scan's first states by the kind
    // of the unit after, as of reverseStartClears_ clears.
    std::array<std::uint32_t, 4> idleIds_{};
    std::uint32_t idleCount_ = 0;
    std::array<std::uint32_t, 4> reverseStartIds_{};
    std::uint64_t reverseStartClears_ = std::uint64_t(-1);
    // Scratch of one transition's computation.
    std::vector<std::uint32_t> from_;
    std::vector<std::uint32_t> to_;
    // The closures of one transition: one walk, so a node reached from one root is not
    // followed again from a later one.
    ProgramWalk closure_;
    std::vector<std::uint32_t> seen_;
    std::vector<std::uint32_t> queued_;  // per node: the stamp of the list that holds it
    std::uint32_t stamp_ = 0;
};

// What a DFA learns of its program once; made by LazyDfa::learn(), then read only.
class DfaTables {
  public:
    DfaTables(const Program& program, std::shared_ptr<const UnitPartition> partition,
              UnrolledAutomaton automaton, std::shared_ptr<const StartFinder::Facts> starts);
    [[nodiscard]] const UnrolledAutomaton& automaton() const noexcept { return automaton_; }

  private:
    friend class LazyDfa;
    void buildPredecessors();
    void findFirstUnits();
    [[nodiscard]] bool beginsMatch(char16_t unit) const noexcept {
        return (firstUnits_[unit >> 6] >> (unit & 63)) & 1u;
    }

    const Program& program_;
    std::shared_ptr<const UnitPartition> partition_;
    UnrolledAutomaton automaton_;
    std::shared_ptr<const StartFinder::Facts> starts_;
    // Per node, in compressed rows: the nodes that reach it consuming nothing (assertions among
    // them), and the consuming nodes whose unit leads to it.
    std::vector<std::uint32_t> epsilonOffsets_;
    std::vector<std::uint32_t> epsilonSources_;
    std::vector<std::uint32_t> consumeOffsets_;
    std::vector<std::uint32_t> consumeSources_;
    std::vector<std::uint32_t> matchNodes_;
    // Whether the scans ask the start finder while no thread lives: where it knows more than
    // the first units do (a literal every match begins with or holds, line starts, the input's
    // start).
    bool asksFinder_ = false;
    // Whether every match ends at the subject's end: the scans then start from there, backward.
    bool endsAtInputEnd_ = false;
    // A bit per unit that can begin a match; empty when any position may begin one.
    static constexpr std::size_t unitWords = 0x10000 / 64;
    std::vector<std::uint64_t> firstUnits_;
    // When only a few units begin a match: each repeated in the four lanes of a word.
    std::array<std::uint64_t, 3> fewFirstUnits_{};
    std::size_t fewFirstCount_ = 0;
};

}  // namespace regexp::engine::dfa
