// The program's ways are read depth first, the way with the priority first, as the backtracking
// executor tries them: each way that reaches the match is one literal, in that order. Only
// instructions that choose (split, jump, dispatch), record (save) or take one unit of a few
// (unit, unitClass) may lie on a way, so every way is a fixed row of units and, at one start,
// the first way whose row occurs there is the match.
#include "regexp/engine/scan/LiteralSet.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace regexp::engine {
namespace {

// A position taking more units than this is no literal worth the tables.
constexpr std::size_t mostUnitsAtPosition = 256;
// The ways of a program whose choices follow one another multiply: a set whose literals (and
// their units) outnumber the program's instructions by more than these factors is left to the
// executors, so that the reading and the tables stay linear in the pattern.
constexpr std::size_t literalsPerInstruction = 2;
constexpr std::size_t unitsPerInstruction = 8;
constexpr std::size_t slack = 1024;

// The units of a class, or none when it has too many.
std::optional<std::vector<char16_t>> unitsOf(const UnitClass& unitClass) {
    std::vector<char16_t> units;
    for (std::uint32_t unit = 0; unit < 256; ++unit)
        if (unitClass.contains(static_cast<char16_t>(unit)))
            units.push_back(static_cast<char16_t>(unit));
    for (const auto& range : unitClass.highRanges()) {
        if (units.size() + (range.last - range.first + 1) > mostUnitsAtPosition)
            return std::nullopt;
        for (std::uint32_t unit = range.first; unit <= range.last; ++unit)
            units.push_back(static_cast<char16_t>(unit));
    }
    if (units.empty() || units.size() > mostUnitsAtPosition)
        return std::nullopt;
    return units;
}

// The sets of units the positions take, each held once: a unit's, and a class's.
class PositionSets {
  public:
    PositionSets(const Program& program, std::vector<std::vector<char16_t>>& sets)
        : program_(program), sets_(sets), ofClass_(program.classes.size(), unknown) {}

    // The index of the set `instruction` (unit or unitClass) takes, or none.
    std::optional<std::uint32_t> of(const Instruction& instruction) {
        if (instruction.opcode == Opcode::unit) {
            const auto [entry, fresh] = ofUnit_.try_emplace(
                static_cast<char16_t>(instruction.a), static_cast<std::uint32_t>(sets_.size()));
            if (fresh)
                sets_.push_back({static_cast<char16_t>(instruction.a)});
            return entry->second;
        }
        std::int64_t& index = ofClass_[instruction.a];
        if (index == unknown) {
            auto units = unitsOf(program_.classes[instruction.a]);
            index = units ? static_cast<std::int64_t>(sets_.size()) : tooMany;
            if (units)
                sets_.push_back(std::move(*units));
        }
        if (index == tooMany)
            return std::nullopt;
        return static_cast<std::uint32_t>(index);
    }

  private:
    static constexpr std::int64_t unknown = -1;
    static constexpr std::int64_t tooMany = -2;
    const Program& program_;
    std::vector<std::vector<char16_t>>& sets_;
    std::vector<std::int64_t> ofClass_;
    std::unordered_map<char16_t, std::uint32_t> ofUnit_;
};

}  // namespace

