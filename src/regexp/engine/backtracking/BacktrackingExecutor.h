// Runs a Program by backtracking, step by step as ECMAScript's matcher does, so it is exact for
// every feature (captures reset per iteration, the empty check, backreferences, lookaround in
// both directions). Its backtracking stack is on the heap, never the thread's stack, and is
// bounded; every step is counted against the caller's Budget. What it learns of the program
// (Shapes) is immutable and may be shared by many executors; each executor keeps only its
// scratch memory, between searches and operations. It borrows the program, which must outlive it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "regexp/engine/Budget.h"
#include "regexp/engine/SearchStatus.h"
#include "regexp/engine/backtracking/FailureMemo.h"
#include "regexp/engine/program/Program.h"
#include "regexp/engine/scan/Scan.h"
#include "regexp/engine/scan/StartFinder.h"

namespace regexp::engine {

struct UnitLoop;

class BacktrackingExecutor {
  public:
    static constexpr std::size_t defaultMemoryBytes = std::size_t{256} << 20;

    // What the executor learns of a program once: the shape of each instruction's repeat, the
    // loops of one-unit iterations, and the start finder's facts. Defined in the source.
    struct Shapes;
    // `starts`: the start finder's facts where they are learnt already.
    [[nodiscard]] static std::shared_ptr<const Shapes> learn(
        const Program& program, std::shared_ptr<const StartFinder::Facts> starts = nullptr);

    explicit BacktrackingExecutor(const Program& program,
                                  std::size_t memoryBytes = defaultMemoryBytes);
    // With what learn(program) gave, shared.
    BacktrackingExecutor(const Program& program, std::shared_ptr<const Shapes> shapes,
                         std::size_t memoryBytes = defaultMemoryBytes);
    ~BacktrackingExecutor();
    BacktrackingExecutor(const BacktrackingExecutor&) = delete;
    BacktrackingExecutor& operator=(const BacktrackingExecutor&) = delete;

    // Finds the leftmost match starting at or after `start` (the whole subject stays visible
    // to assertions and lookbehinds). On found, `slots` (program.slotCount() entries) holds the
    // match in slots 0 and 1 and each group's offsets, `unset` for groups that took no part.
    // A subject of 2^32 - 1 units or more answers memoryExhausted. Attempts are made only where
    // the start finder (StartFinder.h) allows; what it found in the subject serves the following
    // searches from later positions of a subject at the same address and length.
    [[nodiscard]] SearchStatus search(std::u16string_view subject, std::size_t start,
                                      Budget& budget, std::span<std::size_t> slots);
    // A new operation begins: what the start finder found in an earlier subject is forgotten.
    void startOperation() noexcept;
    // Whether a search that has spent `afterSteps` steps (and as many as clearing its memo
    // costs) memoizes failures from then on (FailureMemo.h): the same answers, in far fewer
    // steps where a search meets the same states again and again. Without, every search is
    // plain backtracking.
    void setMemo(bool enabled, std::uint64_t afterSteps = defaultMemoAfterSteps) noexcept {
        memoEnabled_ = enabled;
        memoAfterSteps_ = afterSteps;
    }
    static constexpr std::uint64_t defaultMemoAfterSteps = std::uint64_t{1} << 16;
    // As search, with one attempt only: a match that begins exactly at `begin`.
    [[nodiscard]] SearchStatus matchAt(std::u16string_view subject, std::size_t begin,
                                       Budget& budget, std::span<std::size_t> slots);

  private:
    // Positions, counts and record indices are 32 bits wide, which halves the stack; subjects
    // of 2^32 - 1 units or more are refused.
    using Position = std::uint32_t;
    // One backtracking record: a way to resume, a value to restore, or a lookaround's barrier.
    // `head` holds the kind in its low bits and an instruction, slot or register above them.
    struct Entry {
        std::uint32_t head;
        Position value;
    };
    // memoWanted: a plain run spent the steps it had before the memo; it goes on with it.
    enum class Outcome : std::uint8_t {
        matched,
        failed,
        budgetExhausted,
        memoryExhausted,
        memoWanted
    };

