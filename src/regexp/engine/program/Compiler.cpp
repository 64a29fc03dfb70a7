// The compiler from the parsed pattern to our program: one walk over the tree with an explicit
// stack of frames, emitting each node's instructions when its frame is entered and finished.
// Follows ECMAScript's matcher (non-Unicode, with the web-compatibility grammar): captures are
// reset at each iteration of a repeat, a repeat's iteration that began at or above its minimum
// and consumed nothing fails, and lookbehind bodies run from right to left.
#include "regexp/engine/program/Compiler.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "regexp/dialect/CaseFolding.h"
#include "regexp/engine/program/DispatchBuilder.h"

namespace regexp::engine {
namespace {

using dialect::Node;
using dialect::NodeIndex;
using dialect::NodeKind;
using dialect::ParsedPattern;

// A node whose fewest units reach this can match no subject (subjects are shorter than 2^32
// units); the compiler gives it one instruction that always fails.
constexpr std::size_t unmatchableLength = std::size_t{1} << 40;

// The fewest units each node can match, computed children first with an explicit stack. A
// repeat whose body cannot match empty needs no empty check; the whole pattern's figure lets
// an executor skip start positions too near the end. A node that can never match (an empty
// class, `(?!)`, a lookahead over such a node, a sequence holding one) counts as the most
// units of all, so that a pattern like `(x*|)+(?!)` fails at once instead of trying every way
// its repeat can split the text.
std::vector<std::size_t> minimumLengths(const ParsedPattern& pattern) {
    constexpr std::size_t most = std::numeric_limits<std::size_t>::max();
    const auto add = [](std::size_t x, std::size_t y) { return x > most - y ? most : x + y; };
    const auto times = [](std::size_t x, std::size_t count) {
        return count != 0 && x > most / count ? most : x * count;
    };
    std::vector<std::size_t> lengths(pattern.nodes.size(), 0);
    // Whether the node matches at every position (at least the empty string), whatever the
    // subject and captures: then a negative lookaround over it can never succeed.
    std::vector<bool> alwaysMatches(pattern.nodes.size(), false);
    std::vector<std::pair<NodeIndex, bool>> stack;  // node, children done
    stack.push_back({pattern.root, false});
    while (!stack.empty()) {
        auto [index, childrenDone] = stack.back();
        stack.pop_back();
        const Node& node = pattern.node(index);
        if (!childrenDone) {
            stack.push_back({index, true});
            for (NodeIndex child : node.children)
                stack.push_back({child, false});
            continue;
        }
        std::size_t length = 0;
        bool always = false;
        switch (node.kind) {
            case NodeKind::empty:
                always = true;
                break;
            case NodeKind::character:
                length = 1;
                break;
            case NodeKind::characterSet:
                length = pattern.sets[node.setIndex].empty() ? most : 1;
                break;
            case NodeKind::sequence:
                always = true;
                for (NodeIndex child : node.children) {
                    length = add(length, lengths[child]);
                    always = always && alwaysMatches[child];
                }
                break;
            case NodeKind::alternation:
                length = node.children.empty() ? 0 : most;
                always = node.children.empty();
                for (NodeIndex child : node.children) {
                    length = std::min(length, lengths[child]);
                    always = always || alwaysMatches[child];
                }
                break;
            case NodeKind::capturingGroup:
            case NodeKind::nonCapturingGroup:
                length = lengths[node.children.front()];
                always = alwaysMatches[node.children.front()];
                break;
            case NodeKind::repeat: {
                const NodeIndex body = node.children.front();
                length = node.maximum == 0 ? 0 : times(lengths[body], node.minimum);
                always = node.minimum == 0 || node.maximum == 0 || alwaysMatches[body];
                break;
            }
            case NodeKind::lookahead:
            case NodeKind::lookbehind: {
                const NodeIndex body = node.children.front();
                const bool bodyNeverMatches = lengths[body] >= unmatchableLength;
                if (node.negated ? alwaysMatches[body] : bodyNeverMatches)
                    length = most;
                always = node.negated ? bodyNeverMatches : alwaysMatches[body];
                break;
            }
            default:  // assertions, backreferences
                break;
        }
        lengths[index] = length;
        alwaysMatches[index] = always && length == 0;
    }
    return lengths;
}

// How a repeat is written out, chosen before its body is compiled.
enum class RepeatForm : std::uint8_t {
    once,      // {1}: the body alone
    optional,  // ? over a body that cannot match empty: one split
    star,      // * over a body that cannot match empty: split, body, jump back
    plus,      // + over a body that cannot match empty: body, split back
    counted,   // everything else: a counted loop with the empty check
};

// Sorts, stably, each stretch of consecutive alternatives that `key` gives a unit, by that
// unit; alternatives without one stay where they are and end a stretch. True when the order
// changed.
template <class Key>
bool sortStretches(std::vector<NodeIndex>& children, const Key& key) {
    bool changed = false;
    for (auto first = children.begin(); first != children.end();) {
        if (!key(*first)) {
            ++first;
            continue;
        }
        auto last = first;
        while (last != children.end() && key(*last))
            ++last;
        const auto before = [&](NodeIndex left, NodeIndex right) {
            return *key(left) < *key(right);
        };
        if (!std::is_sorted(first, last, before)) {
            std::stable_sort(first, last, before);
            changed = true;
        }
        first = last;
    }
    return changed;
}

struct Frame {
    NodeIndex node;
    bool backward;
    std::uint32_t stage = 0;  // children compiled so far
    std::uint32_t start = 0;  // the instruction this node's code begins at
    std::uint32_t mark = 0;   // alternation: pending jumps' mark, then the last split
    RepeatForm form = RepeatForm::once;
    // alternation: its dispatch table, when it has one
    std::uint32_t table = std::numeric_limits<std::uint32_t>::max();
};

// Alternations with this many alternatives or more get a dispatch on their first unit and have
// common leading units of consecutive alternatives factored out: below it, a chain of splits
// costs as little.
constexpr std::size_t dispatchFrom = 8;
// How many nodes the search for an alternative's first units looks at before it gives up (the
// alternative then goes in every list, which is always exact).
constexpr std::size_t firstUnitsWorkLimit = 64;

class Compiler {
  public:
    Compiler(const ParsedPattern& pattern, const CompileOptions& options)
        : pattern_(pattern),
          options_(options),
          minimumLengths_(minimumLengths(pattern)),
          patternNodes_(pattern.nodes.size()),
          classOfSet_(pattern.sets.size(), noClass) {}