std::unique_ptr<const LiteralSet> LiteralSet::recognize(const Program& program, bool scanAllowed) {
    const auto& code = program.instructions;
    if (code.empty() || program.hasBackreferences || program.hasLookaround ||
        program.loopCount != 0 || program.minimumLength == 0)
        return nullptr;
    std::unique_ptr<LiteralSet> set(new LiteralSet());
    set->slotCount_ = program.slotCount();
    scan::LiteralAutomaton::Literals spelt;

    // A way in progress: where it goes on, and how much of the literal and the saves so far
    // belong to it (the way's row is a prefix of `units`, its saves a prefix of `saves`).
    struct Way {
        std::uint32_t at;
        std::uint32_t length;
        std::uint32_t saveCount;
    };
    PositionSets positionSets(program, spelt.sets);
    std::vector<std::uint32_t> units;  // the current way's positions, as sets
    std::vector<Save> saves;
    std::vector<Way> work{{0, 0, 0}};
    const std::size_t mostLiteralsHere =
        std::min(mostLiterals, literalsPerInstruction * code.size() + slack);
    const std::size_t mostUnits = unitsPerInstruction * code.size() + slack;
    const std::size_t mostVisits = 2 * mostUnits;
    std::size_t visits = 0;
    std::size_t unitCount = 0;
    while (!work.empty()) {
        Way way = work.back();
        work.pop_back();
        units.resize(way.length);
        saves.resize(way.saveCount);
        for (bool going = true; going;) {
            if (way.at >= code.size() || ++visits > mostVisits)
                return nullptr;
            const Instruction& instruction = code[way.at];
            if (instruction.backward)
                return nullptr;
            switch (instruction.opcode) {
                case Opcode::unit:
                case Opcode::unitClass: {
                    const auto set = positionSets.of(instruction);
                    if (!set)
                        return nullptr;
                    units.push_back(*set);
                    ++way.length;
                    ++way.at;
                    break;
                }
                case Opcode::save:
                    saves.push_back({instruction.a, way.length});
                    ++way.saveCount;
                    ++way.at;
                    break;
                case Opcode::jump:
                    way.at = instruction.a;
                    break;
                case Opcode::split:
                    work.push_back({instruction.b, way.length, way.saveCount});
                    way.at = instruction.a;
                    break;
                case Opcode::dispatch: {
                    const auto& alternatives = program.dispatches[instruction.a].alternatives;
                    if (alternatives.empty())
                        return nullptr;
                    for (auto target = alternatives.rbegin(); target + 1 != alternatives.rend();
                         ++target)
                        work.push_back({*target, way.length, way.saveCount});
                    way.at = alternatives.front();
                    break;
                }
                case Opcode::match: {
                    unitCount += way.length;
                    if (way.length == 0 || set->literals_.size() >= mostLiteralsHere ||
                        unitCount > mostUnits)
                        return nullptr;
                    Literal literal;
                    literal.length = way.length;
                    literal.savesBegin = static_cast<std::uint32_t>(set->saves_.size());
                    set->saves_.insert(set->saves_.end(), saves.begin(), saves.end());
                    literal.savesEnd = static_cast<std::uint32_t>(set->saves_.size());
                    set->literals_.push_back(literal);
                    spelt.rows.push_back(units);
                    going = false;
                    break;
                }
                default:
                    return nullptr;
            }
        }
    }
    if (set->literals_.size() < 2)
        return nullptr;
    set->automaton_ = scan::LiteralAutomaton::build(spelt);
    if (!set->automaton_)
        return nullptr;
    if (scanAllowed && spelt.rows.size() <= mostScannedLiterals) {
        std::size_t shortest = spelt.rows.front().size();
        for (const auto& literal : spelt.rows)
            shortest = std::min(shortest, literal.size());
        set->scan_.emplace(spelt.sets, spelt.rows,
                           std::min(shortest, scan::LiteralSetScan::maximumPrefix));
    }
    return set;
}

bool LiteralSet::find(std::u16string_view subject, std::size_t from,
                      std::vector<std::size_t>& slots, std::uint64_t& steps) const {
    const char16_t* text = subject.data();
    const std::size_t length = subject.size();
    scan::LiteralAutomaton::Occurrence occurrence;
    std::size_t start = from;
    if (scan_) {
        for (;; ++start) {
            start = scan_->next(text, start, length);
            if (start >= length)
                return false;
            occurrence = automaton_->firstAt(text, length, start, steps);
            if (occurrence.literal != scan::LiteralAutomaton::npos)
                break;
        }
    } else {
        if (from >= length)
            return false;
        start = automaton_->leftmostStart(text, from, length, steps);
        if (start >= length)
            return false;
        occurrence = automaton_->firstAt(text, length, start, steps);
        if (occurrence.literal == scan::LiteralAutomaton::npos)
            return false;  // never: some literal occurs at the leftmost start
    }
    slots.assign(slotCount_, unset);
    const Literal& literal = literals_[occurrence.literal];
    for (std::uint32_t index = literal.savesBegin; index < literal.savesEnd; ++index)
        slots[saves_[index].slot] = start + saves_[index].offset;
    slots[0] = start;
    slots[1] = occurrence.end;
    return true;
}

}  // namespace regexp::engine
