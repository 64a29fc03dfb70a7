// One translation of one parsed pattern into PCRE2 syntax: a walk over the tree in source
// order with an explicit stack, so that no nesting depth can exhaust the call stack. It
// borrows the pattern for the walk and returns text it owns.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "regexp/dialect/ParsedPattern.h"
#include "regexp/pcre2/Translator.h"

namespace regexp::pcre2 {

class TreeTranslator {
  public:
    explicit TreeTranslator(const dialect::ParsedPattern& pattern);

    Translation translate();

  private:
    // A node being walked: which child comes next, and what was true just before the node,
    // so that its end (a group's ')', a quantifier) can act on it.
    struct Step {
        dialect::NodeIndex node;
        std::size_t nextChild;
        std::size_t outputStart;
        bool atHeadBefore;
    };

    void enter(dialect::NodeIndex index);
    void leave(const Step& step);
    void emitLiteral(char16_t unit);
    void emitSet(std::uint32_t setIndex);
    void emitBackreference(std::uint32_t group);
    void emitNeverMatched(const Step& step);
    void appendQuantifier(const dialect::Node& repeat);
    void appendNumber(std::uint64_t value);

    const dialect::ParsedPattern& pattern;
    std::u16string output;
    std::vector<Step> steps;
    // Whether PCRE2, looking for a lookahead at the head of the match, may still be looking
    // here: on some path from the start of the pattern there are only group openings and
    // assertions. Literals, sets, backreferences, optional items and whole groups end its
    // search.
    bool atMatchHead = true;
    bool lookaheadAtHead = false;
    // Under ignore-case, whether a class written holds several units beyond 0xFF.
    bool wideClassUnderCaseless = false;

    // Patterns repeat their classes (think of `\w\w\w` or `.` under ignore-case), so each
    // set's text, and each folded literal's, is written once.
    std::vector<std::optional<std::u16string>> setTexts;
    std::map<char16_t, std::u16string> foldedLiteralTexts;
};

}  // namespace regexp::pcre2