    std::unique_ptr<Program> run() {
        program_ = std::make_unique<Program>();
        code_ = &program_->instructions;
        program_->groupCount = pattern_.groupCount;
        program_->ignoreCase = pattern_.ignoreCase;
        program_->minimumLength = minimumLengths_[pattern_.root];
        frames_.push_back({pattern_.root, false});
        while (!frames_.empty())
            advance(frames_.back());
        emit({.opcode = Opcode::match});
        compileMirrors();
        return std::move(program_);
    }

  private:
    // Each lookaround's body once more, the other way, into Program::mirrors; a lookaround met
    // there for the first time joins the queue. A mirror holds the lookarounds nested in its
    // body whole, so deep nesting would copy each inner body once per enclosing one: past a few
    // times the program's size, no mirror is kept (the linear-time executor then leaves the
    // program to backtracking).
    void compileMirrors() {
        code_ = &program_->mirrors;
        const std::size_t bound = 4 * program_->instructions.size() + 4096;
        for (std::size_t index = 0; index < mirrorQueue_.size(); ++index) {
            const Node& node = nodeAt(mirrorQueue_[index]);
            program_->lookarounds[index].mirrorStart = here();
            frames_.push_back({node.children.front(), node.kind != NodeKind::lookbehind});
            while (!frames_.empty())
                advance(frames_.back());
            emit({.opcode = Opcode::match});
            if (program_->mirrors.size() > bound) {
                program_->mirrors.clear();
                for (Lookaround& lookaround : program_->lookarounds)
                    lookaround.mirrorStart = 0;
                break;
            }
        }
        code_ = &program_->instructions;
    }

    std::uint32_t lookaroundIndex(NodeIndex index, const Node& node) {
        const auto [found, added] = lookaroundOf_.try_emplace(
            index, static_cast<std::uint32_t>(program_->lookarounds.size()));
        if (added) {
            program_->lookarounds.push_back({.behind = node.kind == NodeKind::lookbehind,
                                             .negated = node.negated,
                                             .firstGroup = node.firstGroup,
                                             .groupCount = node.groupCount});
            mirrorQueue_.push_back(index);
        }
        return found->second;
    }

    static constexpr std::uint32_t noClass = std::numeric_limits<std::uint32_t>::max();
    static constexpr std::uint32_t noTable = std::numeric_limits<std::uint32_t>::max();
    static constexpr NodeIndex noNode = std::numeric_limits<NodeIndex>::max();

    std::uint32_t here() const { return static_cast<std::uint32_t>(code().size()); }
    std::vector<Instruction>& code() const { return *code_; }
    std::uint32_t emit(const Instruction& instruction) {
        code().push_back(instruction);
        return here() - 1;
    }
    void enter(NodeIndex child, bool backward) { frames_.push_back({child, backward}); }

