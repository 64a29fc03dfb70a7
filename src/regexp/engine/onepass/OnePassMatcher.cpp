// The one-pass matcher (OnePassMatcher.h). A place's ways are found as the simulation's thread
// would follow them from there: depth first in priority order, each instruction taken by the
// first way to reach it only, the search ending at the match, which cuts every way after it.
// Each way ends at a consuming instruction (or the match) and carries the slot writes met on
// the way, in order. The program is one-pass when no unit class is taken by two of a place's
// consuming ways; then the simulation, anchored, never holds more than that one thread after a
// unit, and following the table does what it does.
#include "regexp/engine/onepass/OnePassMatcher.h"

#include <algorithm>
#include <new>
#include <optional>

namespace regexp::engine::linear {
namespace {

constexpr std::uint32_t none = 0xFFFFFFFFu;

}  // namespace

std::unique_ptr<OnePassMatcher> OnePassMatcher::make(const Program& program) {
    if (program.instructions.empty() || program.instructions.size() > maximumInstructions)
        return nullptr;
    try {
        std::optional<dfa::UnitPartition> partition = dfa::UnitPartition::build(program);
        if (!partition)
            return nullptr;
        return make(program, std::make_shared<const dfa::UnitPartition>(std::move(*partition)));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<OnePassMatcher> OnePassMatcher::make(
    const Program& program, std::shared_ptr<const dfa::UnitPartition> partition) {
    if (!partition || program.instructions.empty() ||
        program.instructions.size() > maximumInstructions)
        return nullptr;
    try {
        auto matcher = std::make_unique<OnePassMatcher>(std::move(partition), program.slotCount());
        if (!matcher->addPlaces(program))
            return nullptr;
        return matcher;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

OnePassMatcher::OnePassMatcher(std::shared_ptr<const dfa::UnitPartition> partition,
                               std::size_t slotCount)
    : sharedPartition_(std::move(partition)),
      partition_(*sharedPartition_),
      slotCount_(slotCount),
      columns_(partition_.classCount()) {}

bool OnePassMatcher::addPlaces(const Program& program) {
    const auto& code = program.instructions;
    // Where each place's ways begin: instruction 0, and the one after each consuming instruction
    // a way ends at.
    std::vector<std::uint32_t> placeOf(code.size() + 1, none);
    std::vector<std::uint32_t> placeStarts{0};
    placeOf[0] = 0;
    // The writes met on the way so far, as a chain back to the way's first.
    struct WriteLink {
        Write write;
        std::uint32_t previous;
    };
    std::vector<WriteLink> links;
    struct Pending {
        std::uint32_t pc;
        std::uint32_t lastWrite;
    };
    std::vector<Pending> pending;
    std::vector<std::uint32_t> visited(code.size(), none);
    std::vector<std::uint32_t> consumers;  // a place's ways to a unit, by index in wayList_
    std::vector<Write> chain;

    const auto addWay = [&](std::uint32_t lastWrite, std::uint32_t nextPlace) {
        chain.clear();
        for (std::uint32_t at = lastWrite; at != none; at = links[at].previous)
            chain.push_back(links[at].write);
        if (writes_.size() + chain.size() > maximumTableEntries)
            return none;
        const auto begin = static_cast<std::uint32_t>(writes_.size());
        writes_.insert(writes_.end(), chain.rbegin(), chain.rend());
        wayList_.push_back({begin, static_cast<std::uint32_t>(writes_.size()), nextPlace});
        return static_cast<std::uint32_t>(wayList_.size() - 1);
    };

    for (std::uint32_t place = 0; place < placeStarts.size(); ++place) {
        if ((std::size_t{place} + 1) * columns_ > maximumTableEntries)
            return false;
        links.clear();
        consumers.clear();
        std::uint32_t matchWay = noWay;
        pending.assign(1, {placeStarts[place], none});
        while (!pending.empty() && matchWay == noWay) {
            auto [pc, lastWrite] = pending.back();
            pending.pop_back();
            while (pc < code.size() && visited[pc] != place) {
                visited[pc] = place;
                const Instruction& instruction = code[pc];
                bool ends = false;
                switch (instruction.opcode) {
                    case Opcode::jump:
                        pc = instruction.a;
                        break;
                    case Opcode::split:
                        pending.push_back({instruction.b, lastWrite});
                        pc = instruction.a;
                        break;
                    case Opcode::save:
                        links.push_back({{instruction.a, instruction.a + 1, false}, lastWrite});
                        lastWrite = static_cast<std::uint32_t>(links.size() - 1);
                        ++pc;
                        break;
                    case Opcode::clearSlots:
                        if (instruction.a < instruction.b) {
                            links.push_back({{instruction.a, instruction.b, true}, lastWrite});
                            lastWrite = static_cast<std::uint32_t>(links.size() - 1);
                        }
                        ++pc;
                        break;
                    case Opcode::unit:
                    case Opcode::unitClass:
                    case Opcode::anyUnit: {
                        if (placeOf[pc + 1] == none) {
                            placeOf[pc + 1] = static_cast<std::uint32_t>(placeStarts.size());
                            placeStarts.push_back(pc + 1);
                        }
                        const std::uint32_t way = addWay(lastWrite, placeOf[pc + 1]);
                        if (way == none)
                            return false;
                        consumers.push_back(way);
                        ends = true;
                        break;
                    }
                    case Opcode::match:
                        matchWay = addWay(lastWrite, matchPlace);
                        if (matchWay == none)
                            return false;
                        ends = true;
                        break;
                    default:
                        return false;  // loops, assertions, dispatches, lookaround
                }
                if (ends)
                    break;
            }
        }
        matchWays_.push_back(matchWay);
        // The consuming ways' instructions, in the order of `consumers`.
        const auto instructionOf = [&](std::uint32_t way) -> const Instruction& {
            return code[placeStarts[wayList_[way].nextPlace] - 1];
        };
        for (std::uint32_t unitClass = 0; unitClass < columns_; ++unitClass) {
            const char16_t unit = partition_.representative(unitClass);
            std::uint32_t chosen = noWay;
            for (const std::uint32_t way : consumers) {
                if (!takesUnit(program, instructionOf(way), unit))
                    continue;
                if (chosen != noWay)
                    return false;  // two threads would go on over this unit
                chosen = way;
            }
            ways_.push_back(chosen);
        }
    }
    return true;
}

void OnePassMatcher::apply(const Way& way, std::size_t position, std::size_t* values) const {
    for (std::uint32_t at = way.writesBegin; at < way.writesEnd; ++at) {
        const Write& write = writes_[at];
        std::fill(values + write.first, values + write.last, write.clears ? unset : position);
    }
}

bool OnePassMatcher::match(std::u16string_view subject, std::size_t start, std::size_t end,
                           std::span<std::size_t> slots, std::vector<std::size_t>& thread) const {
    if (end > subject.size() || end < start)
        return false;
    thread.assign(slotCount_, unset);
    thread[0] = start;
    std::uint32_t place = 0;
    for (std::size_t position = start; position < end; ++position) {
        const std::uint32_t way =
            ways_[std::size_t{place} * columns_ + partition_.classOf(subject[position])];
        if (way == noWay)
            return false;
        apply(wayList_[way], position, thread.data());
        place = wayList_[way].nextPlace;
    }
    // A match the thread passed on the way would be a later one's lower-priority rival only:
    // the one at `end` is the answer.
    const std::uint32_t way = matchWays_[place];
    if (way == noWay)
        return false;
    apply(wayList_[way], end, thread.data());
    thread[1] = end;
    std::copy_n(thread.begin(), std::min(slots.size(), slotCount_), slots.begin());
    return true;
}

}  // namespace regexp::engine::linear
