// What the linear-time executor learns from a program once, before any search: that the
// program is structured so that the simulation is exact, what each counted loop's registers
// reduce to (only the values that can still change an answer), where each instruction's visit
// marks lie. LinearExecutor owns one per program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "regexp/engine/program/Program.h"

namespace regexp::engine::linear {

inline constexpr std::uint32_t noLoop = std::numeric_limits<std::uint32_t>::max();
inline constexpr std::uint32_t unknownContext = noLoop - 1;
inline constexpr std::uint32_t noRegister = std::numeric_limits<std::uint32_t>::max();

struct Plan {
    struct Loop {
        std::uint32_t branchPc = noLoop;
        std::uint32_t parent = unknownContext;  // the loop whose body holds this loop, or noLoop
        std::uint32_t minimum = 0;
        std::uint32_t maximum = 0;
        bool bounded = false;
        bool nullableBody = true;
        // The body's last way, in priority order, is its only one that consumes nothing, and it
        // meets no assertion: then an empty iteration begun below the minimum goes on at the
        // minimum at once (LinearExecutor.cpp, loopEnd, says why that is exact).
        bool emptyLast = false;
        // The body's first way, in priority order, is its only one that consumes nothing
        // (assertions may lie on it): then below the minimum the counts that need more
        // iterations than the rest of the subject has units decide alike (LinearExecutor.cpp,
        // countKey, says why that is exact).
        bool emptyFirst = false;
        // emptyFirst, that way meets no assertion, and its only other choice enters a lazy
        // loop without a maximum (`(.*?){n}`): whatever some iterations consume, one can, so
        // the counts that owe more than one iteration decide alike (LinearExecutor.cpp,
        // countKey).
        bool emptyFirstStar = false;
        // For emptyFirst: the fewest units an iteration that does not take the empty way
        // consumes (at least 1); 1 for sharesOwedCounts alone.
        std::uint64_t consumingMinimumLength = 1;
        // emptyFirst, or some way through the body consumes nothing and meets no assertion:
        // below the minimum, the counts that owe more iterations than can still consume decide
        // alike (LinearExecutor.cpp, countKey).
        bool sharesOwedCounts = false;
        // emptyFirst, and that way meets no assertion.
        bool emptyFirstFree = false;
        // emptyFirstFree, that way leaves one other choice only, and every way from there
        // consumes the same number of units without a choice to the loopEnd: the iterations an
        // empty one passes over then decide together as the one that owes the most
        // (LinearExecutor.cpp, loopEnd).
        bool otherWaysOneLength = false;
        // Units every iteration consumes at least (0 for a nullable body).
        std::uint64_t bodyMinimumLength = 0;
        // Leaving the loop reaches the match through no consuming instruction and no assertion:
        // then whoever reaches the minimum succeeds, so a higher count can do all that a lower
        // one can (LinearExecutor.cpp, visit, compares such counts instead of keeping them apart).
        bool exitMatches = false;
        bool checksEmpty = false;                  // the empty check can fail an iteration
        std::uint32_t countRegister = noRegister;  // offsets into a state block
        std::uint32_t startRegister = noRegister;
        // How many values of the (saturated) count can change the future at loopBranch and
        // inside the body; 1 means none.
        std::uint64_t branchCountValues = 1;
        std::uint64_t bodyCountValues = 1;
        std::uint32_t keyedAncestor = noLoop;   // nearest enclosing loop with a body key part
        std::uint64_t contextCombinations = 1;  // key combinations of this body and enclosing ones
        // The enclosing loop (or this one) whose count is compared rather than keyed, and the
        // key combinations without that count.
        std::uint32_t dominant = noLoop;
        std::uint64_t contextWithoutDominant = 1;
        [[nodiscard]] bool bodyKeyed() const { return bodyCountValues > 1 || checksEmpty; }
    };
    enum class KeyKind : std::uint8_t { plain, dense, hashed };
    struct PcKey {
        KeyKind kind = KeyKind::plain;
        // The count of a loop with exitMatches (branchLoop or one of the body loops, see
        // dominantLoop) is left out of the mark: a thread is kept only when its count there is
        // higher than every earlier one's at the same mark.
        bool comparesCount = false;
        std::uint32_t denseBase = 0;
        std::uint32_t bodyLoop = noLoop;    // innermost enclosing loop with a body key part
        std::uint32_t branchLoop = noLoop;  // loopBranch whose count is part of the key
    };

    std::vector<std::uint32_t> context;  // per instruction: innermost loop whose body holds it
    // One entry per loopBranch instruction: copies of a loop body share the program's loop
    // registers, but here each copy is a loop of its own.
    std::vector<Loop> loops;
    std::vector<std::uint32_t> loopAt;  // per loopInit, loopBranch, loopEnd: its loop
    std::vector<PcKey> keys;
    // Per instruction: it consumes inside the body of an emptyFirstFree loop and, after it,
    // nothing but consuming, capture and assertion instructions lead to that loop's loopEnd
    // (a way without a choice): then of two threads in a row there that only the count tells
    // apart, one can stand for both (LinearExecutor.cpp, standsInFor).
    std::vector<bool> straightToLoopEnd;
    std::size_t denseMarks = 0;
    bool hasBigKeys = false;       // some instruction has more than a few key combinations
    bool hasDominantKeys = false;  // some key comparesCount
    std::size_t stride = 0;        // values per state block: slots, then the kept registers

    // The loop whose count `key` compares, or noLoop. (Kept out of PcKey, which the executor
    // reads at every step, to keep that small.)
    [[nodiscard]] std::uint32_t dominantLoop(const PcKey& key) const noexcept {
        if (!key.comparesCount)
            return noLoop;
        if (key.branchLoop != noLoop && loops[key.branchLoop].exitMatches)
            return key.branchLoop;
        return loops[key.bodyLoop].dominant;
    }
};

struct PlanOptions {
    std::size_t memoryBytes = 0;  // the visit marks may take up to a 64th of it
    // Run every counted loop as {0,}: a pattern of a bigger language, so a search that finds
    // no match in it proves that the program has none, at the cost of a plain simulation.
    bool relaxLoops = false;
};

// The plan for `program`, or null when the executor cannot run it exactly (backreferences, a
// lookaround whose body is still in the program, a program not structured as the compiler writes
// loops) or memory runs out.
[[nodiscard]] std::unique_ptr<const Plan> makePlan(const Program& program,
                                                   const PlanOptions& options) noexcept;

}  // namespace regexp::engine::linear