    // Moves the frame on by one step: emits what comes before its next child and enters that
    // child, or emits what comes after its last child and leaves. `top` is the top frame: it is
    // not touched once a child is entered, which may move the frames.
    void advance(Frame& top) {
        const Node& node = nodeAt(top.node);
        const std::uint32_t stage = top.stage++;
        const bool backward = top.backward;
        if (stage == 0 && minimumLengths_[top.node] >= unmatchableLength) {
            emitClass(dialect::CodeUnitSet{}, backward);
            frames_.pop_back();
            return;
        }
        switch (node.kind) {
            case NodeKind::empty:
                frames_.pop_back();
                return;
            case NodeKind::character:
                emitCharacter(node.unit, backward);
                frames_.pop_back();
                return;
            case NodeKind::characterSet:
                emitSet(node.setIndex, backward);
                frames_.pop_back();
                return;
            case NodeKind::lineStart:
                emit({.opcode = pattern_.multiline ? Opcode::lineStart : Opcode::inputStart});
                frames_.pop_back();
                return;
            case NodeKind::lineEnd:
                emit({.opcode = pattern_.multiline ? Opcode::lineEnd : Opcode::inputEnd});
                frames_.pop_back();
                return;
            case NodeKind::wordBoundary:
                emit({.opcode = Opcode::wordBoundary});
                frames_.pop_back();
                return;
            case NodeKind::notWordBoundary:
                emit({.opcode = Opcode::notWordBoundary});
                frames_.pop_back();
                return;
            case NodeKind::backreference:
                emit({.opcode = Opcode::backreference,
                      .backward = backward,
                      .a = node.group,
                      .b = pattern_.ignoreCase ? 1u : 0u});
                program_->hasBackreferences = true;
                frames_.pop_back();
                return;
            case NodeKind::sequence: {
                const std::size_t count = node.children.size();
                if (stage == count) {
                    frames_.pop_back();
                    return;
                }
                // A lookbehind reads its body from right to left, so its terms come last first.
                const std::size_t child = backward ? count - 1 - stage : stage;
                enter(node.children[child], backward);
                return;
            }
            case NodeKind::alternation:
                advanceAlternation(top, node, stage);
                return;
            case NodeKind::capturingGroup: {
                // Backward, the group's end is reached first.
                const std::uint32_t startSlot = 2 * node.group;
                const std::uint32_t endSlot = startSlot + 1;
                if (stage == 0) {
                    emit({.opcode = Opcode::save, .a = backward ? endSlot : startSlot});
                    enter(node.children.front(), backward);
                } else {
                    emit({.opcode = Opcode::save, .a = backward ? startSlot : endSlot});
                    frames_.pop_back();
                }
                return;
            }
            case NodeKind::nonCapturingGroup:
                if (stage == 0)
                    enter(node.children.front(), backward);
                else
                    frames_.pop_back();
                return;
            case NodeKind::lookahead:
            case NodeKind::lookbehind: {
                const bool behind = node.kind == NodeKind::lookbehind;
                if (stage == 0) {
                    top.start = emit({.opcode = Opcode::lookStart,
                                      .negated = node.negated,
                                      .behind = behind,
                                      .a = lookaroundIndex(top.node, node)});
                    program_->hasLookaround = true;
                    enter(node.children.front(), behind);
                } else {
                    emit({.opcode = Opcode::lookEnd});
                    code()[top.start].b = here();
                    frames_.pop_back();
                }
                return;
            }
            case NodeKind::repeat:
                advanceRepeat(top, node, stage);
                return;
        }
    }

    // Alternatives are a chain of splits in priority order, or behind one dispatch on their
    // first unit when they are many; each one but the last jumps to the end, patched when the
    // last is done. Linear in the number of alternatives.
    void advanceAlternation(Frame& top, const Node& given, std::uint32_t stage) {
        const bool backward = top.backward;
        if (stage == 0) {
            if (backward)
                top.node = orderLiteralAlternatives(top.node);
            top.node = factorAlternatives(top.node, backward);
            const Node& node = nodeAt(top.node);
            if (emitUnitAlternatives(node, backward)) {
                frames_.pop_back();
                return;
            }
            top.mark = static_cast<std::uint32_t>(pendingJumps_.size());
            top.table = emitDispatch(node, backward);
        }
        const Node& node = stage == 0 ? nodeAt(top.node) : given;
        const std::uint32_t count = static_cast<std::uint32_t>(node.children.size());
        if (top.table != noTable) {
            if (stage > 0 && stage < count)
                pendingJumps_.push_back(emit({.opcode = Opcode::jump}));
            if (stage < count) {
                program_->dispatches[top.table].alternatives[stage] = here();
                enter(node.children[stage], backward);
                return;
            }
            DispatchTable& table = program_->dispatches[top.table];
            for (std::uint32_t& target : table.targets)
                target = table.alternatives[target];
        } else {
            if (stage > 0 && stage < count) {
                pendingJumps_.push_back(emit({.opcode = Opcode::jump}));
                code()[lastSplit_.back()].b = here();
                lastSplit_.pop_back();
            }
            if (stage + 1 < count) {
                lastSplit_.push_back(emit({.opcode = Opcode::split, .a = here() + 1}));
                enter(node.children[stage], backward);
                return;
            }
            if (stage + 1 == count) {
                enter(node.children[stage], backward);
                return;
            }
        }
        const std::uint32_t end = here();
        for (std::size_t i = top.mark; i < pendingJumps_.size(); ++i)
            code()[pendingJumps_[i]].a = end;
        pendingJumps_.resize(top.mark);
        frames_.pop_back();
    }

