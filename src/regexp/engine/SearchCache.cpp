/*
 * Makes each engine's scratch when it is first needed and, as an operation starts, clears what
 * earlier subjects left in it, so buffers are reused but not stale findings.
 */
#include "regexp/engine/SearchCache.h"

namespace regexp::engine {

SearchCache::SearchCache(const Strategy& strategy) : strategy_(strategy) {}

SearchCache::~SearchCache() = default;

void SearchCache::startOperation() {
    if (const FirstStage* firstStage = strategy_.firstStage()) {
        if (!firstStage_)
            firstStage_ = firstStage->makeCache();
        firstStage_->startOperation();
        if (strategy_.firstStageStarts()) {
            if (!starts_)
                starts_.emplace(strategy_.firstStageStarts());
            starts_->forget();
        }
        // The strategy drops its sequence when it has no first stage, so this check can sit inside
        // that branch.
        if (const SequenceSearch* sequence = strategy_.sequence();
            sequence != nullptr && sequence->matchesRuns()) {
            if (!runMarks_)
                runMarks_.emplace(sequence->runMarks());
            runMarks_->forget();
        }
    }
    // An executor not made yet has nothing to forget, and is left to its accessor.
    if (backtracking_)
        backtracking_->startOperation();
    if (linear_)
        linear_->startOperation();
    // The program fixes the slot count, so one sizing lasts; later operations find old offsets
    // here.
    if (slots_.empty())
        slots_.assign(strategy_.program().slotCount(), unset);
}

BacktrackingExecutor& SearchCache::backtracking() {
    if (!backtracking_) {
        backtracking_ = std::make_unique<BacktrackingExecutor>(strategy_.program(),
                                                               strategy_.backtrackingShapes());
        backtracking_->setMemo(strategy_.options().memo);
    }
    return *backtracking_;
}

// Needs strategy_.linearExecutorRuns(), as the plans are null otherwise.
LinearExecutor& SearchCache::linear() {
    if (!linear_)
        linear_ = std::make_unique<LinearExecutor>(strategy_.program(), strategy_.linearPlans(),
                                                   strategy_.dfaOptions());
    return *linear_;
}

}  // namespace regexp::engine
