// Leftmost-first over the automaton, in two questions. The unanchored walk keeps, in each state,
// the longest suffix of the text read that is a path of the trie: no literal can begin before
// that suffix does. A state that ends some literal gives its earliest start (the longest literal
// ending there, by the suffix links); once the suffix kept begins at or after the earliest start
// found so far, no earlier one can come, and the walk stops. At that start the trie's own edges,
// read from the root, pass every literal that occurs there, the first in priority order among
// them wins. A literal that an earlier one begins (in priority order) never wins, so it is left
// out of the trie.
#include "regexp/engine/scan/LiteralAutomaton.h"

#include <algorithm>
#include <bit>
#include <unordered_map>

namespace regexp::engine::scan {
namespace {

// Beyond this many classes a set is not worth a table: its literals share almost nothing.
constexpr std::size_t maximumClasses = 1024;
// The most units of class spellings all the literals make together: where positions take units
// of several classes each, the spellings multiply.
constexpr std::size_t maximumSpeltUnits = std::size_t{1} << 21;

}  // namespace

std::unique_ptr<const LiteralAutomaton> LiteralAutomaton::build(const Literals& literals) {
    std::unique_ptr<LiteralAutomaton> automaton(new LiteralAutomaton());
    if (!automaton->insert(literals))
        return nullptr;
    automaton->complete();
    return automaton;
}

// The classes: each set's units split the classes they meet, so that two units share a
// class only where every position takes both or neither. Then each literal is spelt in classes
// and added to the trie in priority order.
bool LiteralAutomaton::insert(const Literals& literals) {
    for (const auto& units : literals.sets)
        for (const char16_t unit : units)
            highestUnit_ = std::max<std::size_t>(highestUnit_, unit);
    classOf_.assign(highestUnit_ + 2, 0);
    std::uint32_t classes = 1;  // class 0: the units no position takes
    std::unordered_map<std::uint16_t, std::uint16_t> split;
    std::vector<char16_t> touched;  // the units some position takes, each once
    for (const auto& units : literals.sets) {
        split.clear();
        for (const char16_t unit : units) {
            if (classOf_[unit] == 0)
                touched.push_back(unit);
            const auto [entry, fresh] = split.try_emplace(classOf_[unit], 0);
            if (fresh) {
                if (classes >= 0xFFFF)
                    return false;
                entry->second = static_cast<std::uint16_t>(classes++);
            }
            classOf_[unit] = entry->second;
        }
    }
    // Splitting leaves classes no unit holds: the rest are numbered anew, in order.
    std::vector<std::int32_t> renumbered(classes, -1);
    renumbered[0] = 0;
    std::uint32_t used = 1;
    std::sort(touched.begin(), touched.end());
    for (const char16_t unit : touched) {
        std::uint16_t& unitClass = classOf_[unit];
        if (renumbered[unitClass] < 0)
            renumbered[unitClass] = static_cast<std::int32_t>(used++);
        unitClass = static_cast<std::uint16_t>(renumbered[unitClass]);
    }
    if (used > maximumClasses)
        return false;
    classCount_ = used;
    shift_ = static_cast<std::uint32_t>(std::bit_width(std::bit_ceil(classCount_) - 1));
    const std::size_t stride = std::size_t{1} << shift_;

    const auto addState = [&](std::uint32_t depth) {
        next_.resize(next_.size() + stride, 0);
        depth_.push_back(depth);
        literal_.push_back(none);
        laterFirst_.push_back(none);
        return static_cast<std::uint32_t>(depth_.size() - 1);
    };
    // At most a state per position (fewer where literals share beginnings): reserved once, so
    // that the table is not copied as it grows.
    std::size_t positions = 1;
    for (const auto& row : literals.rows)
        positions += row.size();
    next_.reserve(std::min(positions * stride, maximumTransitions));
    addState(0);
    std::vector<std::uint32_t> parent{0};
    // Each set's classes, once.
    std::vector<std::vector<std::uint16_t>> setClasses(literals.sets.size());
    for (std::size_t set = 0; set < literals.sets.size(); ++set) {
        auto& classesHere = setClasses[set];
        for (const char16_t unit : literals.sets[set])
            classesHere.push_back(classOf_[unit]);
        std::sort(classesHere.begin(), classesHere.end());
        classesHere.erase(std::unique(classesHere.begin(), classesHere.end()), classesHere.end());
        if (classesHere.empty())
            return false;
    }
    std::vector<const std::vector<std::uint16_t>*> positionClasses;
    std::vector<std::size_t> choice;
    std::size_t speltUnits = 0;
    for (std::size_t index = 0; index < literals.rows.size(); ++index) {
        const auto& literal = literals.rows[index];
        if (literal.empty())
            return false;
        positionClasses.clear();
        std::size_t spellings = 1;
        for (const std::uint32_t set : literal) {
            spellings *= setClasses[set].size();
            if (spellings * literal.size() > maximumSpeltUnits)
                return false;
            positionClasses.push_back(&setClasses[set]);
        }
        speltUnits += spellings * literal.size();
        if (speltUnits > maximumSpeltUnits)
            return false;
        // Every spelling, as a number in mixed radix over the positions' class counts.
        choice.assign(literal.size(), 0);
        for (std::size_t spelling = 0; spelling < spellings; ++spelling) {
            std::uint32_t state = 0;
            bool taken = false;  // an earlier literal begins this one
            for (std::size_t position = 0; position < literal.size() && !taken; ++position) {
                const std::size_t slot =
                    (std::size_t{state} << shift_) + (*positionClasses[position])[choice[position]];
                std::uint32_t target = next_[slot] >> shift_;
                if (next_[slot] == 0) {
                    if (next_.size() + stride > maximumTransitions)
                        return false;
                    target = addState(static_cast<std::uint32_t>(position + 1));
                    parent.push_back(state);
                    next_[slot] = target << shift_;
                }
                state = target;
                taken = literal_[state] != none;
            }
            if (!taken)
                literal_[state] = static_cast<std::uint32_t>(index);
            for (std::size_t position = 0; position < literal.size(); ++position) {
                if (++choice[position] < positionClasses[position]->size())
                    break;
                choice[position] = 0;
            }
        }
    }
    // States are made after their parents: a backward pass sees every child before its parent.
    for (std::size_t state = depth_.size(); state-- > 1;) {
        const std::uint32_t below = std::min(literal_[state], laterFirst_[state]);
        std::uint32_t& parentsLater = laterFirst_[parent[state]];
        parentsLater = std::min(parentsLater, below);
    }
    return depth_.size() > 1;
}

// The failure links, breadth first so that a state's link is complete before its children's:
// a missing transition goes where the link's does, and a state's output is its own literal's or
// its link's.
void LiteralAutomaton::complete() {
    const std::size_t stride = std::size_t{1} << shift_;
    std::vector<std::uint32_t> link(depth_.size(), 0);
    outputDepth_.assign(depth_.size(), 0);
    std::vector<std::uint32_t> queue{0};
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const std::uint32_t state = queue[head];
        const std::size_t row = std::size_t{state} << shift_;
        const std::size_t linkRow = std::size_t{link[state]} << shift_;
        for (std::size_t unitClass = 0; unitClass < stride; ++unitClass) {
            const std::uint32_t target = next_[row + unitClass];
            if (target == 0) {
                next_[row + unitClass] = state == 0 ? 0 : next_[linkRow + unitClass];
                continue;
            }
            const std::uint32_t child = target >> shift_;
            link[child] = state == 0 ? 0 : next_[linkRow + unitClass] >> shift_;
            outputDepth_[child] =
                literal_[child] != none ? depth_[child] : outputDepth_[link[child]];
            queue.push_back(child);
        }
    }
}