    // A dispatch instruction for a big alternation whose alternatives' first units are mostly
    // known; its table's targets are patched once the alternatives are compiled. noTable when
    // the alternation is better off as a chain of splits.
    std::uint32_t emitDispatch(const Node& node, bool backward) {
        if (!options_.dispatchAlternations || node.children.size() < dispatchFrom)
            return noTable;
        std::vector<std::optional<dialect::CodeUnitSet>> firstUnits;
        firstUnits.reserve(node.children.size());
        std::size_t unknown = 0;
        for (NodeIndex child : node.children) {
            firstUnits.push_back(firstUnitsOf(child, backward));
            unknown += firstUnits.back() ? 0 : 1;
        }
        if (2 * unknown > node.children.size())
            return noTable;
        std::optional<DispatchTable> table = buildDispatchTable(firstUnits);
        if (!table)
            return noTable;
        const auto index = static_cast<std::uint32_t>(program_->dispatches.size());
        program_->dispatches.push_back(std::move(*table));
        emit({.opcode = Opcode::dispatch, .backward = backward, .a = index});
        return index;
    }

    // The units the first unit an alternative consumes (in its reading direction) can be, or
    // none when that is not plainly known: it may match empty, or something that consumes
    // nothing (an assertion, a lookaround, a backreference, an optional term) comes first.
    std::optional<dialect::CodeUnitSet> firstUnitsOf(NodeIndex alternative, bool backward) {
        dialect::CodeUnitSet units;
        std::vector<NodeIndex>& pending = firstUnitsPending_;
        pending.assign(1, alternative);
        std::size_t work = 0;
        while (!pending.empty()) {
            const NodeIndex index = pending.back();
            pending.pop_back();
            if (++work > firstUnitsWorkLimit || minimumLengths_[index] == 0)
                return std::nullopt;
            const Node& node = nodeAt(index);
            switch (node.kind) {
                case NodeKind::character:
                    if (pattern_.ignoreCase)
                        units.addSet(dialect::caseClosure({{node.unit, node.unit}}));
                    else
                        units.add(node.unit);
                    break;
                case NodeKind::characterSet:
                    units.addSet(pattern_.sets[node.setIndex]);
                    break;
                case NodeKind::sequence: {
                    // The first term that is not an empty node reads the first unit.
                    const std::size_t count = node.children.size();
                    std::size_t at = 0;
                    while (at < count &&
                           nodeAt(node.children[backward ? count - 1 - at : at]).kind ==
                               NodeKind::empty)
                        ++at;
                    if (at == count)
                        return std::nullopt;
                    pending.push_back(node.children[backward ? count - 1 - at : at]);
                    break;
                }
                case NodeKind::alternation:
                    for (NodeIndex child : node.children)
                        pending.push_back(child);
                    break;
                case NodeKind::capturingGroup:
                case NodeKind::nonCapturingGroup:
                    pending.push_back(node.children.front());
                    break;
                case NodeKind::repeat:
                    if (node.minimum == 0)
                        return std::nullopt;
                    pending.push_back(node.children.front());
                    break;
                default:
                    return std::nullopt;
            }
        }
        return units;
    }

    // Consecutive alternatives that begin with the same unit in their reading direction share
    // it: `abc|abd|x` reads as `ab(?:c|d)|x`, which tries the same things in the same order, so
    // that a big alternation of words becomes a tree that a dispatch walks in a few steps.
    // Applies to big alternations and to the ones it makes; answers the alternation to compile.
    NodeIndex factorAlternatives(NodeIndex alternation, bool backward) {
        const Node& original = nodeAt(alternation);
        if (!options_.dispatchAlternations ||
            (original.children.size() < dispatchFrom && alternation < patternNodes_))
            return alternation;
        // Alternatives that each share one more unit with the next (`ab|aab|aaab|…`) would be
        // copied once per level: past a few times the pattern's size, factoring stops.
        if (factoringWork_ > factoringWorkLimit())
            return alternation;
        factoringWork_ += original.children.size();
        std::vector<NodeIndex> children = original.children;
        const std::size_t count = children.size();
        bool changed = groupByLeadingUnit(children, backward);
        std::vector<NodeIndex> factored;
        for (std::size_t first = 0; first < count;) {
            std::size_t last = first + 1;
            std::size_t shared = leadingUnitCount(children[first]);
            while (last < count && shared > 0) {
                const std::size_t common =
                    commonLeadingUnits(children[first], children[last], shared, backward);
                if (common == 0)
                    break;
                shared = common;
                ++last;
            }
            if (last - first < 2) {
                factored.push_back(children[first]);
                first = last;
                continue;
            }
            changed = true;
            factored.push_back(factorRun(children, first, last, shared, backward));
            first = last;
        }
        if (!changed)
            return alternation;
        return addNode({.kind = NodeKind::alternation, .children = std::move(factored)});
    }