    SearchStatus attempt(std::u16string_view subject, std::size_t start, bool onlyAtStart,
                         Budget& budget, std::span<std::size_t> slots);
    SearchStatus attemptRuns(std::u16string_view subject, std::size_t start, bool onlyAtStart,
                             Budget& budget, std::span<std::size_t> slots);
    SearchStatus foundRun(std::u16string_view subject, std::size_t begin, std::size_t count,
                          std::span<std::size_t> slots);
    bool prepare();
    bool grow();
    bool startMemo(std::u16string_view subject);
    // One run from one position: its state and its steps, with or without the memo. Defined in
    // the source.
    template <bool withUnitLoops, bool withMemo>
    class Machine;
    template <bool withUnitLoops>
    Outcome run(std::u16string_view subject, std::size_t begin, std::uint64_t& steps,
                std::size_t& end);
    // The run with the memo, from its start or where a plain one (`from`) stopped; out of line,
    // so that the plain run's loop is the only one inlined into run.
    template <bool withUnitLoops>
    Outcome runMemoized(const Machine<withUnitLoops, false>* from, std::u16string_view subject,
                        std::size_t begin, std::uint64_t& steps, std::size_t& end);

    const Program& program_;
    std::size_t memoryBytes_;
    std::shared_ptr<const Shapes> shapes_;
    const UnitLoop* runsLoop_;                // shapes_->runsLoop
    std::optional<scan::RunMarks> runMarks_;  // over shapes_->runRanges
    // Where the last search began: a search from no later a position is about a subject of its
    // own (the start finder keeps the same rule), so the marks are forgotten.
    std::size_t lastStart_ = StartFinder::npos;
    // The unit loop a failure went back into (its instruction): the loop's own step then gives
    // an iteration back or takes one more. The executor's, not the run's Machine state, so that it
    // takes none of the registers every other step uses.
    std::uint32_t unitLoopBackAt_ = std::numeric_limits<std::uint32_t>::max();
    StartFinder finder_;  // where an attempt is worth making, from shapes_->starts
    // Scratch kept between searches.
    std::vector<Position> slots_;
    std::vector<Position> registers_;
    // Per slot and register: its restore record made since the latest choice, if any.
    std::vector<std::uint32_t> slotTrail_;
    std::vector<std::uint32_t> registerTrail_;
    struct Free {
        void operator()(void* block) const noexcept { std::free(block); }
    };
    std::unique_ptr<Entry, Free> stack_;
    std::unique_ptr<std::uint32_t, Free> choices_;  // where the choices lie in stack_
    std::size_t capacity_ = 0;                      // of both
    std::size_t maximumEntries_ = 0;
    std::size_t fixedBytes_ = 0;  // the slots' and registers' share of memoryBytes_
    // The memo, and the bytes it may take from the stack's share while it is in use.
    FailureMemo memo_;
    std::size_t memoBytes_ = 0;
    bool memoEnabled_ = true;
    std::uint64_t memoAfterSteps_ = defaultMemoAfterSteps;
    std::uint64_t stepsBeforeMemo_ = 0;  // in this search; the largest value: never
    std::size_t memoBase_ = 0;           // the search's start
};

struct BacktrackingExecutor::Shapes {
    std::vector<std::uint8_t> shapes;  // per instruction: the single-unit repeat it begins
    // The loops of one-unit iterations (UnitLoop.h), and per instruction the one it begins.
    std::vector<UnitLoop> unitLoops;
    std::vector<std::uint32_t> unitLoopAt;
    // Where the whole program is one greedy unit loop of at least one iteration, then the match
    // (`(?:(\d)|[a-z])+`): that loop, in unitLoops. Its matches are the runs of the units it
    // takes, found without the stack.
    const UnitLoop* runsLoop = nullptr;
    // Its units, where they are a few ranges below 256, and the most steps one of its
    // iterations costs.
    std::optional<scan::Ranges> runRanges;
    std::uint64_t runStepsPerUnit = 0;
    std::shared_ptr<const StartFinder::Facts> starts;
    MemoPoints memo;  // where a state can be met twice
};

}  // namespace regexp::engine
