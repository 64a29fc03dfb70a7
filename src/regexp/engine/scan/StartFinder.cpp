// The start finder's facts come from walks over the program from its first instruction that
// step over lookarounds (they consume nothing) and enter a loop's exit only where the loop may
// be left. Every fact is a necessary condition of a match beginning at a position, so the
// answers never pass over one:
// - the first units: the units the first consuming instruction of any way can take;
// - a required literal: consecutive single-unit instructions, each taking a few units, at X,
//   X+1, ... where no way from the start reaches the match without passing X. The units the
//   ways consume before they first reach X make the set `before`; a match beginning at p then
//   uses an occurrence of the literal at some q >= p with every unit in [p, q) in `before`, so
//   the first occurrence at or after p, q0 <= q, has that property too: p lies in the run of
//   `before` units that ends at q0. The literal's occurrence also has the units the ways take
//   just before and after it around it, so q0 may be the first occurrence with those;
// - the units before the start: a positive lookbehind met before anything is consumed reads the
//   unit before the match's start first (it reads leftwards), so that unit is one its body's last
//   consuming step can take;
// - the prefixes: the units each way's first two or three consuming steps take, where every way
//   begins with that many single-unit steps; a way read past a loop's end as if the loop could
//   always be left there is one more way, so the set only grows, and stays a necessary
//   condition.
#include "regexp/engine/scan/StartFinder.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "regexp/dialect/CodeUnitSet.h"
#include "regexp/engine/program/Assertions.h"
#include "regexp/engine/program/ProgramWalk.h"
#include "regexp/engine/program/UnitEquality.h"
#include "regexp/engine/scan/LiteralSetScan.h"
#include "regexp/engine/scan/Scan.h"

namespace regexp::engine {
namespace {

using dialect::CodeUnitSet;

CodeUnitSet setOf(const UnitClass& unitClass) {
    CodeUnitSet set;
    for (std::uint32_t unit = 0; unit < 256;) {
        if (!unitClass.contains(static_cast<char16_t>(unit))) {
            ++unit;
            continue;
        }
        const std::uint32_t first = unit;
        while (unit < 256 && unitClass.contains(static_cast<char16_t>(unit)))
            ++unit;
        set.addRange(first, unit - 1);
    }
    for (const auto& range : unitClass.highRanges())
        set.addRange(range.first, range.last);
    return set;
}

// What the walks below need of the program, with the per-class facts computed once.
class ProgramView {
  public:
    explicit ProgramView(const Program& program)
        : program_(program),
          sets_(program.classes.size()),
          variants_(program.classes.size()),
          known_(program.classes.size()) {}

    const std::vector<Instruction>& code() const { return program_.instructions; }
    const std::vector<std::uint32_t>& dispatchAlternatives(const Instruction& dispatch) const {
        return program_.dispatches[dispatch.a].alternatives;
    }

    // The units `instruction` (a consuming one) can take, added to `set`: every unit for
    // anyUnit and for a backreference, whose text can be anything.
    void addUnits(const Instruction& instruction, CodeUnitSet& set) const {
        if (instruction.opcode == Opcode::unit)
            set.add(instruction.a);
        else if (instruction.opcode == Opcode::unitClass)
            set.addSet(classSet(instruction.a));
        else
            set.addRange(0, CodeUnitSet::lastUnit);
    }

    // The few units a single-unit instruction takes, or none when it takes more.
    std::optional<scan::Variants> variantsOf(const Instruction& instruction) {
        if (instruction.backward)
            return std::nullopt;
        if (instruction.opcode == Opcode::unit) {
            scan::Variants variants;
            variants.units[0] = static_cast<char16_t>(instruction.a);
            variants.count = 1;
            return variants;
        }
        if (instruction.opcode != Opcode::unitClass)
            return std::nullopt;
        const std::uint32_t index = instruction.a;
        if (!known_[index]) {
            known_[index] = true;
            scan::Variants variants;
            bool few = true;
            for (const auto& range : classSet(index).ranges()) {
                for (std::uint32_t unit = range.first; few && unit <= range.last; ++unit) {
                    few = variants.count < scan::Variants::capacity;
                    if (few)
                        variants.units[variants.count++] = static_cast<char16_t>(unit);
                }
            }
            if (few && variants.count > 0)
                variants_[index] = variants;
        }
        return variants_[index];
    }

  private:
    const CodeUnitSet& classSet(std::uint32_t index) const {
        if (!sets_[index])
            sets_[index] = setOf(program_.classes[index]);
        return *sets_[index];
    }