    // The reference matcher tries literal alternatives (`b|ab`: units only) inside a lookbehind
    // as if each stretch of consecutive ones were sorted by its first unit as written (folded
    // to lower case under ignore-case) whenever the alternation has three or more: which one
    // matches first is observable there, since they are read from their end. We do the same.
    NodeIndex orderLiteralAlternatives(NodeIndex alternation) {
        const Node& original = nodeAt(alternation);
        if (original.children.size() < 3)
            return alternation;
        const auto key = [&](NodeIndex alternative) -> std::optional<char16_t> {
            const Node& node = nodeAt(alternative);
            if (node.kind == NodeKind::sequence &&
                (node.children.empty() ||
                 !std::all_of(node.children.begin(), node.children.end(), [&](NodeIndex term) {
                     return nodeAt(term).kind == NodeKind::character;
                 })))
                return std::nullopt;
            const auto unit = leadingUnit(alternative, 0, false);
            if (!unit || !pattern_.ignoreCase)
                return unit;
            if (*unit >= u'A' && *unit <= u'Z')
                return static_cast<char16_t>(*unit + 32);
            return *unit < 128 ? *unit : dialect::canonicalize(*unit);
        };
        std::vector<NodeIndex> children = original.children;
        if (!sortStretches(children, key))
            return alternation;
        return addNode({.kind = NodeKind::alternation, .children = std::move(children)});
    }

    // Two alternatives that begin with units that fold differently never both match at one
    // position, so their order does not matter: within each stretch of alternatives that begin
    // with a unit, a stable sort by that unit gathers the ones that share it, wherever they
    // stood, for factoring. True when the order changed.
    bool groupByLeadingUnit(std::vector<NodeIndex>& children, bool backward) const {
        const auto key = [&](NodeIndex alternative) -> std::optional<char16_t> {
            const auto unit = leadingUnit(alternative, 0, backward);
            if (unit && pattern_.ignoreCase)
                return dialect::canonicalize(*unit);
            return unit;
        };
        return sortStretches(children, key);
    }

    // The alternatives [first, last) of `children`, which share their `shared` leading units,
    // as one sequence: those units, then the alternation of what follows them in each.
    NodeIndex factorRun(const std::vector<NodeIndex>& children, std::size_t first, std::size_t last,
                        std::size_t shared, bool backward) {
        std::vector<NodeIndex> tails;
        tails.reserve(last - first);
        for (std::size_t at = first; at < last; ++at) {
            const NodeIndex alternative = children[at];
            const Node& node = nodeAt(alternative);
            if (node.kind == NodeKind::character) {
                tails.push_back(emptyNode());
                continue;
            }
            const std::size_t size = node.children.size();
            const std::size_t rest = size - shared;
            const auto begin = node.children.begin() + (backward ? 0 : shared);
            factoringWork_ += rest;
            if (rest == 0)
                tails.push_back(emptyNode());
            else if (rest == 1)
                tails.push_back(*begin);
            else
                tails.push_back(addNode({.kind = NodeKind::sequence,
                                         .children = std::vector<NodeIndex>(begin, begin + rest)}));
        }
        const NodeIndex inner =
            addNode({.kind = NodeKind::alternation, .children = std::move(tails)});
        std::vector<NodeIndex> sequence;
        const Node& model = nodeAt(children[first]);
        if (model.kind == NodeKind::character) {
            sequence.push_back(children[first]);
        } else {
            const std::size_t size = model.children.size();
            const auto begin = model.children.begin() + (backward ? size - shared : 0);
            sequence.assign(begin, begin + shared);
        }
        sequence.insert(backward ? sequence.begin() : sequence.end(), inner);
        return addNode({.kind = NodeKind::sequence, .children = std::move(sequence)});
    }

    // At least as many as the unit nodes an alternative begins with (commonLeadingUnits finds
    // how many it shares): 1 for a unit, a sequence's length, else 0.
    std::size_t leadingUnitCount(NodeIndex alternative) const {
        const Node& node = nodeAt(alternative);
        if (node.kind == NodeKind::character)
            return 1;
        if (node.kind == NodeKind::sequence)
            return node.children.size();
        return 0;
    }

