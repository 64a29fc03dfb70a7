// Everything the engine learns about one pattern, built once when the pattern is compiled and
// immutable afterwards, so that no operation learns it again and several RegExp objects could
// share it: the program, the first stage (another library's matcher, where the pattern goes
// there) and how it is fronted (our sequence search, anchored tries at the start finder's
// candidates, or the library's plain search), the start finder's facts, the backtracking
// executor's shapes and unit loops, and the linear-time executor's plans. Owned by the
// compiled pattern; a SearchCache holds the scratch of the engines an object uses, and
// Search.h the order in which they are tried.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "regexp/engine/EngineOptions.h"
#include "regexp/engine/FirstStage.h"
#include "regexp/engine/backtracking/BacktrackingExecutor.h"
#include "regexp/engine/dfa/ReverseSuffixFacts.h"
#include "regexp/engine/linear/LinearExecutor.h"
#include "regexp/engine/program/Program.h"
#include "regexp/engine/scan/LiteralSet.h"
#include "regexp/engine/scan/StartFinder.h"
#include "regexp/engine/sequence/SequenceSearch.h"

namespace regexp::engine {

class Strategy {
  public:
    // Makes the first stage for the pattern, or null where it does not take it; `anchored`:
    // anchored searches are wanted too (the stage may still go without them); `linearTakesOver`:
    // the linear-time executor can take over a search the stage gives up on, so the stage may
    // give up early. Where it cannot, only our backtracking executor goes on, which is no faster
    // than the stage on a search the stage finds heavy: the stage should take each search as far
    // as its budget allows.
    using FirstStageMaker =
        std::function<std::unique_ptr<const FirstStage>(bool anchored, bool linearTakesOver)>;

    // Throws std::bad_alloc when out of memory. Without `makeFirstStage`, or with
    // options.programOnly, every search runs on our program.
    Strategy(std::unique_ptr<const Program> program, const EngineOptions& options,
             const FirstStageMaker& makeFirstStage = {});
    Strategy(const Strategy&) = delete;
    Strategy& operator=(const Strategy&) = delete;

    [[nodiscard]] const Program& program() const noexcept { return *program_; }
    [[nodiscard]] const EngineOptions& options() const noexcept { return options_; }
    // True when the linear-time executor can run the program exactly.
    [[nodiscard]] bool linearExecutorRuns() const noexcept { return linearPlans_ != nullptr; }

    // How a search on the first stage goes: none (the search starts on our backtracking
    // executor); the sequence search, for a pattern with no choice to make, standing in for the
    // stage and charged to its budget; the stage's anchored search at each line start or start
    // finder candidate; or the stage's plain search, from the finder's first candidate where
    // the finder knows more than the stage.
    enum class FirstStageWay { none, sequence, anchored, plain };
    [[nodiscard]] FirstStageWay firstStageWay() const noexcept { return firstStageWay_; }
    [[nodiscard]] const FirstStage* firstStage() const noexcept { return firstStage_.get(); }
    [[nodiscard]] const SequenceSearch* sequence() const noexcept {
        return sequence_ ? &*sequence_ : nullptr;
    }
    // The facts of the start finder that fronts the first stage; null where none does.
    [[nodiscard]] const std::shared_ptr<const StartFinder::Facts>& firstStageStarts()
        const noexcept {
        return firstStageStarts_;
    }

    [[nodiscard]] const std::shared_ptr<const BacktrackingExecutor::Shapes>& backtrackingShapes()
        const noexcept {
        return backtrackingShapes_;
    }
    // Null when the linear-time executor cannot run the program.
    [[nodiscard]] const std::shared_ptr<const LinearExecutor::Plans>& linearPlans() const noexcept {
        return linearPlans_;
    }
    // Whether a search starts on the lazy DFA (the linear-time executor's bounds, then the groups
    // over them) before the first stage or our backtracking executor, which go on where the DFA
    // gives up: for the patterns it takes that must end at the subject's end, and those whose
    // repeats can trade units before a part that can fail (dfa/DfaFirstFacts.h), on which a
    // backtracking matcher may take time polynomial in the text.
    [[nodiscard]] bool dfaFirst() const noexcept { return dfaFirst_; }
    // The literal set that answers the pattern's searches before any other engine, where the
    // pattern is a choice among literals (and not run on our program only); null otherwise.
    [[nodiscard]] const LiteralSet* literalSet() const noexcept { return literalSet_.get(); }
    // The literal every match ends with and the bound on a match's length, where a search
    // starts from the literal's occurrences (dfa/ReverseSuffixFacts.h): null where not.
    [[nodiscard]] const dfa::ReverseSuffix* reverseSuffix() const noexcept {
        return reverseSuffix_ ? &*reverseSuffix_ : nullptr;
    }
    [[nodiscard]] DfaOptions dfaOptions() const noexcept {
        return {.enabled = options_.dfa, .onePass = options_.onePass};
    }

  private:
    std::unique_ptr<const Program> program_;
    EngineOptions options_;
    std::shared_ptr<const BacktrackingExecutor::Shapes> backtrackingShapes_;
    std::shared_ptr<const LinearExecutor::Plans> linearPlans_;
    std::unique_ptr<const LiteralSet> literalSet_;
    std::unique_ptr<const FirstStage> firstStage_;
    FirstStageWay firstStageWay_ = FirstStageWay::none;
    std::optional<SequenceSearch> sequence_;  // reads program_
    std::shared_ptr<const StartFinder::Facts> firstStageStarts_;
    bool dfaFirst_ = false;
    std::optional<dfa::ReverseSuffix> reverseSuffix_;
};

}  // namespace regexp::engine
