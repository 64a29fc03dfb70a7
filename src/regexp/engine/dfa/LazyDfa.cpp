// The lazy DFA (LazyDfa.h). A forward state is the priority-ordered list of automaton nodes the
// live threads stand at, before their closure: assertions and dispatches depend on the unit
// after the position too, so a state's closure is taken when that unit's class is known, as the
// transition over it is computed. The closure follows the ways in the backtracking matcher's
// order, keeps the first thread to reach each node, and ends at the first match: every way after
// it has a lower priority. A new thread starts after the others at each position until a match
// is seen (the leftmost start wins); the scan goes on while higher-priority threads live, and
// the last match seen ends the leftmost-first match. The reverse states are sets of nodes from
// which the text already read leads to a match; their closure goes from a node to those that
// reach it, and whenever node 0 is among them a match starts at the position. Since no match
// starts before the leftmost-first one's start, the leftmost such position is that start.
#include "regexp/engine/dfa/LazyDfa.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "regexp/engine/dfa/DfaFirstFacts.h"

namespace regexp::engine::dfa {
namespace {

using Kind = AutomatonNode::Kind;

constexpr std::size_t noPosition = LazyDfa::noMatchStart;

// assertionHolds() for the automaton, which knows of a position's sides only their kinds.
bool assertionHoldsBetween(Opcode test, UnitKind left, UnitKind right) noexcept {
    switch (test) {
        case Opcode::inputStart:
            return left == UnitKind::edge;
        case Opcode::inputEnd:
            return right == UnitKind::edge;
        case Opcode::lineStart:
            return left == UnitKind::edge || left == UnitKind::lineTerminator;
        case Opcode::lineEnd:
            return right == UnitKind::edge || right == UnitKind::lineTerminator;
        case Opcode::wordBoundary:
            return (left == UnitKind::word) != (right == UnitKind::word);
        case Opcode::notWordBoundary:
            return (left == UnitKind::word) == (right == UnitKind::word);
        default:
            return false;
    }
}

}  // namespace

std::shared_ptr<const DfaTables> LazyDfa::learn(const Program& program,
                                                std::shared_ptr<const UnitPartition> partition,
                                                std::shared_ptr<const StartFinder::Facts> starts) {
    try {
        if (!partition)
            return nullptr;
        std::optional<UnrolledAutomaton> automaton = UnrolledAutomaton::build(program);
        if (!automaton)
            return nullptr;
        return std::make_shared<const DfaTables>(program, std::move(partition),
                                                 std::move(*automaton), std::move(starts));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<LazyDfa> LazyDfa::make(const Program& program, std::size_t cacheBytes) {
    try {
        std::optional<UnitPartition> partition = UnitPartition::build(program);
        if (!partition)
            return nullptr;
        auto tables = learn(program, std::make_shared<const UnitPartition>(std::move(*partition)),
                            StartFinder::learn(program));
        if (!tables)
            return nullptr;
        return std::make_unique<LazyDfa>(program, std::move(tables), cacheBytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

DfaTables::DfaTables(const Program& program, std::shared_ptr<const UnitPartition> partition,
                     UnrolledAutomaton automaton, std::shared_ptr<const StartFinder::Facts> starts)
    : program_(program),
      partition_(std::move(partition)),
      automaton_(std::move(automaton)),
      starts_(std::move(starts)) {
    using FinderKind = StartFinder::Kind;
    const StartFinder finder(starts_);
    const FinderKind kind = finder.kind();
    asksFinder_ = kind == FinderKind::literal || kind == FinderKind::requiredLiteral ||
                  kind == FinderKind::lineStarts || kind == FinderKind::inputStart ||
                  finder.scansPrefixes();
    endsAtInputEnd_ = endsAtInputEnd(program);
    buildPredecessors();
    findFirstUnits();
}

LazyDfa::LazyDfa(const Program& program, std::shared_ptr<const DfaTables> tables,
                 std::size_t cacheBytes)
    : program_(program),
      tables_(std::move(tables)),
      partition_(*tables_->partition_),
      automaton_(tables_->automaton_),
      epsilonOffsets_(tables_->epsilonOffsets_),
      epsilonSources_(tables_->epsilonSources_),
      consumeOffsets_(tables_->consumeOffsets_),
      consumeSources_(tables_->consumeSources_),
      matchNodes_(tables_->matchNodes_),
      asksFinder_(tables_->asksFinder_),
      firstUnits_(tables_->firstUnits_),
      fewFirstUnits_(tables_->fewFirstUnits_),
      fewFirstCount_(tables_->fewFirstCount_),
      forward_(partition_.classCount() + 1, cacheBytes / 2),
      reverse_(partition_.classCount() + 1, cacheBytes / 2),
      cacheBytes_(cacheBytes),
      finder_(tables_->starts_) {
    closure_.cover(automaton_.nodes.size());
    queued_.assign(automaton_.nodes.size(), 0);
}

void LazyDfa::startOperation() noexcept {
    enabled_ = true;
    scanned_ = 0;
    simulated_ = 0;
    searches_ = 0;
    statistics_ = {};
    deadStates_.forget();
    finder_.forget();
}

void DfaTables::buildPredecessors() {
    const auto& nodes = automaton_.nodes;
    const std::size_t size = nodes.size();
    // Two passes over every edge: count, then fill.
    epsilonOffsets_.assign(size + 1, 0);
    consumeOffsets_.assign(size + 1, 0);
    const auto forEachEdge = [&](auto&& epsilon, auto&& consume) {
        for (std::uint32_t source = 0; source < size; ++source) {
            const AutomatonNode& node = nodes[source];
            switch (node.kind) {
                case Kind::consume:
                    consume(source, node.next);
                    break;
                case Kind::epsilon:
                case Kind::assertion:
                    epsilon(source, node.next);
                    break;
                case Kind::split:
                    for (std::uint32_t i = node.first; i < node.last; ++i)
                        epsilon(source, automaton_.splitTargets[i]);
                    break;
                case Kind::dispatch: {
                    // The language of a dispatch is its chain of alternatives'.
                    const std::size_t end =
                        node.last + program_.dispatches[node.operand].alternatives.size();
                    for (std::size_t i = node.first; i < end; ++i)
                        epsilon(source, automaton_.dispatchTargets[i]);
                    break;
                }
                case Kind::match:
                    matchNodes_.push_back(source);
                    break;
                case Kind::fail:
                    break;
            }
        }
    };
    forEachEdge([&](std::uint32_t, std::uint32_t target) { ++epsilonOffsets_[target + 1]; },
                [&](std::uint32_t, std::uint32_t target) { ++consumeOffsets_[target + 1]; });
    for (std::size_t i = 0; i < size; ++i) {
        epsilonOffsets_[i + 1] += epsilonOffsets_[i];
        consumeOffsets_[i + 1] += consumeOffsets_[i];
    }
    epsilonSources_.assign(epsilonOffsets_[size], 0);
    consumeSources_.assign(consumeOffsets_[size], 0);
    std::vector<std::uint32_t> epsilonFill(epsilonOffsets_.begin(), epsilonOffsets_.end() - 1);
    std::vector<std::uint32_t> consumeFill(consumeOffsets_.begin(), consumeOffsets_.end() - 1);
    matchNodes_.clear();
    forEachEdge([&](std::uint32_t source,
                    std::uint32_t target) { epsilonSources_[epsilonFill[target]++] = source; },
                [&](std::uint32_t source, std::uint32_t target) {
                    consumeSources_[consumeFill[target]++] = source;
                });
}

UnitKind LazyDfa::reduced(UnitKind kind) const noexcept {
    // Facts no assertion reads would only split states that behave alike.
    switch (kind) {
        case UnitKind::word:
            return automaton_.readsWordUnits ? kind : UnitKind::other;
        case UnitKind::lineTerminator:
            return automaton_.readsLineTerminators ? kind : UnitKind::other;
        case UnitKind::edge:
            return automaton_.readsEdges ? kind : UnitKind::other;
        default:
            return kind;
    }
}

bool LazyDfa::nodeTakesUnit(const AutomatonNode& node, char16_t unit) const noexcept {
    switch (node.test) {
        case Opcode::unit:
            return unit == node.operand;
        case Opcode::unitClass:
            return program_.classes[node.operand].contains(unit);
        default:
            return true;  // anyUnit
    }
}

void LazyDfa::newStamp() {
    if (++stamp_ == 0) {
        std::fill(queued_.begin(), queued_.end(), 0);
        stamp_ = 1;
    }
}

std::optional<std::uint32_t> LazyDfa::intern(Direction direction, std::uint32_t flags) {
    DfaStateCache& cache = cacheFor(direction);
    if (std::optional<std::uint32_t> state = cache.find(flags, to_))
        return state;
    // Full. The first time, clear it; after that, clearing pays while the states built since
    // the last clear served enough units. Otherwise, or when this one state does not fit in an
    // empty cache, give up.
    if (cache.stateCount() == 0 ||
        (cache.clears() > 0 && cache.unitsSinceClear() < minimumUnitsPerState * cache.stateCount()))
        return std::nullopt;
    cache.clear();
    ++statistics_.cacheClears;
    if (direction == Direction::forward && !internIdleStates())
        return std::nullopt;
    return cache.find(flags, to_);
}

// The forward states without threads that still look for a match's start, one per kind of the
// unit before the position, take the cache's first ids, so the scan tells them by one compare.
bool LazyDfa::internIdleStates() {
    for (std::uint32_t kind = 0; kind < idleIds_.size(); ++kind) {
        const std::uint32_t flags =
            static_cast<std::uint32_t>(reduced(static_cast<UnitKind>(kind))) | searchingFlag;
        const std::optional<std::uint32_t> state = forward_.find(flags, {});
        if (!state)
            return false;
        idleIds_[kind] = *state;
    }
    idleCount_ = static_cast<std::uint32_t>(forward_.stateCount());
    return true;
}

std::optional<std::uint32_t> LazyDfa::reverseStart(UnitKind kind) {
    if (reverseStartClears_ != reverse_.clears()) {
        reverseStartIds_.fill(DfaStateCache::unknown);
        reverseStartClears_ = reverse_.clears();
    }
    const auto index = static_cast<std::size_t>(kind);
    if (reverseStartIds_[index] != DfaStateCache::unknown)
        return reverseStartIds_[index];
    to_ = matchNodes_;
    const std::optional<std::uint32_t> state =
        intern(Direction::reverse, static_cast<std::uint32_t>(reduced(kind)));
    if (!state)
        return std::nullopt;
    // Interning may have cleared the cache, which forgets every id but this one.
    if (reverseStartClears_ != reverse_.clears()) {
        reverseStartIds_.fill(DfaStateCache::unknown);
        reverseStartClears_ = reverse_.clears();
    }
    reverseStartIds_[index] = *state;
    return state;
}

// The units some match can begin with, when every match begins with a unit and not every unit
// begins one: the scan skips the others while no thread lives. Assertions are taken to hold,
// which only lets more units in.
void DfaTables::findFirstUnits() {
    const auto& nodes = automaton_.nodes;
    std::vector<std::uint64_t> units(unitWords, 0);
    ProgramWalk walk(nodes.size());
    walk.restart(0);
    const auto push = [&walk](std::uint32_t node) { walk.push(node); };
    const auto add = [&](std::uint32_t first, std::uint32_t last) {
        for (std::uint32_t unit = first; unit <= last; ++unit)
            units[unit >> 6] |= std::uint64_t{1} << (unit & 63);
    };
    for (std::uint32_t at; walk.next(at);) {
        const AutomatonNode& node = nodes[at];
        switch (node.kind) {
            case Kind::consume:
                if (node.test == Opcode::anyUnit)
                    return;
                if (node.test == Opcode::unit) {
                    add(node.operand, node.operand);
                    break;
                }
                for (std::uint32_t unit = 0; unit < 256; ++unit) {
                    if (program_.classes[node.operand].contains(static_cast<char16_t>(unit)))
                        add(unit, unit);
                }
                for (const auto& range : program_.classes[node.operand].highRanges())
                    add(range.first, range.last);
                break;
            case Kind::epsilon:
            case Kind::assertion:
            case Kind::split:
            case Kind::dispatch:
                automaton_.forEachWayOn(program_, node, push);
                break;
            case Kind::match:
                return;  // an empty match: any position may hold one
            case Kind::fail:
                break;
        }
    }
    if (std::all_of(units.begin(), units.end(), [](std::uint64_t word) { return ~word == 0; }))
        return;
    firstUnits_ = std::move(units);
    // A few first units (a literal's, or its two cases) are looked for four at a time.
    std::size_t count = 0;
    for (std::uint32_t unit = 0; unit < 0x10000 && count <= fewFirstUnits_.size(); ++unit) {
        if (!beginsMatch(static_cast<char16_t>(unit)))
            continue;
        if (count < fewFirstUnits_.size())
            fewFirstUnits_[count] = std::uint64_t{unit} * 0x0001000100010001ull;
        ++count;
    }
    fewFirstCount_ = count <= fewFirstUnits_.size() ? count : 0;
}

std::size_t LazyDfa::skipToFirstUnit(std::u16string_view subject, std::size_t position) const {
    const std::size_t length = subject.size();
    if (fewFirstCount_ > 0) {
        // A word of four units holds a first unit when its lanes, each compared with the
        // unit, have a zero lane: (v - 1) & ~v has the top bit of such a lane set.
        constexpr std::uint64_t ones = 0x0001000100010001ull;
        constexpr std::uint64_t tops = 0x8000800080008000ull;
        for (; position + 4 <= length; position += 4) {
            std::uint64_t word;
            std::memcpy(&word, subject.data() + position, sizeof word);
            std::uint64_t found = 0;
            for (std::size_t i = 0; i < fewFirstCount_; ++i) {
                const std::uint64_t lanes = word ^ fewFirstUnits_[i];
                found |= (lanes - ones) & ~lanes & tops;
            }
            if (found != 0)
                break;
        }
    }
    while (position < length && !beginsMatch(subject[position]))
        ++position;
    return position;
}

// Follows the ways from `root` in priority order at a position whose sides are `left` and
// `right`, appending to to_ the nodes the threads reach over a unit of `partitionClass`. True when
// a match is reached: the ways still pending are cut.
bool LazyDfa::forwardClosure(std::uint32_t root, UnitKind left, UnitKind right,
                             std::uint32_t partitionClass) {
    const bool atEdge = partitionClass == partition_.edgeClass();
    const char16_t unit = atEdge ? u'\0' : partition_.representative(partitionClass);
    closure_.push(root);
    for (std::uint32_t at; closure_.next(at);) {
        const AutomatonNode& node = automaton_.nodes[at];
        switch (node.kind) {
            case Kind::consume:
                if (!atEdge && nodeTakesUnit(node, unit) && queued_[node.next] != stamp_) {
                    queued_[node.next] = stamp_;
                    to_.push_back(node.next);
                }
                break;
            case Kind::epsilon:
                closure_.push(node.next);
                break;
            case Kind::split:
                for (std::uint32_t i = node.last; i-- > node.first;)
                    closure_.push(automaton_.splitTargets[i]);
                break;
            case Kind::assertion:
                if (assertionHoldsBetween(node.test, left, right))
                    closure_.push(node.next);
                break;
            case Kind::dispatch: {
                const DispatchTable& table = program_.dispatches[node.operand];
                const DispatchTable::List list = atEdge ? table.otherList : table.listFor(unit);
                for (std::uint32_t i = list.end; i-- > list.begin;)
                    closure_.push(automaton_.dispatchTargets[node.first + i]);
                break;
            }
            case Kind::match:
                closure_.dropPending();
                return true;
            case Kind::fail:
                break;
        }
    }
    return false;
}

// The closure of from_ at a position whose sides are `left` and `right` (going backwards), and
// into to_ the consuming nodes a unit of `partitionClass` before the position leads from.
void LazyDfa::reverseClosure(UnitKind left, UnitKind right, std::uint32_t partitionClass,
                             bool& accepted) {
    for (const std::uint32_t node : from_)
        closure_.push(node);
    seen_.clear();
    for (std::uint32_t at; closure_.next(at);) {
        seen_.push_back(at);
        if (at == 0)
            accepted = true;
        for (std::uint32_t i = epsilonOffsets_[at]; i < epsilonOffsets_[at + 1]; ++i) {
            const std::uint32_t source = epsilonSources_[i];
            const AutomatonNode& node = automaton_.nodes[source];
            if (node.kind == Kind::assertion && !assertionHoldsBetween(node.test, left, right))
                continue;
            if (!closure_.visited(source))
                closure_.push(source);
        }
    }
    if (partitionClass == partition_.edgeClass())
        return;
    const char16_t unit = partition_.representative(partitionClass);
    for (const std::uint32_t at : seen_) {
        for (std::uint32_t i = consumeOffsets_[at]; i < consumeOffsets_[at + 1]; ++i) {
            const std::uint32_t source = consumeSources_[i];
            if (queued_[source] != stamp_ && nodeTakesUnit(automaton_.nodes[source], unit)) {
                queued_[source] = stamp_;
                to_.push_back(source);
            }
        }
    }
    std::sort(to_.begin(), to_.end());
}

std::optional<std::uint32_t> LazyDfa::step(Direction direction, std::uint32_t state,
                                           std::uint32_t partitionClass) {
    DfaStateCache& cache = cacheFor(direction);
    const std::span<const std::uint32_t> nodes = cache.nodes(state);
    from_.assign(nodes.begin(), nodes.end());
    const std::uint32_t flags = cache.flags(state);
    const UnitKind known = static_cast<UnitKind>(flags & kindMask);
    const UnitKind read = reduced(partition_.kindOf(partitionClass));
    newStamp();
    closure_.restart();
    to_.clear();
    bool matched = false;
    std::uint32_t nextFlags = static_cast<std::uint32_t>(read);
    if (direction == Direction::forward) {
        for (const std::uint32_t node : from_) {
            if ((matched = forwardClosure(node, known, read, partitionClass)))
                break;
        }
        if (!matched && (flags & searchingFlag) != 0)
            matched = forwardClosure(0, known, read, partitionClass);
        if (!matched && (flags & searchingFlag) != 0)
            nextFlags |= searchingFlag;
    } else {
        reverseClosure(read, known, partitionClass, matched);
    }
    std::uint32_t value = DfaStateCache::dead;
    const std::uint64_t clears = statistics_.cacheClears;
    if (partitionClass != partition_.edgeClass() && (!to_.empty() || (nextFlags & searchingFlag))) {
        const std::optional<std::uint32_t> next = intern(direction, nextFlags);
        if (!next)
            return std::nullopt;
        value = *next;
    }
    if (matched)
        value |= DfaStateCache::matchBit;
    // A clear while interning took the state away; only the caller's next step needs the value.
    if (statistics_.cacheClears == clears)
        cache.setTransition(state, partitionClass, value);
    return value;
}

void LazyDfa::noteSimulated(std::size_t units) {
    simulated_ += units;
    if (scanned_ >= judgedAfterUnits && scanned_ - simulated_ < sparedUnitsPerSearch * searches_) {
        enabled_ = false;
        statistics_.turnedOff = 1;
    }
}

inline std::optional<std::size_t> LazyDfa::scanBack(std::u16string_view subject, std::size_t start,
                                                    std::size_t end) {
    const UnitPartition& partition = partition_;
    const std::uint32_t edge = partition.edgeClass();
    const UnitKind after =
        end == subject.size() ? UnitKind::edge : partition.kindOf(partition.classOf(subject[end]));
    const std::optional<std::uint32_t> state = reverseStart(after);
    if (!state)
        return std::nullopt;
    std::size_t begin = noPosition;
    std::uint32_t at = *state;
    std::size_t counted = end;
    for (std::size_t position = end;; --position) {
        const std::uint32_t partitionClass =
            position > 0 ? partition.classOf(subject[position - 1]) : edge;
        std::uint32_t value = reverse_.transition(at, partitionClass);
        if (value == DfaStateCache::unknown) {
            reverse_.addUnits(counted - position);
            counted = position;
            const std::optional<std::uint32_t> computed =
                step(Direction::reverse, at, partitionClass);
            if (!computed)
                return std::nullopt;
            value = *computed;
        }
        if (value & DfaStateCache::matchBit)
            begin = position;
        at = value & ~DfaStateCache::matchBit;
        if (position == start || at == DfaStateCache::dead) {
            reverse_.addUnits(counted - position);
            break;
        }
    }
    return begin;
}

MatchBounds LazyDfa::find(std::u16string_view subject, std::size_t start, bool exactStart) {
    if (!enabled_)
        return {};
    const std::size_t length = subject.size();
    if (start > length) {
        ++statistics_.notFound;
        return {.outcome = MatchBounds::Outcome::notFound};
    }
    if (tables_->endsAtInputEnd_)
        return findEndingAtEnd(subject, start);
    const auto giveUp = [this] {
        enabled_ = false;
        ++statistics_.gaveUp;
        return MatchBounds{};
    };
    // The tables' parts the scans read at every unit, held here so that no store of the scan
    // makes them read again through the object.
    const UnitPartition& partition = partition_;
    const bool asksFinder = asksFinder_;
    const bool firstUnitsKnown = !firstUnits_.empty();
    const std::uint32_t edge = partition.edgeClass();

    // Forward: where the leftmost-first match ends.
    if (forward_.stateCount() == 0 && !internIdleStates())
        return giveUp();
    const auto kindBefore = [&](std::size_t position) {
        return position == 0 ? UnitKind::edge
                             : partition.kindOf(partition.classOf(subject[position - 1]));
    };
    std::size_t end = noPosition;
    // The last position where no thread lived: no match starts before it.
    std::size_t idleAt = start;
    std::size_t stop = start;  // where the forward scan ended
    const bool memo = deadStates_.beginScan(subject, start, forward_.clears(), cacheBytes_ / 4);
    {
        std::uint32_t at = idleIds_[static_cast<std::size_t>(kindBefore(start))];
        std::size_t counted = start;
        for (std::size_t position = start;; ++position) {
            if (memo && end != noPosition) {
                // Past the match: the threads left have the priority over it.
                if (deadStates_.dead(position, at)) {
                    forward_.addUnits(position - counted);
                    stop = position;
                    break;
                }
                deadStates_.note(position, at);
            }
            if (at < idleCount_) {
                if (asksFinder) {
                    // No thread lives, and none starts before the finder's next candidate.
                    const std::size_t from = position;
                    position = finder_.nextCandidate(subject, position);
                    if (position == StartFinder::npos) {
                        forward_.addUnits(length - counted);
                        stop = length;
                        break;
                    }
                    if (position != from)
                        at = idleIds_[static_cast<std::size_t>(kindBefore(position))];
                } else if (firstUnitsKnown) {
                    // No thread lives, and none starts before a unit that can begin a match.
                    const std::size_t from = position;
                    position = skipToFirstUnit(subject, position);
                    if (position == length) {
                        forward_.addUnits(position - counted);
                        stop = position;
                        break;
                    }
                    if (position != from)
                        at = idleIds_[static_cast<std::size_t>(kindBefore(position))];
                }
                idleAt = position;
            }
            const std::uint32_t partitionClass =
                position < length ? partition.classOf(subject[position]) : edge;
            std::uint32_t value = forward_.transition(at, partitionClass);
            if (value == DfaStateCache::unknown) {
                forward_.addUnits(position - counted);
                counted = position;
                const std::uint64_t clears = forward_.clears();
                const std::optional<std::uint32_t> computed =
                    step(Direction::forward, at, partitionClass);
                if (!computed)
                    return giveUp();
                value = *computed;
                if (memo && forward_.clears() != clears)
                    deadStates_.idsChanged(forward_.clears());
            }
            if (value & DfaStateCache::matchBit) {
                if (memo && end != noPosition)
                    deadStates_.matchedAt(end, position);
                end = position;
            }
            at = value & ~DfaStateCache::matchBit;
            if (position == length || at == DfaStateCache::dead) {
                forward_.addUnits(position - counted);
                stop = position;
                break;
            }
        }
    }
    deadStates_.endScan(start, stop);
    scanned_ += stop - start + 1;
    ++searches_;
    if (end == noPosition) {
        ++statistics_.notFound;
        return {.outcome = MatchBounds::Outcome::notFound};
    }

    if (!exactStart && end - idleAt <= closeStart) {
        ++statistics_.found;
        return {
            .outcome = MatchBounds::Outcome::found, .begin = idleAt, .end = end, .exact = false};
    }

    // Backward from the end: the leftmost position, not before `start`, where a match ending
    // there starts. The forward scan saw a match end here, so some match ends here: not finding
    // its start would be a fault of ours, and then the simulation alone answers.
    const std::optional<std::size_t> begin = scanBack(subject, start, end);
    if (!begin || *begin == noPosition)
        return giveUp();
    ++statistics_.found;
    return {.outcome = MatchBounds::Outcome::found, .begin = *begin, .end = end};
}

std::optional<std::size_t> LazyDfa::startOfMatchEndingAt(std::u16string_view subject,
                                                         std::size_t start, std::size_t end) {
    if (!enabled_)
        return std::nullopt;
    const std::optional<std::size_t> begin = scanBack(subject, start, end);
    if (!begin) {
        enabled_ = false;
        ++statistics_.gaveUp;
    }
    return begin;
}

// Every match ends at the subject's end, so the leftmost is the one the reverse scan from there
// finds: the leftmost position where a match ending there starts.
MatchBounds LazyDfa::findEndingAtEnd(std::u16string_view subject, std::size_t start) {
    const std::optional<std::size_t> begin = scanBack(subject, start, subject.size());
    if (!begin) {
        enabled_ = false;
        ++statistics_.gaveUp;
        return {};
    }
    if (*begin == noPosition) {
        ++statistics_.notFound;
        return {.outcome = MatchBounds::Outcome::notFound};
    }
    ++statistics_.found;
    return {.outcome = MatchBounds::Outcome::found, .begin = *begin, .end = subject.size()};
}

}  // namespace regexp::engine::dfa