    // The unit node `at` units into an alternative in its reading direction, or none.
    std::optional<char16_t> leadingUnit(NodeIndex alternative, std::size_t at,
                                        bool backward) const {
        const Node& node = nodeAt(alternative);
        if (node.kind == NodeKind::character)
            return at == 0 ? std::optional<char16_t>(node.unit) : std::nullopt;
        if (node.kind != NodeKind::sequence || at >= node.children.size())
            return std::nullopt;
        const std::size_t size = node.children.size();
        const Node& term = nodeAt(node.children[backward ? size - 1 - at : at]);
        if (term.kind != NodeKind::character)
            return std::nullopt;
        return term.unit;
    }

    // How many of their first `most` units two alternatives share, as their code would test.
    std::size_t commonLeadingUnits(NodeIndex left, NodeIndex right, std::size_t most,
                                   bool backward) const {
        std::size_t common = 0;
        while (common < most) {
            const auto x = leadingUnit(left, common, backward);
            const auto y = leadingUnit(right, common, backward);
            if (!x || !y)
                break;
            if (pattern_.ignoreCase ? dialect::canonicalize(*x) != dialect::canonicalize(*y)
                                    : *x != *y)
                break;
            ++common;
        }
        return common;
    }

    std::size_t factoringWorkLimit() const { return 4 * patternNodes_ + 65536; }

    NodeIndex emptyNode() {
        if (emptyNode_ == noNode)
            emptyNode_ = addNode({.kind = NodeKind::empty, .children = {}});
        return emptyNode_;
    }

    // A node the compiler makes (patternNodes_ and up), with its fewest units.
    NodeIndex addNode(Node node) {
        // Saturated at a quarter of the range, so that sums of a few never wrap.
        constexpr std::size_t noLength = std::numeric_limits<std::size_t>::max() / 4;
        std::size_t length = 0;
        if (node.kind == NodeKind::alternation) {
            length = noLength;
            for (NodeIndex child : node.children)
                length = std::min(length, minimumLengths_[child]);
        } else {
            for (NodeIndex child : node.children)
                length = std::min(length, noLength) + std::min(minimumLengths_[child], noLength);
        }
        extraNodes_.push_back(std::move(node));
        minimumLengths_.push_back(length);
        return static_cast<NodeIndex>(patternNodes_ + extraNodes_.size() - 1);
    }

    const Node& nodeAt(NodeIndex index) const {
        return index < patternNodes_ ? pattern_.node(index) : extraNodes_[index - patternNodes_];
    }

    // Alternatives that are each one unit or class (`a|b|[0-9]`) match exactly what the union
    // of their classes matches: either way one unit is consumed and nothing else changes, so
    // trying them in turn differs only in repeating the same attempt. One class is cheaper.
    bool emitUnitAlternatives(const Node& node, bool backward) {
        if (node.children.size() < 2)
            return false;
        for (NodeIndex child : node.children) {
            const NodeKind kind = nodeAt(child).kind;
            if (kind != NodeKind::character && kind != NodeKind::characterSet)
                return false;
        }
        dialect::CodeUnitSet set;
        for (NodeIndex child : node.children) {
            const Node& alternative = nodeAt(child);
            if (alternative.kind == NodeKind::characterSet)
                set.addSet(pattern_.sets[alternative.setIndex]);
            else if (pattern_.ignoreCase)
                set.addSet(dialect::caseClosure({{alternative.unit, alternative.unit}}));
            else
                set.add(alternative.unit);
        }
        emitClass(set, backward);
        return true;
    }

    void advanceRepeat(Frame& top, const Node& node, std::uint32_t stage) {
        const NodeIndex body = node.children.front();
        const bool backward = top.backward;
        if (stage == 0) {
            if (const NodeIndex same = sameRepeatWithin(top.node); same != top.node) {
                frames_.pop_back();
                enter(same, backward);
                return;
            }
            if (node.maximum == 0) {  // never entered: the groups stay as they are
                frames_.pop_back();
                return;
            }
            top.start = here();
            top.form = chooseForm(node, body);
            switch (top.form) {
                case RepeatForm::once:
                case RepeatForm::plus:
                    break;
                case RepeatForm::optional:
                case RepeatForm::star:
                    emit({.opcode = Opcode::split});
                    break;
                case RepeatForm::counted:
                    emit({.opcode = Opcode::loopInit});
                    emit({.opcode = Opcode::loopBranch,
                          .lazy = node.lazy,
                          .minimum = node.minimum,
                          .maximum =
                              node.maximum == dialect::unbounded ? unboundedCount : node.maximum});
                    break;
            }
            // The first iteration finds the body's groups unset already (every enclosing
            // repeat clears them), so only forms that loop back clear them.
            if (node.groupCount > 0 && top.form != RepeatForm::once &&
                top.form != RepeatForm::optional)
                emitClear(node);
            enter(body, backward);
            return;
        }
        const std::uint32_t start = top.start;
        const RepeatForm form = top.form;
        frames_.pop_back();
        switch (form) {
            case RepeatForm::once:
                return;
            case RepeatForm::optional:
                patchSplit(start, start + 1, here(), node.lazy);
                return;
            case RepeatForm::star: {
                emit({.opcode = Opcode::jump, .a = start});
                patchSplit(start, start + 1, here(), node.lazy);
                return;
            }
            case RepeatForm::plus: {
                const std::uint32_t split = emit({.opcode = Opcode::split});
                patchSplit(split, start, here(), node.lazy);
                return;
            }
            case RepeatForm::counted:
                break;
        }
        const std::uint32_t clearSize = node.groupCount > 0 ? 1 : 0;
        const std::uint32_t bodyStart = start + 2 + clearSize;
        if (expand(node, bodyStart))
            return;
        const std::uint32_t loop = program_->loopCount++;
        code()[start].a = loop;
        emit({.opcode = Opcode::loopEnd, .a = loop, .b = start + 1});
        code()[start + 1].a = loop;
        code()[start + 1].b = here();
    }

