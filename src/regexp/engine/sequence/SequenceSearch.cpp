/*
 * Turns a compiled program into a flat sequence of elements and then matches it with direct loops
 * over the subject. recognize() walks the instructions once, filling head_ up to the single repeat
 * and tail_ after it, and where wide scans run it also derives literals and ranges from those
 * elements. nextCandidate() uses the derived data to jump to a plausible start, and matchFrom()
 * then checks the head, the repeat and the tail in that order, without backing up. Patterns that
 * are one repeat of a class can go through nextRun() instead. The search holds no state of a
 * subject: positions, step counts and run marks belong to the caller.
 */
#include "regexp/engine/sequence/SequenceSearch.h"

#include <algorithm>

#include "regexp/engine/program/Assertions.h"

namespace regexp::engine {
namespace {

using Element = SequenceSearch::Element;

// Longer literals are scanned for by their first units only: matchAt checks the rest.
constexpr std::size_t longestLiteral = 32;

// How many units of a repeat's run are tested one by one before the run's end is scanned for.
constexpr std::size_t nearUnits = 8;

// Backward instructions are refused because the loops that run these elements move through the
// subject from left to right only.
bool consumes(const Instruction& instruction) noexcept {
    return !instruction.backward && consumesOneUnit(instruction);
}

// Whether two classes share a unit.
bool overlap(const UnitClass& left, const UnitClass& right) noexcept {
    // The low 256 units are compared through contains(); the ranges walked below cover the units
    // above them.
    for (std::uint32_t unit = 0; unit < 256; ++unit)
        if (left.contains(static_cast<char16_t>(unit)) &&
            right.contains(static_cast<char16_t>(unit)))
            return true;
    const auto& leftRanges = left.highRanges();
    const auto& rightRanges = right.highRanges();
    std::size_t i = 0;
    std::size_t j = 0;
    // A merge walk over two ordered lists: the range that ends before the other begins can meet
    // nothing later in that list, so it is dropped. With 0x400-0x40F on the left and 0x300-0x3FF,
    // 0x405-0x500 on the right, the first right range is passed and the second overlaps.
    while (i < leftRanges.size() && j < rightRanges.size()) {
        if (leftRanges[i].last < rightRanges[j].first)
            ++i;
        else if (rightRanges[j].last < leftRanges[i].first)
            ++j;
        else
            return true;
    }
    return false;
}

// The ranges of units `element` (a consuming one) takes, in order.
std::vector<dialect::CodeUnitSet::Range> rangesOf(const Element& element) {
    std::vector<dialect::CodeUnitSet::Range> ranges;
    if (element.opcode == Opcode::unit) {
        ranges.push_back({element.unit, element.unit});
    } else if (element.opcode == Opcode::unitClass) {
        for (std::uint32_t unit = 0; unit < 256; ++unit) {
            if (!element.unitClass->contains(static_cast<char16_t>(unit)))
                continue;
            if (!ranges.empty() && ranges.back().last + 1 == unit)
                ranges.back().last = unit;
            else
                ranges.push_back({unit, unit});
        }
        for (const auto& range : element.unitClass->highRanges()) {
            // Joins a low range ending at 255 to a high one beginning at 256, so 250-255 and
            // 256-300 become 250-300. Left apart, they would use up two places of the small fixed
            // range arrays.
            if (!ranges.empty() && ranges.back().last + 1 == range.first)
                ranges.back().last = range.last;
            else
                ranges.push_back(range);
        }
    } else {
        ranges.push_back({0, 0xFFFF});
    }
    return ranges;
}

// The units of `element` (a consuming one), when they are a few.
std::optional<scan::Variants> variantsOf(const Element& element) {
    scan::Variants variants;
    for (const auto& range : rangesOf(element)) {
        // The difference is one less than the range's size, so >= means it does not fit: with one
        // place left, a single unit (0 >= 1) passes and two units (1 >= 1) are refused. The count
        // never exceeds the capacity, so the subtraction cannot wrap.
        if (range.last - range.first >= scan::Variants::capacity - variants.count)
            return std::nullopt;
        for (std::uint32_t unit = range.first; unit <= range.last; ++unit)
            variants.units[variants.count++] = static_cast<char16_t>(unit);
    }
    // A class that takes nothing gives no variants, so a literal never holds a part that nothing
    // can match.
    if (variants.count == 0)
        return std::nullopt;
    return variants;
}

// The units `element` (a consuming one) does not take, when they are a few ranges.
std::optional<scan::Ranges> complementOf(const Element& element) {
    scan::Ranges complement;
    std::uint32_t next = 0;  // the first unit not yet covered
    const auto add = [&](std::uint32_t first, std::uint32_t last) {
        if (complement.count == scan::Ranges::wideCapacity)
            return false;
        complement.first[complement.count] = static_cast<char16_t>(first);
        complement.last[complement.count] = static_cast<char16_t>(last);
        ++complement.count;
        return true;
    };
    for (const auto& range : rangesOf(element)) {
        // Each gap before a range becomes a range of the complement. For the digits 0x30-0x39 this
        // adds 0-0x2F, and the step after the loop adds 0x3A-0xFFFF. As range.first is above next
        // here, range.first - 1 cannot wrap.
        if (range.first > next && !add(next, range.first - 1))
            return std::nullopt;
        // Kept in 32 bits: after a range ending at 0xFFFF this is 0x10000, which tells the test
        // after the loop that nothing remains. In 16 bits it would wrap to 0 and add the whole
        // range.
        next = range.last + 1;
    }
    if (next <= 0xFFFF && !add(next, 0xFFFF))
        return std::nullopt;
    if (complement.count == 0)
        return std::nullopt;  // the run goes on to the subject's end
    return complement;
}

// `ranges` (in order) and `more` together, when they are a few ranges.
std::optional<scan::Ranges> unionOf(std::vector<dialect::CodeUnitSet::Range> ranges,
                                    const std::optional<scan::Ranges>& more) {
    // A missing operand means a set that could not be expressed, so the union is missing too.
    // Callers that only want a conversion pass an empty Ranges instead.
    if (!more)
        return std::nullopt;
    for (std::size_t i = 0; i < more->count; ++i)
        ranges.push_back({more->first[i], more->last[i]});
    // The merge below compares each range with the last merged one alone, which is enough only in
    // ascending order.
    std::sort(ranges.begin(), ranges.end());
    scan::Ranges merged;
    for (const auto& range : ranges) {
        // The + 1 also joins neighbours: 0x30-0x39 followed by 0x3A-0xFFFF becomes 0x30-0xFFFF. A
        // range lying inside the last one must not shorten it, hence the inner test.
        if (merged.count > 0 && range.first <= std::uint32_t{merged.last[merged.count - 1]} + 1) {
            if (range.last > merged.last[merged.count - 1])
                merged.last[merged.count - 1] = static_cast<char16_t>(range.last);
            continue;
        }
        if (merged.count == scan::Ranges::wideCapacity)
            return std::nullopt;
        merged.first[merged.count] = static_cast<char16_t>(range.first);
        merged.last[merged.count] = static_cast<char16_t>(range.last);
        ++merged.count;
    }
    return merged;
}

}  // namespace

template <bool Taken>
std::size_t SequenceSearch::skipWhile(const Element& element, const char16_t* units, std::size_t at,
                                      std::size_t end) noexcept {
    // The kind of element is settled once, so each loop repeats a single test per unit.
    switch (element.opcode) {
        case Opcode::unit:
            while (at < end && (units[at] == element.unit) == Taken)
                ++at;
            return at;
        case Opcode::unitClass: {
            const UnitClass& unitClass = *element.unitClass;
            while (at < end && unitClass.contains(units[at]) == Taken)
                ++at;
            return at;
        }
        default:  // anyUnit
            return Taken ? end : at;
    }
}

// Reads the instructions in order and gives up at the first one that does not fit. For `^ab*c`,
// the line start and `a` go to head_, `b` becomes a greedy repeat with minimum 0, and `c` goes to
// tail_; it is accepted since `b` cannot take `c`. `a*ab` is refused, because the run would
// swallow the `a` that must follow.
std::optional<SequenceSearch> SequenceSearch::recognize(const Program& program) {
    if (program.groupCount != 0 || program.hasBackreferences || program.hasLookaround)
        return std::nullopt;
    const auto& code = program.instructions;
    // A class element points into program.classes, so that vector must neither move nor go away
    // while the sequence is in use.
    const auto elementOf = [&](const Instruction& instruction) {
        Element element{instruction.opcode};
        if (instruction.opcode == Opcode::unit)
            element.unit = static_cast<char16_t>(instruction.a);
        else if (instruction.opcode == Opcode::unitClass)
            element.unitClass = &program.classes[instruction.a];
        return element;
    };
    SequenceSearch sequence;
    std::uint32_t pc = 0;
    while (true) {
        if (pc >= code.size())
            return std::nullopt;
        const Instruction& instruction = code[pc];
        std::vector<Element>& row = sequence.repeat_ ? sequence.tail_ : sequence.head_;
        if (instruction.opcode == Opcode::match)
            break;
        if (instruction.opcode == Opcode::save) {  // the whole match's start and end
            ++pc;
            continue;
        }
        if (instruction.backward)
            return std::nullopt;
        if (isPositionAssertion(instruction.opcode)) {
            row.push_back(elementOf(instruction));
            ++pc;
            continue;
        }
        // A star: a split that enters one consuming instruction, which jumps back to it.
        if (instruction.opcode == Opcode::split && pc + 2 < code.size() && consumes(code[pc + 1]) &&
            code[pc + 2].opcode == Opcode::jump && code[pc + 2].a == pc &&
            ((instruction.a == pc + 1 && instruction.b == pc + 3) ||
             (instruction.a == pc + 3 && instruction.b == pc + 1))) {
            if (sequence.repeat_)
                return std::nullopt;
            // The split's first target is the way preferred: at pc 4, targets 5 and 7 enter the
            // body first (greedy), while 7 and 5 leave first (lazy). The split, the body and the
            // jump are then passed together.
            sequence.repeat_ = Repeat{elementOf(code[pc + 1]), 0, instruction.a == pc + 3};
            pc += 3;
            continue;
        }
        if (!consumes(instruction))
            return std::nullopt;
        // A plus: one consuming instruction and a split that goes back to it. (A split that
        // does not go back begins the next part.)
        const Instruction* split =
            pc + 1 < code.size() && code[pc + 1].opcode == Opcode::split ? &code[pc + 1] : nullptr;
        // At pc 4 the body is followed by a split at 5: targets 4 and 6 go round again first, 6
        // and 4 leave first. The body has run once before the split is reached, hence the minimum
        // of 1.
        const bool greedy = split != nullptr && split->a == pc && split->b == pc + 2;
        const bool lazy = split != nullptr && split->a == pc + 2 && split->b == pc;
        if (greedy || lazy) {
            if (sequence.repeat_)
                return std::nullopt;
            sequence.repeat_ = Repeat{elementOf(instruction), 1, lazy};
            pc += 2;
            continue;
        }
        row.push_back(elementOf(instruction));
        ++pc;
    }
    // A greedy repeat keeps every unit it can take only where giving one back could not help
    // the rest: nothing follows it, or the next unit is one it cannot take.
    if (sequence.repeat_ && !sequence.repeat_->lazy && !sequence.tail_.empty()) {
        const Element& body = sequence.repeat_->body;
        const Element& next = sequence.tail_.front();
        // An assertion might hold at an earlier place inside the run, and a part taking any unit
        // always shares one with its neighbour, so both could require giving units back.
        if (isPositionAssertion(next.opcode) || body.opcode == Opcode::anyUnit ||
            next.opcode == Opcode::anyUnit)
            return std::nullopt;
        bool shared = false;
        // Only unit and unitClass remain here. A single unit on either side needs one membership
        // test; the last branch has classes on both sides, so both pointers are set.
        if (body.opcode == Opcode::unit)
            shared = next.takesUnit(body.unit);
        else if (next.opcode == Opcode::unit)
            shared = body.takesUnit(next.unit);
        else
            shared = overlap(*body.unitClass, *next.unitClass);
        if (shared)
            return std::nullopt;
    }
    // Everything derived below only speeds up the search. Without wide scans it stays empty,
    // findsCandidates() answers false, and matchFrom() goes on a unit at a time.
    if (scan::wideAvailable()) {
        std::size_t first = 0;
        while (first < sequence.head_.size() && isPositionAssertion(sequence.head_[first].opcode))
            ++first;
        sequence.literalFirst_ = first;
        for (std::size_t i = first; i < sequence.head_.size() && i - first < longestLiteral; ++i) {
            // An assertion among the consuming parts ends the literal as well: rangesOf() gives it
            // the full range, too many units for variants. The literal is thus a row of adjacent
            // elements taking one unit each, which lets matchAtCandidate() advance the element
            // index and the position by the same amount.
            const std::optional<scan::Variants> variants = variantsOf(sequence.head_[i]);
            if (!variants)
                break;
            sequence.literal_.push_back(*variants);
        }
        // `^a` is searched by line starts, while `^ab` is searched by its two-unit literal and has
        // its line start checked at each candidate.
        if (!sequence.head_.empty() && sequence.head_.front().opcode == Opcode::lineStart &&
            sequence.literal_.size() < 2) {
            sequence.literal_.clear();
            sequence.fromLineStarts_ = true;
        }
        if (sequence.literal_.empty() && !sequence.fromLineStarts_) {
            // The first consuming part, where every match has one: a match begins at a unit it
            // takes (the assertions before it consume nothing).
            const Element* firstPart = nullptr;
            // When head_ holds nothing but assertions, the repeat's body begins the match,
            // provided it must run at least once. With minimum 0 a match could begin with the tail
            // or be empty, so no first unit is certain.
            if (first < sequence.head_.size())
                firstPart = &sequence.head_[first];
            else if (sequence.repeat_ && sequence.repeat_->minimum > 0)
                firstPart = &sequence.repeat_->body;
            if (firstPart != nullptr && firstPart->opcode != Opcode::anyUnit) {
                sequence.firstUnits_ = *firstPart;
                sequence.firstRanges_ =
                    unionOf(rangesOf(*firstPart), scan::Ranges{});  // none: too many
            }
        }
        if (sequence.repeat_ && !sequence.repeat_->lazy)
            sequence.runEnds_ = complementOf(sequence.repeat_->body);
        if (sequence.repeat_ && !sequence.repeat_->lazy && sequence.repeat_->minimum > 0 &&
            sequence.head_.empty() && sequence.tail_.empty() &&
            sequence.repeat_->body.opcode != Opcode::anyUnit)
            sequence.runUnits_ = unionOf(rangesOf(sequence.repeat_->body), scan::Ranges{});
        // An assertion at the front of the tail could hold between any two units, so no set of
        // units would mark the stops. For `<[^>]*?>` the tail's first unit and the units the body
        // refuses are both just `>`, giving one range. A body that takes every unit has no
        // complement, and the stops stay empty.
        if (sequence.repeat_ && sequence.repeat_->lazy && !sequence.tail_.empty() &&
            !isPositionAssertion(sequence.tail_.front().opcode))
            sequence.lazyStops_ =
                unionOf(rangesOf(sequence.tail_.front()), complementOf(sequence.repeat_->body));
    }
    return sequence;
}

std::size_t SequenceSearch::nextCandidate(std::u16string_view subject,
                                          std::size_t from) const noexcept {
    const std::size_t size = subject.size();
    // A start equal to the size is still allowed, since a line may begin at the very end of the
    // subject.
    if (from > size)
        return npos;
    if (firstUnits_) {
        // The next start is often a few units on: those are tested one by one first.
        const char16_t* units = subject.data();
        std::size_t at =
            skipWhile<false>(*firstUnits_, units, from, std::min(size, from + nearUnits));
        // The probe stops either on a unit that fits or at the end of its window; testing the unit
        // again tells the two apart, and the longer scan resumes from there.
        if (at < size && !firstUnits_->takesUnit(units[at])) {
            at = firstRanges_ ? scan::findInRanges(units, at, size, *firstRanges_)
                              : skipWhile<false>(*firstUnits_, units, at, size);
        }
        return at == size ? npos : at;
    }
    if (!fromLineStarts_) {
        const std::size_t at = scan::findLiteral(subject.data(), from, size, literal_);
        return at == size ? npos : at;
    }
    // Testing the unit before `from` first matters: the scan below looks only from `from` on and
    // would miss a line that begins exactly there.
    if (from == 0 || isLineTerminator(subject[from - 1]))
        return from;
    scan::Ranges terminators;
    // Only the first three ranges count; the fourth entry is filler.
    terminators.count = 3;
    terminators.first = {u'\n', u'\r', 0x2028, 0};
    terminators.last = {u'\n', u'\r', 0x2029, 0};
    const std::size_t at = scan::findInRanges(subject.data(), from, size, terminators);
    // The line starts just after its terminator: in "ab\ncd" from 1, the scan stops at 2 and the
    // answer is 3. A terminator in last place gives the size itself, the start of an empty last
    // line.
    return at == size ? npos : at + 1;
}

bool SequenceSearch::elementHolds(const Element& element, std::u16string_view subject,
                                  std::size_t& position) noexcept {
    if (isPositionAssertion(element.opcode))
        return assertionHolds(element.opcode, subject, position);
    // The end test must come first, as it guards the read of the subject. On failure the position
    // stays where it was.
    if (position == subject.size() || !element.takesUnit(subject[position]))
        return false;
    ++position;
    return true;
}

bool SequenceSearch::rowHolds(const Element* begin, const Element* end, std::u16string_view subject,
                              std::size_t& position, std::uint64_t& steps) noexcept {
    // Steps include the element that fails. A failed row leaves the position past the units it had
    // already taken, so callers pass a copy they can discard.
    for (const Element* element = begin; element != end; ++element) {
        ++steps;
        if (!elementHolds(*element, subject, position))
            return false;
    }
    return true;
}

std::size_t SequenceSearch::matchFrom(std::u16string_view subject, std::size_t element,
                                      std::size_t position, std::uint64_t& steps) const noexcept {
    // `element` may equal the size of head_, when the literal was the whole head; the row is then
    // empty and holds at once.
    if (!rowHolds(head_.data() + element, head_.data() + head_.size(), subject, position, steps))
        return npos;
    if (!repeat_)
        return position;
    const Element& body = repeat_->body;
    const std::size_t size = subject.size();
    if (!repeat_->lazy) {
        const std::size_t runStart = position;
        if (runEnds_) {
            // Most runs are short: their units are tested by the class before any scan.
            const std::size_t near = std::min(size, position + nearUnits);
            position = skipWhile<true>(body, subject.data(), position, near);
            // Reaching the window's end means the run may go on, so the scan continues from there.
            // A run of 20 units from position 5 is probed up to 13, then scanned to its end at 25.
            if (position == near)
                position = scan::findInRanges(subject.data(), position, size, *runEnds_);
        } else {
            position = skipWhile<true>(body, subject.data(), position, size);
        }
        steps += position - runStart;
        if (position - runStart < repeat_->minimum)
            return npos;
        // One attempt is enough: recognize() accepted this greedy repeat only with an empty tail
        // or one whose first unit the body cannot take, so a shorter run could not succeed.
        return rowHolds(tail_.data(), tail_.data() + tail_.size(), subject, position, steps)
                   ? position
                   : npos;
    }
    // Lazy: the fewest units the rest of the pattern allows.
    for (std::size_t count = 0;; ++count) {
        // The tail is not tried until the body has taken its minimum. For `<[^>]*?>` on "<abc>",
        // the head leaves position 1, the stop is found at 4, and the tail takes `>` and ends the
        // match at 5.
        if (count >= repeat_->minimum) {
            if (lazyStops_) {
                // Before the next stop the body takes every unit and the rest cannot begin.
                const std::size_t stop =
                    scan::findInRanges(subject.data(), position, size, *lazyStops_);
                steps += stop - position;
                // The count moves with the position, so it remains the number of units the body
                // has taken.
                count += stop - position;
                position = stop;
            }
            // The tail works on a copy, because after a failure the body must go on from the unit
            // where the tail began.
            std::size_t end = position;
            if (rowHolds(tail_.data(), tail_.data() + tail_.size(), subject, end, steps))
                return end;
        }
        ++steps;
        // The tail failed here or the minimum is not reached, so the body has to take one more
        // unit; if it cannot, no longer run exists either.
        if (position == size || !body.takesUnit(subject[position]))
            return npos;
        ++position;
    }
}

// Finds the first marked unit, then the first unmarked one after it. In "12ab345" from 2, the run
// starts at 4 and ends at 7, adding 4 steps. A `from` inside a run begins a match there, and `end`
// has meaning only when the result is not npos.
std::size_t SequenceSearch::nextRun(std::u16string_view subject, std::size_t from, std::size_t& end,
                                    std::uint64_t& steps, scan::RunMarks& marks) const noexcept {
    const char16_t* units = subject.data();
    const std::size_t size = subject.size();
    for (std::size_t at = from; at < size;) {
        const std::size_t start = marks.next<true>(units, size, at);
        if (start == size)
            break;
        // The unit at start is known to belong to the run, so the search for its end begins one
        // later; end is therefore above start, and the loop always advances.
        end = marks.next<false>(units, size, start + 1);
        steps += end - start + 1;
        if (end - start >= repeat_->minimum)
            return start;
        at = end;
    }
    return npos;
}

}  // namespace regexp::engine
