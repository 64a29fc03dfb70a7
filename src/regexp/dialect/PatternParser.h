// One reading of one source pattern into a ParsedPattern: a single left-to-right pass with an
// explicit stack of open groups, so that no nesting depth can exhaust the call stack. The
// parser owns the tree while it builds it and hands it over whole.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "regexp/dialect/CodeUnitSet.h"
#include "regexp/dialect/GroupInventory.h"
#include "regexp/dialect/ParsedPattern.h"
#include "regexp/dialect/SyntaxError.h"

namespace regexp::dialect {

class PatternParser {
  public:
    PatternParser(std::u16string_view pattern, bool ignoreCase, bool multiline);

    std::variant<ParsedPattern, SyntaxError> parse();

  private:
    // A group being read (or the whole pattern, the bottom of the stack). Its finished
    // alternatives and then the terms of the alternative being read lie on top of `pending`
    // (only the innermost group is ever being read), so a deep stack of groups holds no
    // vectors of its own.
    struct OpenGroup {
        NodeKind kind;  // the node the group becomes; the whole pattern's is `empty`
        bool negated;
        bool lastTermRepeatable;  // a quantifier may follow the last term
        std::uint32_t group;      // capturingGroup: its number
        std::size_t position;     // the '('
        std::size_t alternativesStart;
        std::size_t termsStart;
    };

    struct Quantifier {
        std::uint32_t minimum;
        std::uint32_t maximum;
        bool overflowed;
        bool lazy;
        std::size_t end;
    };

    struct ClassAtom {
        CodeUnitSet units;
        bool isClassEscape;  // \d \D \s \S \w \W: never an end of a range
    };

    bool readTerm();
    bool openGroup();
    bool closeGroup();
    void endAlternative(std::size_t end);
    NodeIndex endDisjunction(std::size_t end);
    std::vector<NodeIndex> takePending(std::size_t start);
    bool readEscape();
    bool readBackreference(std::size_t escapePosition);
    bool readNamedReference(std::size_t escapePosition);
    bool readClass();
    bool readClassAtom(ClassAtom& atom);
    bool readCharacterEscape(bool inClass, char16_t& unit);
    char16_t readLegacyOctal();
    std::optional<Quantifier> readQuantifier(std::size_t start) const;
    bool applyQuantifier(const Quantifier& quantifier);

    NodeIndex addNode(Node node);
    NodeIndex addComposite(NodeKind kind, std::vector<NodeIndex> children, std::size_t position,
                           std::size_t end);
    void addTerm(NodeIndex node, bool repeatable);
    // A node without children, ending at the current position; valid until the next node.
    Node& addLeaf(NodeKind kind, std::size_t start, bool repeatable);
    void addCharacter(char16_t unit, std::size_t start);
    void addSet(const CodeUnitSet& set, bool negated, std::size_t start);
    void addNamedSet(char16_t name, std::size_t start);
    std::uint32_t setIndexOf(const CodeUnitSet& set, bool negated);
    void addAssertion(NodeKind kind, std::size_t start);
    void addBackreference(std::uint32_t group, std::size_t start);
    bool fail(std::u16string_view message, std::size_t at);

    std::u16string_view pattern;
    GroupInventory inventory;
    ParsedPattern result;

    std::size_t position = 0;
    std::vector<OpenGroup> openGroups;
    std::vector<NodeIndex> pending;
    std::uint32_t groupsOpened = 0;
    std::set<std::u16string> namesSeen;
    std::optional<SyntaxError> error;

    // Patterns repeat their classes (think of `\w\w\w` or `.` under ignore-case), and closing
    // a large set under case folding is the costly part, so each written set is closed once.
    using SetKey = std::pair<std::vector<CodeUnitSet::Range>, bool>;
    std::map<SetKey, std::uint32_t> setOfWritten;
    std::map<std::vector<CodeUnitSet::Range>, std::uint32_t> setOfFinal;
    std::array<std::optional<std::uint32_t>, 7> namedSets;  // `.` \d \D \s \S \w \W
};

}  // namespace regexp::dialect