    const Program& program_;
    mutable std::vector<std::optional<CodeUnitSet>> sets_;  // per class, made when first needed
    std::vector<std::optional<scan::Variants>> variants_;   // per class
    std::vector<bool> known_;
};

std::uint32_t firstRealInstruction(const std::vector<Instruction>& code) {
    std::uint32_t pc = 0;
    while (pc < code.size() &&
           (code[pc].opcode == Opcode::save || code[pc].opcode == Opcode::clearSlots))
        ++pc;
    return pc;
}

// Where pushFollowers puts the instructions it finds: a walk's stack, or a list the caller
// walks with more state per way.
void pushTo(ProgramWalk& walk, std::uint32_t at) {
    walk.push(at);
}
void pushTo(std::vector<std::uint32_t>& list, std::uint32_t at) {
    list.push_back(at);
}

// Where a walk goes on from `at` when its instruction only leads elsewhere: a split's ways, a
// jump's target, a loop's body and exit (a loop's count is below its minimum when it is reached
// other than from its loopEnd, so it is left only from there), past a lookaround (the next unit
// comes after it), a dispatch's every alternative whatever unit it sees. The way with the
// priority goes on top (pushed last). False for any other instruction.
template <typename Work>
bool pushFollowers(const ProgramView& view, std::uint32_t at, Work& work) {
    const auto& code = view.code();
    const Instruction& instruction = code[at];
    const auto push = [&work](std::uint32_t next) { pushTo(work, next); };
    switch (instruction.opcode) {
        case Opcode::split:
            push(instruction.b);
            push(instruction.a);
            return true;
        case Opcode::jump:
            push(instruction.a);
            return true;
        case Opcode::loopBranch:
            if (instruction.minimum == 0)
                push(instruction.b);
            push(at + 1);
            return true;
        case Opcode::loopEnd:
            push(code[instruction.b].b);
            push(instruction.b);
            return true;
        case Opcode::lookStart:
            push(instruction.b);
            return true;
        case Opcode::dispatch: {
            const auto& alternatives = view.dispatchAlternatives(instruction);
            for (auto target = alternatives.rbegin(); target != alternatives.rend(); ++target)
                push(*target);
            return true;
        }
        default:
            return false;
    }
}

// The units the first consuming instruction on any way from `roots` can take, or none when a
// way may reach the match or its lookaround's end without consuming (or meets a backreference,
// which may be empty). `consumers` receives those instructions. Instructions of a lookbehind's
// body are taken only when `inBody` (the walk starts in such a body).
std::optional<CodeUnitSet> findNextUnits(const ProgramView& view,
                                         const std::vector<std::uint32_t>& roots,
                                         std::vector<std::uint32_t>* consumers = nullptr,
                                         bool inBody = false) {
    const auto& code = view.code();
    CodeUnitSet units;
    ProgramWalk walk(code.size());
    walk.restart(roots);
    for (std::uint32_t at; walk.next(at);) {
        const Instruction& instruction = code[at];
        if (instruction.backward && !inBody)
            return std::nullopt;
        if (pushFollowers(view, at, walk))
            continue;
        switch (instruction.opcode) {
            case Opcode::unit:
            case Opcode::unitClass:
            case Opcode::anyUnit:
                view.addUnits(instruction, units);
                if (consumers != nullptr)
                    consumers->push_back(at);
                break;
            case Opcode::backreference:
            case Opcode::match:
            case Opcode::lookEnd:
                return std::nullopt;
            default:  // bookkeeping and assertions consume nothing
                walk.push(at + 1);
                break;
        }
    }
    return units;
}

CodeUnitSet intersection(const CodeUnitSet& one, const CodeUnitSet& other) {
    CodeUnitSet outside = one.complement();
    outside.addSet(other.complement());
    return outside.complement();
}

// The zero-width walks below give up past this many steps: their answers are only narrowings.
constexpr std::size_t zeroWidthWalkBound = 4096;

// The units the unit before a match's start can be, or none when it can be any (or there is no
// such unit). Each way from the start, up to its first consuming instruction, passes only
// instructions that consume nothing at the start; every positive lookbehind among them needs the
// unit before the start to be one its body reads first. A way that meets none allows any unit.
std::optional<CodeUnitSet> unitsBeforeStart(const ProgramView& view) {
    const auto& code = view.code();
    struct Way {
        std::uint32_t at;
        std::optional<CodeUnitSet> allowed;  // none: any unit
    };
    CodeUnitSet units;
    std::vector<Way> work{{0, std::nullopt}};
    std::vector<std::uint32_t> followers;
    std::size_t steps = 0;
    while (!work.empty()) {
        Way way = std::move(work.back());
        work.pop_back();
        if (way.at >= code.size() || ++steps > zeroWidthWalkBound)
            return std::nullopt;
        const Instruction& instruction = code[way.at];
        followers.clear();
        if (instruction.opcode == Opcode::lookStart) {
            if (instruction.behind && !instruction.negated) {
                if (const auto body = findNextUnits(view, {way.at + 1}, nullptr, true))
                    way.allowed = way.allowed ? intersection(*way.allowed, *body) : *body;
            }
            followers.push_back(instruction.b);
        } else if (!pushFollowers(view, way.at, followers)) {
            switch (instruction.opcode) {
                case Opcode::save:
                case Opcode::clearSlots:
                case Opcode::loopInit:
                case Opcode::lineStart:
                case Opcode::lineEnd:
                case Opcode::inputEnd:
                case Opcode::wordBoundary:
                case Opcode::notWordBoundary:
                    followers.push_back(way.at + 1);
                    break;
                default:  // consumes, or ends the walk some other way: the way's needs hold
                    if (!way.allowed)
                        return std::nullopt;
                    units.addSet(*way.allowed);
                    break;
            }
        }
        for (const std::uint32_t next : followers)
            work.push_back({next, way.allowed});
    }
    return units;
}

// The instructions that may run on the way from the start to the match, outside lookaround
// bodies; false when the walk meets what it cannot follow.
bool findMainInstructions(const ProgramView& view, std::vector<bool>& reached) {
    const auto& code = view.code();
    reached.assign(code.size(), false);
    ProgramWalk walk(code.size());
    walk.restart(0);
    for (std::uint32_t at; walk.next(at);) {
        reached[at] = true;
        const Instruction& instruction = code[at];
        if (instruction.backward)
            return false;
        if (instruction.opcode == Opcode::loopBranch) {  // from loopEnd it may leave at any count
            walk.push(instruction.b);
            walk.push(at + 1);
        } else if (!pushFollowers(view, at, walk) && instruction.opcode != Opcode::match) {
            walk.push(at + 1);
        }
    }
    return true;
}

// Whether a way from `from` reaches `target` before it consumes anything. `walk` is reused by
// every such question about the program.
bool reachesWithoutConsuming(const ProgramView& view, std::uint32_t from, std::uint32_t target,
                             ProgramWalk& walk, std::size_t& steps) {
    const auto& code = view.code();
    walk.restart(from);
    for (std::uint32_t at; walk.next(at);) {
        if (at == target)
            return true;
        ++steps;
        if (pushFollowers(view, at, walk))
            continue;
        switch (code[at].opcode) {
            case Opcode::unit:
            case Opcode::unitClass:
            case Opcode::anyUnit:
            case Opcode::backreference:  // may be empty, but then it allows any unit anyway
            case Opcode::match:
            case Opcode::lookEnd:
                break;
            default:
                walk.push(at + 1);
                break;
        }
    }
    return false;
}

// The units that the ways consume just before they reach `target` (consuming nothing on the way
// from there), or none when a way reaches it from the start without consuming or the walks give
// up.
std::optional<CodeUnitSet> unitsJustBefore(const ProgramView& view, std::uint32_t target) {
    const auto& code = view.code();
    std::vector<bool> reached;
    if (!findMainInstructions(view, reached))
        return std::nullopt;
    ProgramWalk walk(code.size());
    std::size_t steps = 0;
    const std::size_t stepBound = std::max<std::size_t>(100'000, 4 * code.size());
    if (reachesWithoutConsuming(view, 0, target, walk, steps))
        return std::nullopt;
    CodeUnitSet units;
    for (std::uint32_t at = 0; at < code.size(); ++at) {
        const Opcode opcode = code[at].opcode;
        if (!reached[at] || (opcode != Opcode::unit && opcode != Opcode::unitClass &&
                             opcode != Opcode::anyUnit && opcode != Opcode::backreference))
            continue;
        if (reachesWithoutConsuming(view, at + 1, target, walk, steps))
            view.addUnits(code[at], units);
        if (steps > stepBound)
            return std::nullopt;
    }
    return units;
}

// Longer literals are scanned for by their first units only: the executor checks the rest.
constexpr std::size_t longestLiteral = 32;

// How many of a literal's occurrences turned down by their neighbours make the finder choose
// its scan.
constexpr std::size_t occurrencesBeforeChoice = 64;

// The places tried for a required literal, the first of each run before the others.
constexpr std::size_t maximumTries = 8;

// How many units the class tests one by one before a scan for the next first unit.
constexpr std::size_t nearUnits = 8;

struct RequiredLiteral {
    std::uint32_t at = 0;  // its first instruction
    std::vector<scan::Variants> units;
    CodeUnitSet before;  // what the ways consume before they reach it
};

// The set of the units consumed on the ways from the start that do not pass `avoided`, or none
// when one of them reaches the match (or anything the walk cannot follow). `visits` counts the
// instructions looked at, against a bound on the work for big programs.
std::optional<CodeUnitSet> unitsBefore(const ProgramView& view, std::uint32_t avoided,
                                       std::size_t& visits) {
    const auto& code = view.code();
    CodeUnitSet before;
    std::vector<std::uint32_t> classesSeen;
    ProgramWalk walk(code.size());
    walk.restart(0);
    for (std::uint32_t at; walk.next(at);) {
        if (at == avoided)
            continue;
        ++visits;
        const Instruction& instruction = code[at];
        if (instruction.backward)
            return std::nullopt;
        if (pushFollowers(view, at, walk))
            continue;
        switch (instruction.opcode) {
            case Opcode::unitClass:
                classesSeen.push_back(instruction.a);  // added once each, below
                walk.push(at + 1);
                break;
            case Opcode::unit:
            case Opcode::anyUnit:
            case Opcode::backreference:
                view.addUnits(instruction, before);
                walk.push(at + 1);
                break;
            case Opcode::match:
            case Opcode::lookEnd:
                return std::nullopt;
            default:
                walk.push(at + 1);
                break;
        }
    }
    std::sort(classesSeen.begin(), classesSeen.end());
    classesSeen.erase(std::unique(classesSeen.begin(), classesSeen.end()), classesSeen.end());
    for (const std::uint32_t index : classesSeen)
        view.addUnits({.opcode = Opcode::unitClass, .a = index}, before);
    return before;
}

// The best literal every match contains: one it begins with, the longest first; else the
// longest one with the fewest units allowed before it. None when there is no such literal.
std::optional<RequiredLiteral> findRequiredLiteral(ProgramView& view) {
    const auto& code = view.code();
    // The places a literal may begin: single-unit instructions of few units on the walk from
    // the start (lookaround bodies left out), the first of each run before the others.
    std::vector<std::uint32_t> heads;
    std::vector<std::uint32_t> others;
    ProgramWalk walk(code.size());
    walk.restart(0);
    for (std::uint32_t at; walk.next(at);) {
        const Instruction& instruction = code[at];
        if (instruction.backward)
            return std::nullopt;
        switch (instruction.opcode) {
            case Opcode::split:
                walk.push(instruction.b);
                walk.push(instruction.a);
                break;
            case Opcode::jump:
                walk.push(instruction.a);
                break;
            case Opcode::loopBranch:
                walk.push(instruction.b);
                walk.push(at + 1);
                break;
            case Opcode::loopEnd:
                walk.push(instruction.b);
                break;
            case Opcode::lookStart:
                walk.push(instruction.b);
                break;
            case Opcode::dispatch: {
                for (const std::uint32_t target : view.dispatchAlternatives(instruction))
                    walk.push(target);
                break;
            }
            case Opcode::match:
            case Opcode::lookEnd:
                break;
            default:
                if (view.variantsOf(instruction)) {
                    const bool head = at == 0 || !view.variantsOf(code[at - 1]);
                    (head ? heads : others).push_back(at);
                }
                walk.push(at + 1);
                break;
        }
    }
    std::sort(heads.begin(), heads.end());
    std::sort(others.begin(), others.end());
    heads.insert(heads.end(), others.begin(), others.end());
    std::vector<bool> covered(code.size(), false);  // in the run of a literal found already

    // Each try walks the program once: a few tries, and fewer for big programs.
    const std::size_t visitBound = std::max<std::size_t>(100'000, 4 * code.size());
    std::size_t visits = 0;
    std::size_t tries = 0;
    std::optional<RequiredLiteral> best;
    std::size_t bestBeforeUnits = 0;
    for (const std::uint32_t at : heads) {
        if (covered[at])
            continue;  // a longer literal with no more units before it holds this one
        if (visits > visitBound || ++tries > maximumTries)
            break;
        std::optional<CodeUnitSet> before = unitsBefore(view, at, visits);
        if (!before)
            continue;
        RequiredLiteral literal;
        literal.at = at;
        for (std::uint32_t pc = at; pc < code.size(); ++pc) {
            const auto variants = view.variantsOf(code[pc]);
            if (!variants)
                break;
            covered[pc] = true;
            if (literal.units.size() < longestLiteral)
                literal.units.push_back(*variants);
        }
        std::size_t beforeUnits = 0;
        for (const auto& range : before->ranges())
            beforeUnits += range.last - range.first + 1;
        literal.before = std::move(*before);
        const auto better = [&] {
            if (!best)
                return true;
            if ((beforeUnits == 0) != (bestBeforeUnits == 0))
                return beforeUnits == 0;
            if (literal.units.size() != best->units.size())
                return literal.units.size() > best->units.size();
            return beforeUnits < bestBeforeUnits;
        };
        if (better()) {
            best = std::move(literal);
            bestBeforeUnits = beforeUnits;
        }
    }
    return best;
}

// Whether every match begins with a group that the required literal follows at once, and a
// backreference to that group follows the literal at once, where the group takes none of the
// literal's first units. Then the group of a match that begins in the run before an occurrence
// of the literal spans that run's rest, up to the occurrence (it takes only units of the run
// and cannot take the occurrence's first), and the backreference's text after the occurrence
// begins with the match's first unit. `ignoringCase`: how the backreference compares.
bool echoesLeadingGroup(const ProgramView& view, const RequiredLiteral& literal,
                        bool& ignoringCase) {
    const auto& code = view.code();
    const std::uint32_t at = literal.at;
    const std::size_t after = at + literal.units.size();  // a longer literal has more units
    if (at == 0 || after >= code.size() || literal.before.empty())
        return false;
    const Instruction& groupEnd = code[at - 1];
    if (groupEnd.opcode != Opcode::save || groupEnd.a % 2 == 0 || groupEnd.a < 3)
        return false;
    const std::uint32_t group = groupEnd.a / 2;
    const Instruction& reference = code[after];
    if (reference.opcode != Opcode::backreference || reference.a != group || reference.backward)
        return false;
    for (const scan::Variants& variants = literal.units.front();
         const char16_t unit : std::span(variants.units.data(), variants.count))
        if (literal.before.contains(unit))
            return false;
    // Before the group only the match's start and assertions of the position.
    std::uint32_t start = 0;
    while (start < at && ((code[start].opcode == Opcode::save && code[start].a == 0) ||
                          isPositionAssertion(code[start].opcode)))
        ++start;
    if (code[start].opcode != Opcode::save || code[start].a != 2 * group)
        return false;
    // The group's body is entered at its start and left at its end only, and nothing after it
    // leads back.
    std::vector<std::uint32_t> targets;
    for (std::uint32_t pc = start + 1; pc < code.size(); ++pc) {
        const Instruction& instruction = code[pc];
        if (instruction.backward || (instruction.opcode == Opcode::lookStart && pc < at))
            return false;
        // Where it leads other than to the next instruction.
        targets.clear();
        switch (instruction.opcode) {
            case Opcode::split:
                targets = {instruction.a, instruction.b};
                break;
            case Opcode::jump:
                targets = {instruction.a};
                break;
            case Opcode::loopBranch:
            case Opcode::loopEnd:
            case Opcode::lookStart:
                targets = {instruction.b};
                break;
            case Opcode::dispatch:
                targets = view.dispatchAlternatives(instruction);
                break;
            default:
                break;
        }
        const bool inBody = pc < at - 1;
        for (const std::uint32_t target : targets) {
            if (inBody ? target <= start || target >= at : target <= at)
                return false;
        }
    }
    ignoringCase = reference.b != 0;
    return true;
}

// How many of the printable ASCII units `set` holds: how often text has one, roughly.
std::size_t printableUnits(const CodeUnitSet& set) {
    std::size_t count = 0;
    for (std::uint32_t unit = 0x20; unit < 0x7F; ++unit)
        count += set.contains(unit);
    return count;
}

// A set of units that most text is made of: scanning for it gains nothing.
bool acceptsMostUnits(const CodeUnitSet& set) {
    std::size_t lowerLetters = 0;
    std::size_t printable = 0;
    for (std::uint32_t unit = 0x20; unit < 0x7F; ++unit) {
        if (set.contains(unit)) {
            ++printable;
            lowerLetters += unit >= u'a' && unit <= u'z';
        }
    }
    return lowerLetters >= 13 || printable > 48;
}

std::optional<scan::Ranges> asRanges(const CodeUnitSet& set) {
    const auto& ranges = set.ranges();
    if (ranges.empty() || ranges.size() > scan::Ranges::capacity)
        return std::nullopt;
    scan::Ranges result;
    for (const auto& range : ranges) {
        result.first[result.count] = static_cast<char16_t>(range.first);
        result.last[result.count] = static_cast<char16_t>(range.last);
        ++result.count;
    }
    return result;
}

// The most ways the prefixes are read for, and the steps of that reading: a pattern with more
// is scanned for its first units only.
constexpr std::size_t mostPrefixes = 48;
constexpr std::size_t prefixWalkBound = 4096;

// The nibble scan for the prefixes of every way from the start: for each way, the units its
// first consuming steps take (as many as the shortest way has, up to the scan's most), or none
// when a way consumes fewer than two units one at a time before it can end, there are too many
// ways, or a step takes too many units.
std::optional<scan::LiteralSetScan> prefixScan(const ProgramView& view) {
    const auto& code = view.code();
    struct Way {
        std::uint32_t at;
        std::vector<std::uint32_t> row;  // the sets of the steps so far
    };
    std::vector<std::vector<char16_t>> sets;
    std::vector<std::vector<std::uint32_t>> rows;
    std::vector<Way> work{{0, {}}};
    std::vector<std::uint32_t> followers;
    std::size_t shortest = scan::LiteralSetScan::maximumPrefix;
    std::size_t steps = 0;
    while (!work.empty()) {
        Way way = std::move(work.back());
        work.pop_back();
        if (way.at >= code.size() || ++steps > prefixWalkBound)
            return std::nullopt;
        if (way.row.size() == scan::LiteralSetScan::maximumPrefix || code[way.at].backward) {
            if (way.row.size() < 2 || rows.size() == mostPrefixes)
                return std::nullopt;
            shortest = std::min(shortest, way.row.size());
            rows.push_back(std::move(way.row));
            continue;
        }
        const Instruction& instruction = code[way.at];
        followers.clear();
        if (pushFollowers(view, way.at, followers)) {
            for (const std::uint32_t next : followers)
                work.push_back({next, way.row});
            continue;
        }
        switch (instruction.opcode) {
            case Opcode::unit:
            case Opcode::unitClass: {
                CodeUnitSet units;
                view.addUnits(instruction, units);
                std::vector<char16_t> taken;
                for (const auto& range : units.ranges()) {
                    if (taken.size() + (range.last - range.first + 1) > 64)
                        return std::nullopt;
                    for (std::uint32_t unit = range.first; unit <= range.last; ++unit)
                        taken.push_back(static_cast<char16_t>(unit));
                }
                way.row.push_back(static_cast<std::uint32_t>(sets.size()));
                sets.push_back(std::move(taken));
                work.push_back({way.at + 1, std::move(way.row)});
                break;
            }
            case Opcode::anyUnit:
            case Opcode::backreference:
            case Opcode::match:
            case Opcode::lookEnd:
                // The way may end, or take anything, here: it has no more prefix.
                if (way.row.size() < 2 || rows.size() == mostPrefixes)
                    return std::nullopt;
                shortest = std::min(shortest, way.row.size());
                rows.push_back(std::move(way.row));
                break;
            default:  // consumes nothing
                work.push_back({way.at + 1, std::move(way.row)});
                break;
        }
    }
    if (rows.empty())
        return std::nullopt;
    return scan::LiteralSetScan(sets, rows, shortest);
}

scan::Ranges lineTerminators() {
    scan::Ranges set;
    set.count = 3;
    set.first = {u'\n', u'\r', 0x2028};
    set.last = {u'\n', u'\r', 0x2029};
    return set;
}

}  // namespace

struct StartFinder::Facts {
    Kind kind = Kind::everywhere;
    Checks checks;
    std::size_t minimumLength = 0;
    std::optional<UnitClass> first;
    std::optional<UnitClass> second;          // the unit after the first, when every match has two
    std::optional<scan::Ranges> firstRanges;  // when few enough to scan for
    // For unitSet: the scan for the first two or three units of every way, where it says more
    // than the first units do and the wide vectors run it.
    std::optional<scan::LiteralSetScan> prefixes;
    scan::Ranges terminators = lineTerminators();
    // The required literal, and the units its run before it may hold (none: any unit).
    std::vector<scan::Variants> literal;
    // A literal of one position: its units as ranges, and the scan for them, chosen here once
    // rather than by each search (the choice costs more than a scan of a short text).
    scan::Ranges literalUnits;
    scan::RangesScan literalUnitsScan = nullptr;
    std::optional<UnitClass> before;
    bool beforeEmpty = false;
    // The units just before and just after an occurrence of the literal that a match uses (none:
    // any, or no unit at all).
    std::optional<UnitClass> literalPrevious;
    std::optional<UnitClass> literalNext;
    // Those as ranges the scan tests, where few enough (the others are tested after it).
    bool literalBetweenRanges = false;
    std::optional<scan::Ranges> literalPreviousRanges;
    std::optional<scan::Ranges> literalNextRanges;
    // For checks.echoedStart: whether the backreference compares ignoring case, and `before` as
    // ranges, where a few.
    bool echoIgnoringCase = false;
    std::optional<scan::Ranges> echoRunRanges;
    // The units the unit before a match's start can be, and as ranges to scan for.
    std::optional<UnitClass> previous;
    std::optional<scan::Ranges> previousRanges;
};

// What one subject's searches found so far; forget() starts over for another subject.
struct StartFinder::Cursor {
    // Whether the scan tests the literal's neighbours: chosen after the first occurrences, by
    // how many of them the neighbours turn down (the answers are the same either way).
    bool scanBetween = false;
    std::size_t occurrences = 0;
    std::size_t turnedDown = 0;
    // For checks.echoedStart: the block of 64 units from maskBlock in the subject at maskText,
    // and which are outside the runs; the run last found, in the subject at echoText of
    // echoLength units, and the occurrence it ends at.
    const char16_t* maskText = nullptr;
    std::size_t maskLength = 0;
    std::size_t maskBlock = 0;
    std::uint64_t maskOutside = 0;
    const char16_t* echoText = nullptr;
    std::size_t echoLength = 0;
    std::size_t echoRunStart = 0;
    std::size_t echoAt = 0;
    // The literal's occurrence found last: the first one at or after `searchedFrom` in the
    // subject at `text` of `length` units (npos: none), and where its run of `before` units
    // begins (not below searchedFrom).
    const char16_t* text = nullptr;
    std::size_t length = 0;
    std::size_t searchedFrom = 0;
    std::size_t found = npos;
    std::size_t runStart = 0;
    // Where the latest question began: the searches of one subject ask from ever later
    // positions, so a question from no later than the one before starts over too.
    std::size_t askedFrom = npos;

    std::size_t findLiteral(const Facts& facts, std::size_t from);
    std::size_t literalCandidate(const Facts& facts, std::u16string_view subject, std::size_t from);
    std::size_t echoCandidate(const Facts& facts, std::u16string_view subject, std::size_t from);
    std::size_t next(const Facts& facts, std::u16string_view subject, std::size_t from);
};

// The first occurrence of the literal at or after `from` in `text` with units around it that a
// match allows, or `length` when there is none.
std::size_t StartFinder::Cursor::findLiteral(const Facts& facts, std::size_t from) {
    const auto& literal = facts.literal;
    const auto& literalPrevious = facts.literalPrevious;
    const auto& literalNext = facts.literalNext;
    const scan::RangesScan literalUnitsScan = facts.literalUnitsScan;
    const std::size_t size = literal.size();
    for (std::size_t at = from;; ++at) {
        at = scanBetween
                 ? scan::findLiteralBetween(
                       text, at, length, literal,
                       facts.literalPreviousRanges ? &*facts.literalPreviousRanges : nullptr,
                       facts.literalNextRanges ? &*facts.literalNextRanges : nullptr)
             : literalUnitsScan != nullptr ? literalUnitsScan(text, at, length, facts.literalUnits)
                                           : scan::findLiteral(text, at, length, literal);
        if (at == length)
            return length;
        ++occurrences;
        if ((literalPrevious && (at == 0 || !literalPrevious->contains(text[at - 1]))) ||
            (literalNext && (length - at <= size || !literalNext->contains(text[at + size])))) {
            // The scan that tests the neighbours too costs more a block: it pays where they
            // turn down most of the literal's occurrences.
            if (++turnedDown == occurrencesBeforeChoice && facts.literalBetweenRanges &&
                2 * turnedDown > occurrences)
                scanBetween = true;
            continue;
        }
        return at;
    }
}

// For checks.echoedStart: the first position at or after `from` in a run of `before` units
// that ends at an occurrence of the literal (or at the occurrence itself, for an empty group)
// whose unit the unit after the occurrence repeats. One pass over the runs, a unit at a time:
// where the literal is common, a scan for it and a walk back over each run cost more. The run
// found is kept while the questions stay inside it, so that turning down its positions one by
// one does not walk it again for each.
std::size_t StartFinder::Cursor::echoCandidate(const Facts& facts, std::u16string_view subject,
                                               std::size_t from) {
    const auto& literal = facts.literal;
    const auto& echoRunRanges = facts.echoRunRanges;
    const auto& before = facts.before;
    const auto& checks = facts.checks;
    const auto& first = facts.first;
    const char16_t* units = subject.data();
    const std::size_t size = subject.size();
    const std::size_t literalSize = literal.size();
    const auto occursAt = [&](std::size_t at) {
        if (size - at < literalSize)
            return false;
        for (std::size_t i = 0; i < literalSize; ++i)
            if (!literal[i].contains(units[at + i]))
                return false;
        return true;
    };
    for (std::size_t runStart = from;;) {
        std::size_t at = runStart;
        if (echoText == units && echoLength == size && echoRunStart <= at && at <= echoAt) {
            at = echoAt;
        } else {
            // The units outside the runs, from blocks of 64 marked at once where the runs' units
            // are a few ranges; a block's marks serve the questions that follow inside it.
            bool found = false;
            while (echoRunRanges && !found && (at & ~std::size_t{63}) + 64 <= size) {
                const std::size_t block = at & ~std::size_t{63};
                if (maskText != units || maskLength != size || maskBlock != block) {
                    maskOutside = scan::outsideRanges64(units + block, *echoRunRanges);
                    maskText = units;
                    maskLength = size;
                    maskBlock = block;
                }
                for (std::uint64_t outside = maskOutside >> (at - block); outside != 0;
                     outside &= outside - 1) {
                    const std::size_t end = at + static_cast<std::size_t>(__builtin_ctzll(outside));
                    if (occursAt(end)) {
                        at = end;
                        found = true;
                        break;
                    }
                    runStart = end + 1;
                }
                if (!found)
                    at = block + 64;
            }
            for (; !found && at < size; ++at) {
                if (before->contains(units[at]))
                    continue;
                if (occursAt(at))
                    break;
                runStart = at + 1;
            }
            if (at >= size)
                return npos;
            echoText = units;
            echoLength = size;
            echoRunStart = runStart;
            echoAt = at;
        }
        // A group of some units needs the backreference's first unit after the occurrence. The
        // word start check is made here too, where it turns down most of a run's positions.
        if (at + literalSize < size) {
            const char16_t echo = units[at + literalSize];
            for (std::size_t start = runStart; start < at; ++start) {
                if (checks.wordStart && start != 0 && isWordUnit(units[start - 1]))
                    continue;
                if (facts.echoIgnoringCase ? sameIgnoringCase(units[start], echo)
                                           : units[start] == echo)
                    return start;
            }
        }
        // An empty group: a match at the occurrence, where one may begin there.
        if (!checks.firstUnit || first->contains(units[at]))
            return at;
        runStart = at + 1;
    }
}

// The first position at or after `from` that the literal allows.
std::size_t StartFinder::Cursor::literalCandidate(const Facts& facts, std::u16string_view subject,
                                                  std::size_t from) {
    const auto& before = facts.before;
    const bool cached = text == subject.data() && length == subject.size() &&
                        searchedFrom <= from && (found == npos || from <= found);
    if (!cached) {
        text = subject.data();
        length = subject.size();
        searchedFrom = from;
        const std::size_t at = findLiteral(facts, from);
        found = at == length ? npos : at;
        runStart = found;
        if (found != npos && !facts.beforeEmpty) {
            if (!before) {
                runStart = from;
            } else {
                while (runStart > from && before->contains(text[runStart - 1]))
                    --runStart;
            }
        }
    }
    if (found == npos)
        return npos;
    return std::max(from, runStart);
}

std::size_t StartFinder::Cursor::next(const Facts& facts, std::u16string_view subject,
                                      std::size_t from) {
    const Kind kind = facts.kind;
    const Checks checks = facts.checks;
    const std::size_t minimumLength = facts.minimumLength;
    const auto& first = facts.first;
    const auto& firstRanges = facts.firstRanges;
    const std::size_t size = subject.size();
    const char16_t* units = subject.data();
    if (askedFrom == npos || from <= askedFrom) {
        text = nullptr;
        echoText = nullptr;
        maskText = nullptr;
    }
    askedFrom = from;
    if (from > size || minimumLength > size)
        return npos;
    const std::size_t last = size - minimumLength;
    const bool literalFirst = kind == Kind::literal || kind == Kind::requiredLiteral;
    for (std::size_t at = from;; ++at) {
        if (at > last)
            return npos;
        switch (kind) {
            case Kind::everywhere:
                break;
            case Kind::inputStart:
                if (at != 0)
                    return npos;
                break;
            case Kind::literal:
            case Kind::requiredLiteral:
                at = checks.echoedStart ? echoCandidate(facts, subject, at)
                                        : literalCandidate(facts, subject, at);
                break;
            case Kind::unitSet:
                if (facts.prefixes) {
                    at = facts.prefixes->next(units, at, size);
                    if (at == size)
                        return npos;
                    break;
                }
                // The next start is often a few units on: those are tested by the class first.
                for (const std::size_t near = std::min(size, at + nearUnits);
                     at < near && !first->contains(units[at]);)
                    ++at;
                if (at < size && !first->contains(units[at]) && firstRanges)
                    at = scan::findInRanges(units, at, size, *firstRanges);
                while (!firstRanges && at < size && !first->contains(units[at]))
                    ++at;
                if (at == size)
                    return npos;
                break;
            case Kind::lineStarts:
                if (at != 0 && !isLineTerminator(units[at - 1])) {
                    at = scan::findInRanges(units, at, size, facts.terminators);
                    if (at == size)
                        return npos;
                    ++at;
                }
                break;
            case Kind::afterUnitSet: {
                // The unit before `at` may lie before `from`: the subject is whole.
                const std::size_t previousAt =
                    scan::findInRanges(units, at == 0 ? 0 : at - 1, size, *facts.previousRanges);
                if (previousAt == size)
                    return npos;
                at = previousAt + 1;
                break;
            }
        }
        if (at > last)  // npos too
            return npos;
        if (checks.lineStart && kind != Kind::lineStarts && at != 0 &&
            !isLineTerminator(units[at - 1]))
            continue;
        if (checks.wordStart && at != 0 && isWordUnit(units[at - 1]))
            continue;
        if (checks.firstUnit && (at == size || !first->contains(units[at])))
            continue;
        if (checks.secondUnit && (size - at < 2 || !facts.second->contains(units[at + 1])))
            continue;
        if (checks.previousUnit && (at == 0 || !facts.previous->contains(units[at - 1])))
            continue;
        if (!facts.literal.empty() && !literalFirst && literalCandidate(facts, subject, at) == npos)
            return npos;
        return at;
    }
}

StartFinder::StartFinder(const Program& program) : StartFinder(learn(program)) {}

StartFinder::StartFinder(std::shared_ptr<const Facts> facts)
    : facts_(std::move(facts)), cursor_(std::make_unique<Cursor>()) {}

std::shared_ptr<const StartFinder::Facts> StartFinder::learn(const Program& program) {
    auto learnt = std::make_shared<Facts>();
    Facts& facts = *learnt;
    facts.minimumLength = program.minimumLength;
    const auto& code = program.instructions;
    if (code.empty())
        return learnt;
    const std::uint32_t firstPc = firstRealInstruction(code);
    if (firstPc < code.size() && code[firstPc].opcode == Opcode::inputStart) {
        facts.kind = Kind::inputStart;
        return learnt;
    }
    ProgramView view(program);
    std::vector<std::uint32_t> consumers;
    const std::optional<CodeUnitSet> first = findNextUnits(view, {0}, &consumers);
    const bool firstKnown = first && !first->full();
    // What the unit after the first can be: every consuming instruction goes on at its next.
    std::optional<CodeUnitSet> second;
    if (first) {
        for (std::uint32_t& at : consumers)
            ++at;
        second = findNextUnits(view, consumers);
    }
    facts.checks.lineStart = firstPc < code.size() && code[firstPc].opcode == Opcode::lineStart;
    if (firstPc < code.size() && code[firstPc].opcode == Opcode::wordBoundary && first) {
        // A match that begins at a word boundary with a word unit begins a word.
        bool onlyWordUnits = !first->empty();
        for (const auto& range : first->ranges())
            for (std::uint32_t unit = range.first; onlyWordUnits && unit <= range.last; ++unit)
                onlyWordUnits = unit < 128 && isWordUnit(static_cast<char16_t>(unit));
        facts.checks.wordStart = onlyWordUnits;
    }
    if (firstKnown)
        facts.first.emplace(*first);

    if (std::optional<RequiredLiteral> literal = findRequiredLiteral(view)) {
        const bool echo = echoesLeadingGroup(view, *literal, facts.echoIgnoringCase);
        if (const auto ranges = asRanges(literal->before);
            echo && ranges && ranges->count <= scan::Ranges::wideCapacity)
            facts.echoRunRanges = *ranges;
        const auto after = static_cast<std::uint32_t>(literal->at + literal->units.size());
        const auto next = findNextUnits(view, {after});
        if (next && !next->full()) {
            facts.literalNext.emplace(*next);
            facts.literalNextRanges = asRanges(*next);
        }
        const auto previous = unitsJustBefore(view, literal->at);
        if (previous && !previous->full()) {
            facts.literalPrevious.emplace(*previous);
            facts.literalPreviousRanges = asRanges(*previous);
        }
        // A literal alone is scanned for faster where its neighbours have no ranges to test.
        facts.literalBetweenRanges =
            facts.literalPreviousRanges.has_value() || facts.literalNextRanges.has_value();
        facts.literal = std::move(literal->units);
        if (facts.literal.size() == 1) {
            const scan::Variants& units = facts.literal.front();
            scan::Ranges& ranges = facts.literalUnits;
            for (; ranges.count < units.count; ++ranges.count)
                ranges.first[ranges.count] = ranges.last[ranges.count] = units.units[ranges.count];
            facts.literalUnitsScan = scan::scanFor(ranges);
        }
        facts.beforeEmpty = literal->before.empty();
        if (!literal->before.full())
            facts.before.emplace(literal->before);
        if (facts.beforeEmpty)
            facts.kind = Kind::literal;
        else if (facts.before)
            facts.kind = Kind::requiredLiteral;
        facts.checks.echoedStart = echo && facts.kind == Kind::requiredLiteral;
    }
    const std::optional<CodeUnitSet> previous = unitsBeforeStart(view);
    if (previous && !previous->full()) {
        facts.previous.emplace(*previous);
        facts.checks.previousUnit = true;
    }
    if (facts.kind == Kind::everywhere) {
        if (facts.checks.lineStart)
            facts.kind = Kind::lineStarts;
        else if (firstKnown && !acceptsMostUnits(*first)) {
            facts.kind = Kind::unitSet;
            facts.firstRanges = asRanges(*first);
        }
    }
    // The unit before the start is worth scanning for where it is rarer than the first.
    if ((facts.kind == Kind::everywhere || facts.kind == Kind::unitSet) && previous &&
        !acceptsMostUnits(*previous) &&
        (facts.kind == Kind::everywhere || printableUnits(*previous) < printableUnits(*first))) {
        if (auto ranges = asRanges(*previous)) {
            facts.kind = Kind::afterUnitSet;
            facts.previousRanges = ranges;
            facts.firstRanges.reset();
            facts.checks.previousUnit = false;
        }
    }
    facts.checks.firstUnit = firstKnown && facts.kind != Kind::unitSet;
    if (facts.kind == Kind::unitSet && scan::wideAvailable())
        facts.prefixes = prefixScan(view);
    // Worth a look where the first unit says little: a literal of two units or more says more.
    if (second && !acceptsMostUnits(*second) &&
        !(facts.kind == Kind::literal && facts.literal.size() >= 2)) {
        facts.checks.secondUnit = true;
        facts.second.emplace(*second);
    }
    return learnt;
}

StartFinder::~StartFinder() = default;
StartFinder::StartFinder(StartFinder&&) noexcept = default;
StartFinder& StartFinder::operator=(StartFinder&&) noexcept = default;

std::size_t StartFinder::nextCandidate(std::u16string_view subject, std::size_t from) {
    return cursor_->next(*facts_, subject, from);
}

void StartFinder::forget() noexcept {
    // What the next question reads before it writes: the rest is written first.
    Cursor& cursor = *cursor_;
    cursor.scanBetween = false;
    cursor.occurrences = 0;
    cursor.turnedDown = 0;
    cursor.maskText = nullptr;
    cursor.echoText = nullptr;
    cursor.text = nullptr;
    cursor.askedFrom = npos;
}

StartFinder::Kind StartFinder::kind() const noexcept {
    return facts_->kind;
}

StartFinder::Checks StartFinder::checks() const noexcept {
    return facts_->checks;
}

bool StartFinder::scansPrefixes() const noexcept {
    return facts_->prefixes.has_value();
}

}  // namespace regexp::engine