    // A `*` or `+` without groups whose body is a `*` of the same greed (through groups that do
    // not capture) tries the ends the inner `*` alone tries, in the same order, each again at
    // most (an ending the inner one tries is tried before the outer one goes on from it), and
    // a repeated try of one end finds what the first found: `(?:(?:a)*)*` is `(?:a)*`. Answers
    // the innermost such `*`, or `repeat` itself; deep nests of them then compile to one loop
    // instead of one whose every iteration the empty check watches per level.
    [[nodiscard]] NodeIndex sameRepeatWithin(NodeIndex repeat) const {
        while (true) {
            const Node& outer = nodeAt(repeat);
            if (outer.kind != NodeKind::repeat || outer.groupCount != 0 || outer.minimum > 1 ||
                outer.maximum != dialect::unbounded)
                return repeat;
            NodeIndex body = outer.children.front();
            while (nodeAt(body).kind == NodeKind::nonCapturingGroup)
                body = nodeAt(body).children.front();
            const Node& inner = nodeAt(body);
            if (inner.kind != NodeKind::repeat || inner.minimum != 0 ||
                inner.maximum != dialect::unbounded || inner.lazy != outer.lazy)
                return repeat;
            repeat = body;
        }
    }

    RepeatForm chooseForm(const Node& node, NodeIndex body) const {
        if (node.minimum == 1 && node.maximum == 1)
            return RepeatForm::once;
        if (minimumLengths_[body] != 0) {
            if (node.minimum == 0 && node.maximum == 1)
                return RepeatForm::optional;
            if (node.minimum == 0 && node.maximum == dialect::unbounded)
                return RepeatForm::star;
            if (node.minimum == 1 && node.maximum == dialect::unbounded)
                return RepeatForm::plus;
        }
        return RepeatForm::counted;
    }

    // A split that enters at `body` and leaves at `exit`, leaving first when lazy.
    void patchSplit(std::uint32_t split, std::uint32_t body, std::uint32_t exit, bool lazy) {
        code()[split].a = lazy ? exit : body;
        code()[split].b = lazy ? body : exit;
    }

    void emitClear(const Node& node) {
        emit({.opcode = Opcode::clearSlots,
              .a = 2 * node.firstGroup,
              .b = 2 * (node.firstGroup + node.groupCount)});
    }

    // Replaces a counted loop just compiled (its body at [bodyStart, here())) by copies of the
    // body when the option allows and the copies fit: `min` copies, then for a bounded maximum
    // and a body that cannot match empty (so no empty check is needed) the optional copies,
    // each behind a split that leaves.
    bool expand(const Node& node, std::uint32_t bodyStart) {
        if (options_.expandLoopsUpTo == 0 || node.maximum == dialect::unbounded)
            return false;
        const NodeIndex body = node.children.front();
        if (node.minimum != node.maximum && minimumLengths_[body] == 0)
            return false;
        const std::size_t bodySize = here() - bodyStart;
        const std::size_t clearSize = node.groupCount > 0 ? 1 : 0;
        const std::size_t optional = node.maximum - node.minimum;
        const std::size_t size = std::size_t{node.maximum} * (bodySize + clearSize) + optional;
        if (size > options_.expandLoopsUpTo)
            return false;
        const std::vector<Instruction> copy(code().begin() + bodyStart, code().end());
        const std::uint32_t start = bodyStart - 2 - static_cast<std::uint32_t>(clearSize);
        code().resize(start);
        std::vector<std::uint32_t> splits;
        for (std::uint32_t iteration = 0; iteration < node.maximum; ++iteration) {
            if (iteration >= node.minimum)
                splits.push_back(emit({.opcode = Opcode::split}));
            if (iteration > 0 && clearSize > 0)
                emitClear(node);
            emitCopy(copy, bodyStart);
            if (iteration >= node.minimum)
                patchSplit(splits.back(), splits.back() + 1, 0, node.lazy);
        }
        // Every optional copy's split leaves to the end of the last copy.
        const std::uint32_t exit = here();
        for (std::uint32_t split : splits)
            (node.lazy ? code()[split].a : code()[split].b) = exit;
        return true;
    }

