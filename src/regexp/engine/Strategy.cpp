#include "regexp/engine/Strategy.h"

#include "regexp/engine/dfa/DfaFirstFacts.h"
#include "regexp/engine/dfa/LazyDfa.h"

namespace regexp::engine {
namespace {

// Whether the start finder leaves a match free to begin at many places: everywhere, at a
// unit of a set, or anywhere before a literal inside the pattern.
bool startsAnywhere(StartFinder::Kind kind) {
    return kind == StartFinder::Kind::everywhere || kind == StartFinder::Kind::unitSet ||
           kind == StartFinder::Kind::requiredLiteral;
}

}  // namespace

Strategy::Strategy(std::unique_ptr<const Program> program, const EngineOptions& options,
                   const FirstStageMaker& makeFirstStage)
    : program_(std::move(program)),
      options_(options),
      backtrackingShapes_(BacktrackingExecutor::learn(*program_)),
      linearPlans_(LinearExecutor::learn(*program_, LinearExecutor::defaultMemoryBytes,
                                         options.relaxedPlan, backtrackingShapes_->starts)) {
    // The facts first, as they cost less than the DFA's tables, which are then learnt now.
    // Where the one-pass matcher cannot find the groups of the matches the DFA finds, the first
    // stage's anchored search finds them.
    bool anchoredForGroups = false;
    if (options_.dfaFirst && options_.dfa && linearPlans_ &&
        (dfa::endsAtInputEnd(*program_) || dfa::hasTradingRepeats(*program_))) {
        const LinearExecutor::Plans::Automata& automata = linearPlans_->automata(*program_);
        dfaFirst_ = automata.dfa != nullptr;
        anchoredForGroups =
            dfaFirst_ && program_->groupCount > 0 && (!automata.onePass || !options_.onePass);
    }
    // Patterns that begin with a literal, at line starts or at the input's start are found
    // from there, and those with no choice to make by the sequence search, as fast.
    if (!dfaFirst_ && options_.reverseSuffix && options_.dfa && linearPlans_ &&
        startsAnywhere(StartFinder(backtrackingShapes_->starts).kind()) &&
        dfa::mayEndWithLiteral(*program_) &&
        !(options_.sequenceSearch && SequenceSearch::recognize(*program_))) {
        const LinearExecutor::Plans::Automata& automata = linearPlans_->automata(*program_);
        if (automata.dfa)
            reverseSuffix_ = dfa::reverseSuffixOf(*program_, automata.dfa->automaton());
        // A pattern that is all literal is found from its first unit as fast.
        if (reverseSuffix_ && reverseSuffix_->maximumLength == reverseSuffix_->literal.size())
            reverseSuffix_.reset();
        // The match from the start found takes the stage's anchored search, groups and all.
        anchoredForGroups = reverseSuffix_.has_value();
    }
    if (options_.programOnly)
        return;
    // A choice among literals needs no first stage: where its reading of the text spends the
    // budget, the linear-time executor goes on.
    if (options_.literalSet && linearPlans_) {
        literalSet_ = LiteralSet::recognize(*program_);
        if (literalSet_)
            return;
    }
    if (!makeFirstStage)
        return;
    const std::shared_ptr<const StartFinder::Facts>& starts = backtrackingShapes_->starts;
    const StartFinder finder(starts);
    if (options_.sequenceSearch)
        sequence_ = SequenceSearch::recognize(*program_);
    // Patterns whose candidates are few and exact are tried anchored at each: those that begin
    // at line starts, and those whose start a backreference repeats.
    const bool anchoredTries = !sequence_ && options_.anchoredPcre2 &&
                               (finder.checks().lineStart || finder.checks().echoedStart);
    firstStage_ = makeFirstStage(anchoredTries || anchoredForGroups, linearPlans_ != nullptr);
    if (!firstStage_) {
        sequence_.reset();
        return;
    }
    if (sequence_) {
        firstStageWay_ = FirstStageWay::sequence;
        // One that begins with a literal finds its candidates itself; any other asks the finder.
        if (!sequence_->findsCandidates())
            firstStageStarts_ = starts;
    } else if (anchoredTries && firstStage_->hasAnchored()) {
        firstStageWay_ = FirstStageWay::anchored;
        // The finder's own walk over line starts also checks the unit there; where it looks for
        // a literal first, its walk goes a position at a time, and the search's own is faster.
        if (finder.kind() == StartFinder::Kind::lineStarts || finder.checks().echoedStart)
            firstStageStarts_ = starts;
    } else {
        firstStageWay_ = FirstStageWay::plain;
        // The stage finds a match's first units and leading literal itself, as fast as the
        // finder; a literal inside the pattern, after a part that may be long, it does not:
        // there the finder spares it an attempt at every position of the runs between matches.
        if (finder.kind() == StartFinder::Kind::requiredLiteral)
            firstStageStarts_ = starts;
    }
}

}  // namespace regexp::engine
