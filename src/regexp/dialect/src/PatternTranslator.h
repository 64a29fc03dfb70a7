// One translation of one source pattern into PCRE2 syntax: a single left-to-right pass with an
// explicit stack of open groups, so that no nesting depth can exhaust the call stack.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "regexp/dialect/CodeUnitSet.h"
#include "GroupInventory.h"
#include "regexp/dialect/Translator.h"

namespace regexp::dialect {

class PatternTranslator {
  public:
    PatternTranslator(std::u16string_view pattern, bool ignoreCase, bool multiline);

    std::variant<Translation, SyntaxError> translate();

  private:
    // Length in code units of what an atom or group matches, or variableLength; only
    // lookbehinds need it, since PCRE2 takes only fixed-length ones.
    using MatchLength = std::uint64_t;
    static constexpr MatchLength variableLength = UINT64_MAX;
    static constexpr MatchLength noAlternativeYet = UINT64_MAX - 1;

    enum class GroupKind { capturing, nonCapturing, lookahead, lookbehind };

    struct OpenGroup {
        GroupKind kind;
        std::size_t sourcePosition;   // the '('
        MatchLength enclosingLength;  // the enclosing alternative's length before the group
        MatchLength groupLength;      // common length of its finished alternatives
        std::size_t outputStart;      // where its text begins in the output
        int capturesBefore;           // capturing groups opened before it
        bool atHeadWhenOpened;        // see atMatchHead
    };

    // The atom a following quantifier would repeat, and what was true just before it, so that
    // a quantifier that never repeats it can take it back.
    struct RepeatableAtom {
        MatchLength length;
        bool isLookahead;  // repeated by rules of its own
        std::size_t outputStart;
        MatchLength alternativeLengthBefore;
        int capturesBefore;
        bool atHeadBefore;
    };

    struct Quantifier {
        std::uint64_t minimum;
        std::optional<std::uint64_t> maximum;  // none: unbounded
        bool lazy;
        std::size_t end;
    };

    struct ClassAtom {
        CodeUnitSet units;
        bool isClassEscape;  // \d \D \s \S \w \W: never an end of a range
    };

    bool translateTerm();
    bool openGroup();
    bool closeGroup();
    bool endAlternative();
    bool translateEscape();
    bool translateBackreference(std::size_t escapePosition);
    bool translateNamedReference(std::size_t escapePosition);
    bool translateClass();
    bool readClassAtom(ClassAtom& atom);
    bool readCharacterEscape(bool inClass, char16_t& unit);
    char16_t readLegacyOctal();
    std::optional<Quantifier> readQuantifier(std::size_t start) const;
    bool applyQuantifier(const Quantifier& quantifier);
    void emitNeverMatched(const RepeatableAtom& atom);
    void appendQuantifier(const Quantifier& quantifier);

    void emitLiteral(char16_t unit);
    void emitSet(const CodeUnitSet& set, bool negated);
    void emitAssertion(std::u16string_view text);
    void emitBackreference(int group);
    void addLength(MatchLength length);
    bool fail(std::u16string_view message, std::size_t at);

    std::u16string_view pattern;
    bool ignoreCase;
    bool multiline;
    GroupInventory inventory;

    std::size_t position = 0;
    std::u16string output;
    std::vector<OpenGroup> openGroups;
    std::optional<RepeatableAtom> repeatable;
    MatchLength alternativeLength = 0;
    // Whether PCRE2, looking for a lookahead at the head of the match, may still be looking
    // here: on some path from the start of the pattern there are only group openings and
    // assertions. Literals, sets, backreferences, optional items and whole groups end its
    // search.
    bool atMatchHead = true;
    bool lookaheadAtHead = false;
    int capturesOpened = 0;
    std::vector<std::pair<std::u16string, int>> groupNames;
    std::set<std::u16string> namesSeen;
    std::optional<SyntaxError> error;

    using SetKey = std::pair<std::vector<CodeUnitSet::Range>, bool>;
    std::map<SetKey, std::u16string> setTexts;
};

}  // namespace regexp::dialect