    // Appends `copy`, compiled at `from`, with its jump targets moved to where it now lies.
    // Every target in a body lies within it or at its end.
    void emitCopy(const std::vector<Instruction>& copy, std::uint32_t from) {
        const std::uint32_t to = here();
        for (Instruction instruction : copy) {
            switch (instruction.opcode) {
                case Opcode::split:
                    instruction.a = instruction.a - from + to;
                    instruction.b = instruction.b - from + to;
                    break;
                case Opcode::jump:
                    instruction.a = instruction.a - from + to;
                    break;
                case Opcode::loopBranch:
                case Opcode::loopEnd:
                case Opcode::lookStart:
                    instruction.b = instruction.b - from + to;
                    break;
                case Opcode::dispatch: {
                    DispatchTable table = program_->dispatches[instruction.a];
                    for (std::uint32_t& target : table.targets)
                        target = target - from + to;
                    for (std::uint32_t& target : table.alternatives)
                        target = target - from + to;
                    instruction.a = static_cast<std::uint32_t>(program_->dispatches.size());
                    program_->dispatches.push_back(std::move(table));
                    break;
                }
                default:
                    break;
            }
            code().push_back(instruction);
        }
    }

    void emitCharacter(char16_t unit, bool backward) {
        if (!pattern_.ignoreCase) {
            emit({.opcode = Opcode::unit, .backward = backward, .a = unit});
            return;
        }
        const char16_t canonical = dialect::canonicalize(unit);
        auto found = classOfCanonical_.find(canonical);
        if (found == classOfCanonical_.end()) {
            const dialect::CodeUnitSet closure = dialect::caseClosure({{unit, unit}});
            std::uint32_t index = noClass;
            if (!closure.singleUnit())
                index = addClass(closure);
            found = classOfCanonical_.emplace(canonical, index).first;
        }
        if (found->second == noClass)
            emit({.opcode = Opcode::unit, .backward = backward, .a = unit});
        else
            emit({.opcode = Opcode::unitClass, .backward = backward, .a = found->second});
    }

    void emitSet(std::uint32_t setIndex, bool backward) {
        const dialect::CodeUnitSet& set = pattern_.sets[setIndex];
        if (set.full() || set.singleUnit()) {
            emitClass(set, backward);
            return;
        }
        if (classOfSet_[setIndex] == noClass)
            classOfSet_[setIndex] = addClass(set);
        emit({.opcode = Opcode::unitClass, .backward = backward, .a = classOfSet_[setIndex]});
    }

    // One unit of `set`, by the cheapest instruction.
    void emitClass(const dialect::CodeUnitSet& set, bool backward) {
        if (set.full())
            emit({.opcode = Opcode::anyUnit, .backward = backward});
        else if (const auto single = set.singleUnit())
            emit({.opcode = Opcode::unit, .backward = backward, .a = *single});
        else
            emit({.opcode = Opcode::unitClass, .backward = backward, .a = addClass(set)});
    }

    std::uint32_t addClass(const dialect::CodeUnitSet& set) {
        program_->classes.emplace_back(set);
        return static_cast<std::uint32_t>(program_->classes.size() - 1);
    }

    const ParsedPattern& pattern_;
    const CompileOptions& options_;
    std::vector<std::size_t> minimumLengths_;  // per node, the pattern's and then the compiler's
    const std::size_t patternNodes_;
    std::deque<Node> extraNodes_;  // made by factoring; a deque keeps references to them valid
    NodeIndex emptyNode_ = noNode;
    std::size_t factoringWork_ = 0;  // alternatives and terms copied by factoring so far
    std::vector<NodeIndex> firstUnitsPending_;
    std::unique_ptr<Program> program_;
    std::vector<Instruction>* code_ = nullptr;  // the program's instructions, or its mirrors
    std::unordered_map<NodeIndex, std::uint32_t> lookaroundOf_;  // node: Program::lookarounds
    std::vector<NodeIndex> mirrorQueue_;  // per lookaround: its node, whose mirror is due
    std::vector<Frame> frames_;
    std::vector<std::uint32_t> pendingJumps_;  // alternatives' jumps to their alternation's end
    std::vector<std::uint32_t> lastSplit_;     // each open alternation's latest split
    std::vector<std::uint32_t> classOfSet_;
    std::unordered_map<char16_t, std::uint32_t> classOfCanonical_;
};

}  // namespace

std::unique_ptr<Program> compile(const dialect::ParsedPattern& pattern,
                                 const CompileOptions& options) {
    try {
        return Compiler(pattern, options).run();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace regexp::engine
