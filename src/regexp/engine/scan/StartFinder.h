// Where in a subject a match of a program can begin: both executors ask it for the next
// position worth an attempt instead of trying every one. It learns once, from the program, what
// every match guarantees (anchored at the input's start, a literal it begins with or must
// contain and the units around that literal, its first two units, a line or word start, a unit
// a lookbehind needs before it, or the unit a backreference after the literal repeats) and
// scans for that, several units at a time. It never passes over a position where a match begins.
// What it learns (Facts) is immutable and shared: a pattern's strategy learns it once and every
// finder made from it shares it; each finder keeps only its cursor over one subject.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "regexp/engine/program/Program.h"

namespace regexp::engine {

class StartFinder {
  public:
    // How the candidates are found; the checks of `Checks` narrow them further.
    enum class Kind : std::uint8_t {
        everywhere,  // every position (the pattern guarantees nothing scannable)
        inputStart,  // position 0 only
        literal,     // at an occurrence of a literal every match begins with
        // At or before an occurrence of a literal every match contains, within the run of units
        // that the part of the pattern before it can consume
        requiredLiteral,
        unitSet,     // where the unit is one a match can begin with
        lineStarts,  // at the input's start and after each line terminator
        // Just after a unit that a match can follow (a lookbehind at the pattern's start needs it)
        afterUnitSet,
    };
    struct Checks {
        bool lineStart = false;     // the position is at a line start
        bool wordStart = false;     // the unit before the position is no word unit
        bool firstUnit = false;     // the unit at the position is one a match can begin with
        bool secondUnit = false;    // and the unit after it one a match can go on with
        bool previousUnit = false;  // the unit before the position is one a match can follow
        // A match begins with a group that the required literal and then a backreference to it
        // follow at once: the unit at the position is the one just after the literal.
        bool echoedStart = false;
    };

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // What a finder knows of a program; immutable, shared by every finder made from it.
    struct Facts;
    [[nodiscard]] static std::shared_ptr<const Facts> learn(const Program& program);

    explicit StartFinder(const Program& program);
    explicit StartFinder(std::shared_ptr<const Facts> facts);
    ~StartFinder();
    StartFinder(StartFinder&&) noexcept;
    StartFinder& operator=(StartFinder&&) noexcept;

    // The first position at or after `from` where a match may begin, or npos when none can
    // (also when `from` is beyond the subject). The required literal's last occurrence is kept
    // while the questions come from ever later positions of one subject (known by its address
    // and length), as an operation's searches ask, so that they do not scan the same text
    // again; a question from no later a position than the one before starts afresh.
    [[nodiscard]] std::size_t nextCandidate(std::u16string_view subject, std::size_t from);
    // Forgets what it found: the next question is about a subject of its own. Called when an
    // operation begins, since a new text may lie at the old one's address.
    void forget() noexcept;

    [[nodiscard]] Kind kind() const noexcept;
    [[nodiscard]] Checks checks() const noexcept;
    // For unitSet: whether the candidates come from a scan for the first two or three units of
    // every way a match can begin with (a choice among a few literals, say), which passes over
    // far more than a scan for the first unit.
    [[nodiscard]] bool scansPrefixes() const noexcept;

    [[nodiscard]] const std::shared_ptr<const Facts>& facts() const noexcept { return facts_; }

  private:
    struct Cursor;
    std::shared_ptr<const Facts> facts_;
    std::unique_ptr<Cursor> cursor_;
};

}  // namespace regexp::engine
