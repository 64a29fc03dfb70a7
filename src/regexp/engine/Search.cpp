#include "regexp/engine/Search.h"

#include <algorithm>
#include <optional>

#include "regexp/engine/dfa/LazyDfa.h"
#include "regexp/engine/scan/Scan.h"

namespace regexp::engine {
namespace {

Budget budgetFor(const Strategy& strategy, std::size_t length) noexcept {
    if (const auto& steps = strategy.options().backtrackingBudget)
        return Budget(*steps);
    return Budget::forText(length, strategy.linearExecutorRuns());
}

Budget firstStageBudgetFor(const Strategy& strategy, std::size_t length) noexcept {
    if (const auto& steps = strategy.options().backtrackingBudget)
        return Budget(*steps);
    return strategy.firstStage() != nullptr ? strategy.firstStage()->budgetFor(length) : Budget(0);
}

}  // namespace

Search::Search(SearchCache& cache, std::u16string_view subject)
    : cache_(cache),
      strategy_(cache.strategy()),
      subject_(subject),
      firstStageBudget_(firstStageBudgetFor(strategy_, subject.size())),
      budget_(budgetFor(strategy_, subject.size())),
      stage_(strategy_.options().linearFirst && strategy_.linearExecutorRuns() ? Stage::linear
             : strategy_.literalSet() != nullptr                               ? Stage::literalSet
             : strategy_.dfaFirst()                                            ? Stage::dfaFirst
             : strategy_.reverseSuffix() ? Stage::reverseSuffix
                                         : stageAfterDfa()) {
    cache_.startOperation();
    offsets_ = cache_.slots_.data();
}

// The search order. Each pass runs the current stage; an answer ends the search, and a spent
// budget or a reached memory bound moves the operation on, for the rest of its searches, or
// this search alone where the first stage gave up on it within its budget.
Search::Result Search::next(std::size_t start) {
    Stage stage = stage_;
    while (true) {
        SearchStatus status = SearchStatus::notFound;
        switch (stage) {
            case Stage::literalSet:
                status = searchLiteralSet(start);
                break;
            case Stage::dfaFirst:
            case Stage::reverseSuffix: {
                const std::optional<SearchStatus> answer =
                    stage == Stage::dfaFirst ? searchDfaFirst(start) : searchReverseSuffix(start);
                // Gave up, or the groups' simulation reached its memory bound: the rest of the
                // operation goes the way it would without the DFA first.
                if (!answer || *answer == SearchStatus::memoryExhausted) {
                    stage = stage_ = stageAfterDfa();
                    continue;
                }
                status = *answer;
                break;
            }
            case Stage::firstStage:
                status = searchFirstStage(start);
                break;
            case Stage::backtracking:
                answeredBy_ = Engine::backtracking;
                offsets_ = cache_.slots_.data();
                status = cache_.backtracking().search(subject_, start, budget_, cache_.slots_);
                break;
            case Stage::linear:
                answeredBy_ = Engine::linear;
                offsets_ = cache_.slots_.data();
                status = cache_.linear().search(subject_, start, cache_.slots_);
                break;
        }
        if (status == SearchStatus::found)
            return Result::found;
        if (status == SearchStatus::notFound)
            return Result::notFound;
        // The first stage failed in a way no other engine would mend: the operation stops.
        if (stage == Stage::firstStage && cache_.firstStage_->errorCode() != 0) {
            firstStageError_ = cache_.firstStage_->errorCode();
            stop_ = Stop::firstStageFailed;
            return Result::stopped;
        }
        // Budget spent or memory bound reached: the linear-time executor, which needs neither,
        // where it can run the pattern; else from the first stage our backtracking executor,
        // whose budget counts every step; else the operation stops. A first-stage search that
        // reached its own limit while the stage's budget lasts goes on without being made
        // again: the linear-time executor takes the rest of the operation, which keeps a search
        // whose work the stage does not count in proportion to the text from running long;
        // else our backtracking executor takes this search, and the stage the next one.
        const bool stageGaveUpThisSearch = stage == Stage::firstStage &&
                                           status == SearchStatus::budgetExhausted &&
                                           !firstStageBudget_.exhausted();
        if (stage != Stage::linear && strategy_.linearExecutorRuns()) {
            stage = stage_ = Stage::linear;
        } else if (stageGaveUpThisSearch) {
            stage = Stage::backtracking;
        } else if (stage == Stage::firstStage) {
            stage = stage_ = Stage::backtracking;
        } else {
            stop_ = status == SearchStatus::budgetExhausted ? Stop::workLimit : Stop::memoryLimit;
            return Result::stopped;
        }
    }
}

// A choice among literals: the units it reads charged to the operation's budget, since a set
// whose literals begin alike may read a stretch of text again for each start in it.
SearchStatus Search::searchLiteralSet(std::size_t start) {
    answeredBy_ = Engine::literalSet;
    std::uint64_t steps = 0;
    const bool found = strategy_.literalSet()->find(subject_, start, cache_.slots_, steps);
    offsets_ = cache_.slots_.data();
    if (!budget_.spend(steps))
        return SearchStatus::budgetExhausted;
    return found ? SearchStatus::found : SearchStatus::notFound;
}

// The lazy DFA's bounds, then the groups over them: the one-pass matcher's; else the first
// stage's anchored search from the match's start over the whole subject (so that `$`, `\b` and
// the units around the span read as in any search), taken where it ends where the DFA's match
// ends; else the simulation over the span. None: the DFA gave up. Where a match is known to
// begin at `start`, the bounds need no backward scan for it.
std::optional<SearchStatus> Search::searchDfaFirst(std::size_t start, bool matchStartsHere) {
    LinearExecutor& linear = cache_.linear();
    const bool groups = strategy_.program().groupCount > 0;
    const bool stageGroups = groups && !linear.hasOnePass() && strategy_.firstStage() != nullptr &&
                             strategy_.firstStage()->hasAnchored();
    // The simulation alone can start from a start the forward scan narrowed to a few units.
    dfa::MatchBounds bounds = linear.findBounds(
        subject_, start, !matchStartsHere && (!groups || linear.hasOnePass() || stageGroups));
    if (matchStartsHere && bounds.outcome == dfa::MatchBounds::Outcome::found) {
        bounds.begin = start;
        bounds.exact = true;
    }
    if (bounds.outcome == dfa::MatchBounds::Outcome::gaveUp)
        return std::nullopt;
    answeredBy_ = Engine::dfa;
    offsets_ = cache_.slots_.data();
    if (bounds.outcome == dfa::MatchBounds::Outcome::notFound)
        return SearchStatus::notFound;
    if (!groups) {
        cache_.slots_[0] = bounds.begin;
        cache_.slots_[1] = bounds.end;
        return SearchStatus::found;
    }
    if (linear.findGroupsInOnePass(subject_, bounds, cache_.slots_))
        return SearchStatus::found;
    if (stageGroups && bounds.exact) {
        FirstStage::Cache& stage = *cache_.firstStage_;
        if (stage.search(subject_, bounds.begin, true, firstStageBudget_) == SearchStatus::found &&
            stage.offsets()[1] == bounds.end) {
            offsets_ = stage.offsets();
            return SearchStatus::found;
        }
    }
    return linear.simulateOver(subject_, bounds, cache_.slots_);
}

// Every match ends with the literal and takes at most maximumLength units, so a match starting
// before the leftmost start found so far ends at an occurrence within maximumLength units of
// it: the occurrences are read from the first on until past that, the reverse DFA run back from
// each (no further than a match can reach), and the DFA-first search made from the smallest
// start, where the leftmost match begins. None: the DFA gave up.
std::optional<SearchStatus> Search::searchReverseSuffix(std::size_t start) {
    const dfa::ReverseSuffix& suffix = *strategy_.reverseSuffix();
    const std::size_t literalLength = suffix.literal.size();
    constexpr std::size_t none = dfa::LazyDfa::noMatchStart;
    std::size_t leftmost = none;
    // The occurrences looked for lie within [start, limit).
    std::size_t limit = subject_.size();
    for (std::size_t at = start; at + literalLength <= limit; ++at) {
        at = scan::findLiteral(subject_.data(), at, limit, suffix.literal);
        if (at == limit)
            break;
        const std::size_t end = at + literalLength;
        const std::size_t earliest =
            end - start > suffix.maximumLength ? end - suffix.maximumLength : start;
        const std::optional<std::size_t> begin =
            cache_.linear().findStartBack(subject_, earliest, end);
        if (!begin)
            return std::nullopt;
        leftmost = std::min(leftmost, *begin);
        if (leftmost == start)
            break;
        if (leftmost != none)
            limit = std::min(limit, leftmost + suffix.maximumLength - 1);
    }
    if (leftmost == none) {
        answeredBy_ = Engine::reverseSuffix;
        return SearchStatus::notFound;
    }
    // The match from there, with its groups, from the stage's anchored search; where that does
    // not answer, from the DFA.
    answeredBy_ = Engine::reverseSuffix;
    if (strategy_.firstStage() != nullptr && strategy_.firstStage()->hasAnchored()) {
        FirstStage::Cache& stage = *cache_.firstStage_;
        if (stage.search(subject_, leftmost, true, firstStageBudget_) == SearchStatus::found &&
            stage.offsets()[0] == leftmost) {
            offsets_ = stage.offsets();
            return SearchStatus::found;
        }
    }
    const std::optional<SearchStatus> answer = searchDfaFirst(leftmost, true);
    if (answer)
        answeredBy_ = Engine::reverseSuffix;
    return answer;
}

SearchStatus Search::searchFirstStage(std::size_t start) {
    switch (strategy_.firstStageWay()) {
        case Strategy::FirstStageWay::sequence:
            answeredBy_ = Engine::sequence;
            return searchSequence(start);
        case Strategy::FirstStageWay::anchored:
            answeredBy_ = Engine::firstStageAnchored;
            return searchAnchored(start);
        case Strategy::FirstStageWay::plain:
        case Strategy::FirstStageWay::none:
            break;
    }
    answeredBy_ = Engine::firstStage;
    return searchPlain(start);
}

// The stage's plain search, from the first place a match can begin where the finder knows it
// (no match starts before it, and the stage still sees the text before it for lookbehinds and
// word boundaries).
SearchStatus Search::searchPlain(std::size_t start) {
    if (cache_.starts_) {
        start = cache_.starts_->nextCandidate(subject_, start);
        if (start == StartFinder::npos)
            return SearchStatus::notFound;
    }
    FirstStage::Cache& stage = *cache_.firstStage_;
    const SearchStatus status = stage.search(subject_, start, false, firstStageBudget_);
    offsets_ = stage.offsets();
    if (status == SearchStatus::found && offsets_[0] == offsets_[1]) {
        if (++emptyFirstStageMatches_ >= emptyMatchesBeforeTakeOver &&
            strategy_.linearExecutorRuns())
            stage_ = Stage::linear;
    } else {
        emptyFirstStageMatches_ = 0;
    }
    return status;
}

// For a pattern whose matches all begin at line starts, or at the start finder's candidates
// where those are few: the stage's anchored search tried at each in turn.
SearchStatus Search::searchAnchored(std::size_t start) {
    // The line terminators, after which lines start.
    scan::Ranges terminators;
    terminators.count = 3;
    terminators.first = {u'\n', u'\r', 0x2028, 0};
    terminators.last = {u'\n', u'\r', 0x2029, 0};
    FirstStage::Cache& stage = *cache_.firstStage_;
    for (std::size_t at = start; at <= subject_.size(); ++at) {
        if (cache_.starts_) {
            at = cache_.starts_->nextCandidate(subject_, at);
            if (at == StartFinder::npos)
                break;
        } else if (at > 0 && !terminators.contains(subject_[at - 1])) {
            at = scan::findInRanges(subject_.data(), at, subject_.size(), terminators);
            if (at == subject_.size())
                break;
            ++at;
        }
        const SearchStatus status = stage.search(subject_, at, true, firstStageBudget_);
        if (status != SearchStatus::notFound) {
            offsets_ = stage.offsets();
            return status;
        }
    }
    return SearchStatus::notFound;
}

// For a pattern with no choice to make: each candidate checked in one pass, the units looked
// at charged to the first stage's budget, which this search stands in for.
SearchStatus Search::searchSequence(std::size_t start) {
    const SequenceSearch& sequence = *strategy_.sequence();
    if (sequence.matchesRuns()) {
        std::uint64_t steps = 0;
        std::size_t end = 0;
        const std::size_t at = sequence.nextRun(subject_, start, end, steps, *cache_.runMarks_);
        if (!firstStageBudget_.spend(steps))
            return SearchStatus::budgetExhausted;
        if (at == SequenceSearch::npos)
            return SearchStatus::notFound;
        cache_.sequenceOffsets_ = {at, end};
        offsets_ = cache_.sequenceOffsets_.data();
        return SearchStatus::found;
    }
    for (std::size_t at = start;; ++at) {
        std::uint64_t steps = 1;
        std::size_t end = SequenceSearch::npos;
        if (cache_.starts_) {
            at = cache_.starts_->nextCandidate(subject_, at);
            if (at == StartFinder::npos)
                return SearchStatus::notFound;
            end = sequence.matchAt(subject_, at, steps);
        } else {
            at = sequence.nextCandidate(subject_, at);
            if (at == SequenceSearch::npos)
                return SearchStatus::notFound;
            end = sequence.matchAtCandidate(subject_, at, steps);
        }
        if (!firstStageBudget_.spend(steps))
            return SearchStatus::budgetExhausted;
        if (end != SequenceSearch::npos) {
            cache_.sequenceOffsets_ = {at, end};
            offsets_ = cache_.sequenceOffsets_.data();
            return SearchStatus::found;
        }
    }
}

}  // namespace regexp::engine
