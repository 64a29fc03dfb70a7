/*
 * Runs one operation's searches, moving to another executor when the current one hits a limit. The
 * constructor picks the first stage and prepares only the helpers that stage needs; the other
 * executors are made on first use. A search that ends without an answer goes to continueAfter,
 * which changes the stage and searches again from the same start. The stage, the budgets and
 * offsets_ are shared by all searches of the operation, so a change of stage also holds for the
 * searches after it.
 */
#include "Matcher.h"

#include <new>

#include "Limits.h"
#include "Messages.h"
#include "regexp/EngineOptions.h"
#include "regexp/ErrorCodes.h"
#include "regexp/engine/WideScan.h"

namespace regexp {
namespace {

engine::Budget budgetFor(const CompiledPattern& pattern, std::size_t subjectLength) noexcept {
    if (const auto& steps = engineOptions().backtrackingBudget)
        return engine::Budget(*steps);
    return engine::Budget::forText(subjectLength, pattern.linearExecutorRuns());
}

// Grows linearly with the subject on top of a fixed allowance. The length is widened to 64 bits
// before the multiplication, so the product is not cut to 32 bits where std::size_t is that
// narrow. A budget set in the engine options replaces the whole sum, as it does in budgetFor.
engine::Budget pcre2BudgetFor(std::size_t subjectLength) noexcept {
    if (const auto& steps = engineOptions().backtrackingBudget)
        return engine::Budget(*steps);
    return engine::Budget(limits::pcre2FixedUnits +
                          limits::pcre2UnitsPerCodeUnit * std::uint64_t{subjectLength});
}

}  // namespace

// offsets_ is initialized from slots_.data(), and stage_ is read in the body, so the members must
// stay declared in this order. A pattern without PCRE2 code starts on the backtracking stage, with
// pcre2_ null and sequence_ null.
Matcher::Matcher(const CompiledPattern& pattern, std::size_t subjectLength)
    : pattern_(pattern),
      pcre2Budget_(pcre2BudgetFor(subjectLength)),
      budget_(budgetFor(pattern, subjectLength)),
      stage_(pattern.pcre2Code() != nullptr ? Stage::pcre2 : Stage::backtracking),
      slots_(pattern.program().slotCount(), engine::unset),
      offsets_(slots_.data()) {
    if (stage_ == Stage::pcre2) {
        pcre2_ = std::make_unique<Pcre2Search>(pattern_);
        if (pcre2_->failed())
            throw std::bad_alloc();
        sequence_ = pattern_.sequence();
        if (sequence_ != nullptr && sequence_->matchesRuns())
            runMarks_.emplace(sequence_->runMarks());
        // A pattern with no choice to make that begins with a literal finds its candidates
        // itself; any other one here asks the start finder.
        if (sequence_ == nullptr || !sequence_->findsCandidates())
            starts_.emplace(pattern_.program());
        // Patterns that begin at line starts go from one to the next, and those whose start a
        // backreference repeats from candidate to candidate, PCRE2 tried anchored at each.
        if (sequence_ == nullptr && pattern_.pcre2AnchoredCode() != nullptr) {
            anchoredPcre2_ = std::make_unique<Pcre2Search>(pattern_, true);
            if (anchoredPcre2_->failed())
                throw std::bad_alloc();
            // The finder's own walk over line starts also checks the unit there; where it looks
            // for a literal first, its walk goes a position at a time, and ours is faster.
            if (starts_->kind() != engine::StartFinder::Kind::lineStarts &&
                !starts_->checks().echoedStart)
                starts_.reset();
        } else if (sequence_ == nullptr &&
                   starts_->kind() != engine::StartFinder::Kind::requiredLiteral) {
            // PCRE2 finds a match's first units and leading literal itself, as fast as we do;
            // a literal inside the pattern, after a part that may be long, it does not: there
            // our finder spares it an attempt at every position of the runs between matches.
            starts_.reset();
        }
    }
}

engine::SearchStatus Matcher::searchAnchored(std::u16string_view subject, std::size_t start) {
    // The line terminators, after which lines start.
    engine::wide::Ranges terminators;
    terminators.count = 3;
    terminators.first = {u'\n', u'\r', 0x2028, 0};
    terminators.last = {u'\n', u'\r', 0x2029, 0};
    // Without a start finder, position 0 is tried at once and any other only after a terminator.
    // In "ab\ncd" from 1, the unit before is 'a', so the scan finds the terminator at 2 and the
    // attempt is made at 3. If that fails, the scan from 4 finds none, gives the length 5, and the
    // loop ends. A terminator as the last unit still leads to an attempt at the very end of the
    // subject, where an empty last line starts.
    for (std::size_t at = start; at <= subject.size(); ++at) {
        if (starts_) {
            at = starts_->nextCandidate(subject, at);
            if (at == engine::StartFinder::npos)
                break;
        } else if (at > 0 && !terminators.contains(subject[at - 1])) {
            at = engine::wide::findInRanges(subject.data(), at, subject.size(), terminators);
            if (at == subject.size())
                break;
            ++at;
        }
        const engine::SearchStatus status = anchoredPcre2_->search(subject, at, pcre2Budget_);
        // A spent budget or an error leaves the loop here too, not only a match: trying later
        // candidates would skip one that was never decided.
        if (status != engine::SearchStatus::notFound) {
            offsets_ = anchoredPcre2_->offsets();
            return status;
        }
    }
    return engine::SearchStatus::notFound;
}

// Needs pcre2_, which exists only when the operation began on PCRE2; continueAfter checks the
// stage before it asks.
int Matcher::pcre2ErrorCode() const noexcept {
    if (anchoredPcre2_ && anchoredPcre2_->errorCode() != 0)
        return anchoredPcre2_->errorCode();
    return pcre2_->errorCode();
}

engine::SearchStatus Matcher::searchSequence(std::u16string_view subject, std::size_t start) {
    if (sequence_->matchesRuns()) {
        std::uint64_t steps = 0;
        std::size_t end = 0;
        const std::size_t at = sequence_->nextRun(subject, start, end, steps, *runMarks_);
        // The steps are charged after the scan has run, so a match it found is dropped when the
        // budget cannot cover them. The next stage then searches from the same `start`, and
        // nothing is lost.
        if (!pcre2Budget_.spend(steps))
            return engine::SearchStatus::budgetExhausted;
        if (at == SequenceSearch::npos)
            return engine::SearchStatus::notFound;
        sequenceOffsets_ = {at, end};
        offsets_ = sequenceOffsets_.data();
        return engine::SearchStatus::found;
    }
    // Has no bound of its own: it ends when the candidates run out, when one matches or when the
    // budget is spent.
    for (std::size_t at = start;; ++at) {
        std::uint64_t steps = 1;
        std::size_t end = SequenceSearch::npos;
        if (starts_) {
            at = starts_->nextCandidate(subject, at);
            if (at == engine::StartFinder::npos)
                return engine::SearchStatus::notFound;
            end = sequence_->matchAt(subject, at, steps);
        } else {
            at = sequence_->nextCandidate(subject, at);
            if (at == SequenceSearch::npos)
                return engine::SearchStatus::notFound;
            end = sequence_->matchAtCandidate(subject, at, steps);
        }
        if (!pcre2Budget_.spend(steps))
            return engine::SearchStatus::budgetExhausted;
        if (end != SequenceSearch::npos) {
            // Holds the pair of the whole match alone, so a pattern taking this path must have no
            // groups: readers of offsets() expect a further pair for each.
            sequenceOffsets_ = {at, end};
            offsets_ = sequenceOffsets_.data();
            return engine::SearchStatus::found;
        }
    }
}

engine::SearchStatus Matcher::searchOnStage(std::u16string_view subject, std::size_t start) {
    switch (stage_) {
        case Stage::pcre2:
            return searchOnPcre2(subject, start);
        case Stage::backtracking:
            // Made on first use and kept for the operation's later searches. It draws on budget_,
            // not on what PCRE2 left of its own.
            if (!backtracking_)
                backtracking_ = std::make_unique<engine::BacktrackingExecutor>(pattern_.program());
            offsets_ = slots_.data();
            return backtracking_->search(subject, start, budget_, slots_);
        case Stage::linear:
            if (!linear_)
                linear_ = std::make_unique<engine::LinearExecutor>(pattern_.program());
            offsets_ = slots_.data();
            return linear_->search(subject, start, slots_);
    }
    return engine::SearchStatus::memoryExhausted;
}

// Stages only move forward. As long as linearExecutorRuns keeps its answer, an operation changes
// stage at most once: to linear when that is true, else from PCRE2 to backtracking, after which
// the next call returns false.
bool Matcher::escalate() {
    if (stage_ == Stage::linear)
        return false;
    if (pattern_.linearExecutorRuns()) {
        stage_ = Stage::linear;
        return true;
    }
    if (stage_ == Stage::pcre2) {
        stage_ = Stage::backtracking;
        return true;
    }
    return false;
}

Matcher::SearchResult Matcher::stop(Failure failure) {
    failure_ = std::move(failure);
    return SearchResult::stopped;
}

Matcher::SearchResult Matcher::continueAfter(engine::SearchStatus status,
                                             std::u16string_view subject, std::size_t start) {
    while (true) {
        // Can hold on the first pass only, since escalate never goes back to PCRE2. A PCRE2 error
        // ends the search instead of passing it on to another executor.
        if (stage_ == Stage::pcre2 && pcre2ErrorCode() != 0)
            return stop(Failure{matchFailedCode, messages::matchFailed(pcre2ErrorCode())});
        if (!escalate()) {
            // `status` is that of the stage that ran last: when PCRE2 spends its budget and the
            // linear executor then runs out of memory, the failure names the memory limit.
            if (status == engine::SearchStatus::budgetExhausted)
                return stop(Failure{matchTooComplexCode, messages::workLimitReached()});
            return stop(Failure{matchTooComplexCode, messages::memoryLimitReached()});
        }
        status = searchOnStage(subject, start);
        if (status == engine::SearchStatus::found)
            return SearchResult::found;
        if (status == engine::SearchStatus::notFound)
            return SearchResult::notFound;
    }
}

}  // namespace regexp
