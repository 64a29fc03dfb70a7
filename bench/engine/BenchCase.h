// One measured case: a pattern in the component's dialect (JavaScript's), its flags, the text
// it runs over and what is done with the matches, plus the spellings a peer needs where its
// syntax differs for the same meaning. benchCases() lists the pages' own patterns first, then a
// mix of common ones, then patterns the component routes to its own program, then the
// families over texts of their own (short texts, end-anchored, literal sets, quadratic-prone).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bench {

// Which end of the matches that share their leftmost start the Hyperscan adapter keeps: the
// one the case's greedy repeats reach, or the first, where a lazy repeat stops.
enum class HyperscanEnd {
    longest,
    first,
};

enum class Operation {
    listMatches,   // every match's value, as the match-listing pages read them
    listGroups,    // every match's value and each of its groups, as the group-listing page does
    replace,       // one global replace of the whole text
    countMatches,  // Execute and Count only: the collection built, no match read from it
};

// The text a case runs over (CaseText.h makes each).
enum class TextKind {
    mixed,            // the bench's 10 MB mixed text
    shortPieces,      // pieces of 32 units of it, each searched on its own
    kilobytePieces,   // pieces of 1 KB of it, each searched on its own
    letterRun,        // 1 MB of random letters A to J, for the end-anchored patterns
    latinWords,       // prose of made-up ASCII words, for the literal sets
    cyrillicWords,    // the same in Cyrillic letters
    spacesAfterTerm,  // "2n", 100,000 spaces, "!"
    longLine,         // one line of 10,000 units without "="
};

// The group of cases a case's geometric means are taken over.
enum class Family {
    common,  // the pages' patterns, the mix and the routed cases, over the mixed text
    shortTexts,
    endAnchored,
    literalSets,
    quadraticProne,
};

struct BenchCase {
    std::string name;
    std::u16string pattern;
    std::string shownPattern;  // what the table shows for a pattern too long to show; empty: it
    bool ignoreCase = false;
    bool multiline = false;
    Operation operation = Operation::listMatches;
    TextKind text = TextKind::mixed;
    Family family = Family::common;
    bool fromPages = false;
    // Meant to be one the routing sends to our program; the report checks the route it took.
    bool routedToProgram = false;
    // Replace only: the template per syntax. All of them produce the same text.
    std::u16string replacement;        // JavaScript's (the component's and V8's)
    std::u16string pcre2Replacement;   // pcre2_substitute's
    std::wstring standardReplacement;  // std::regex_replace's ECMAScript format
    std::wstring boostReplacement;     // boost::regex_replace's default (Perl-like) format
    std::string re2Rewrite;            // RE2::GlobalReplace's
    // The spelling PCRE2 and Boost.Regex read where the dialect's is outside their language but
    // an equivalent one exists (a lookbehind of one fixed length); null: they read `pattern`.
    std::optional<std::u16string> backtrackingPeerPattern;
    std::string backtrackingPeerNote;  // why that spelling differs; empty when it does not
    bool standardSupported = true;     // false where std::regex lacks the construct
    std::string standardNote;          // why std::regex does not run the case; empty when it does
    // false where Boost.Regex would take minutes (its backtracking limit grows with the text)
    bool boostSupported = true;
    std::string boostNote;  // why Boost.Regex does not run the case; empty when it does
    // RE2 reads UTF-8 in its own syntax; null when the pattern is outside its language.
    std::optional<std::string> re2Pattern;
    std::string re2Note;  // why RE2's spelling differs or is missing; empty when it does not
    // Hyperscan reads UTF-8 in its own syntax; null when the pattern is outside its language or
    // the match count it gives cannot agree.
    std::optional<std::string> hyperscanPattern;
    HyperscanEnd hyperscanEnd = HyperscanEnd::longest;
    std::string hyperscanReplacement;  // Replace only: the literal text each match becomes
    std::string hyperscanNote;  // why Hyperscan's spelling differs or is missing; empty: it doesn't

    // The pattern as the table shows it.
    [[nodiscard]] std::string patternShown() const;

    // What PCRE2 and Boost.Regex compile.
    [[nodiscard]] const std::u16string& peerPattern() const {
        return backtrackingPeerPattern ? *backtrackingPeerPattern : pattern;
    }
};

// The cases in report order. The pages' patterns keep their pages' flags.
[[nodiscard]] const std::vector<BenchCase>& benchCases();

}  // namespace bench