LiteralAutomaton::Occurrence LiteralAutomaton::firstAt(const char16_t* text, std::size_t length,
                                                       std::size_t at,
                                                       std::uint64_t& steps) const noexcept {
    Occurrence found;
    std::uint32_t best = none;
    std::uint32_t state = 0;
    for (std::size_t position = at; position < length; ++position) {
        const std::uint32_t target =
            next_[(std::size_t{state} << shift_) + classOf(text[position])] >> shift_;
        ++steps;
        // A completed transition leads no deeper than the state itself: only an edge of the
        // trie goes one unit deeper.
        if (depth_[target] != depth_[state] + 1)
            break;
        state = target;
        if (literal_[state] < best) {
            best = literal_[state];
            found.end = position + 1;
        }
        if (best < laterFirst_[state])
            break;
    }
    if (best != none)
        found.literal = best;
    return found;
}

std::size_t LiteralAutomaton::leftmostStart(const char16_t* text, std::size_t from,
                                            std::size_t length,
                                            std::uint64_t& steps) const noexcept {
    const std::uint32_t* next = next_.data();
    const std::uint32_t* outputDepth = outputDepth_.data();
    std::uint32_t row = 0;
    std::size_t position = from;
    for (; position < length; ++position) {
        row = next[row + classOf(text[position])];
        if (outputDepth[row >> shift_] != 0)
            break;
    }
    if (position == length) {
        steps += length - from;
        return length;
    }
    // Until the suffix kept (the units read but the last depth of them) begins at the earliest
    // start found or later.
    std::size_t read = position + 1;
    std::size_t best = read - outputDepth[row >> shift_];
    while (read - depth_[row >> shift_] < best && read < length) {
        row = next[row + classOf(text[read])];
        ++read;
        if (const std::uint32_t output = outputDepth[row >> shift_]; output != 0)
            best = std::min(best, read - output);
    }
    steps += read - from;
    return best;
}

}  // namespace regexp::engine::scan
