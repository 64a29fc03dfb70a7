#include "BenchCase.h"

#include <tuple>
#include <utility>

#include "CaseText.h"
#include "TextForms.h"

namespace bench {

namespace {

BenchCase listing(std::string name, std::u16string pattern, bool ignoreCase, bool multiline,
                  bool fromPages) {
    BenchCase result;
    result.name = std::move(name);
    result.pattern = std::move(pattern);
    result.ignoreCase = ignoreCase;
    result.multiline = multiline;
    result.fromPages = fromPages;
    result.re2Pattern = toUtf8(result.pattern);
    result.hyperscanPattern = toUtf8(result.pattern);
    return result;
}

// Hyperscan's "." stops only at \n. The texts hold no U+2028 or U+2029, JavaScript's other
// line terminators, so a class without CR and LF means the same. Naming those two as well
// makes each of Hyperscan's scans cost time in step with the rest of the text, even a scan
// stopped at its first match, and the lazy case scans many times.
constexpr const char* hyperscanDot = "[^\\n\\r]";
constexpr const char* hyperscanDotNote =
    "Hyperscan's . takes \\r; spelt [^\\n\\r], JavaScript's . over a text without U+2028 "
    "or U+2029";

BenchCase onText(BenchCase benchCase, TextKind text, Family family) {
    benchCase.text = text;
    benchCase.family = family;
    return benchCase;
}

// What a program that searches many small texts pays per text: the pattern compiled once per
// run, then each piece searched on its own.
void appendShortTextCases(std::vector<BenchCase>& cases) {
    const std::pair<const char*, TextKind> sizes[] = {{"32 units", TextKind::shortPieces},
                                                      {"1 KB", TextKind::kilobytePieces}};
    const std::pair<const char*, std::u16string_view> patterns[] = {
        {"Holmes", u"Holmes"},
        {"[0-9]+", u"[0-9]+"},
        {"e-mail", u"[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}"},
        {"\\b\\w+\\b", u"\\b\\w+\\b"}};
    for (const auto& [size, text] : sizes)
        for (const auto& [label, pattern] : patterns)
            cases.push_back(onText(listing(std::string("short ") + size + ": " + label,
                                           std::u16string(pattern), false, false, false),
                                   text, Family::shortTexts));
}

// Patterns that can match only at the end of the text: a search from the end finds them at
// once, one from the start tries every position of the megabyte.
void appendEndAnchoredCases(std::vector<BenchCase>& cases) {
    for (const std::u16string_view pattern :
         {std::u16string_view(u"A[AB]B[BC]C[CD]D[DE]E[EF]F[FG]G[GH]H[HI]I[IJ]J$"),
          std::u16string_view(u"[A-J]{10}IIJ$"), std::u16string_view(u"(?:HH|GG)IIJ$")}) {
        cases.push_back(onText(listing("end-anchored " + toUtf8(pattern), std::u16string(pattern),
                                       false, false, false),
                               TextKind::letterRun, Family::endAnchored));
    }
}

// std::regex and Boost.Regex try the alternatives one by one at every position: over the
// 3,000 words a run takes 10 to 46 s, which would hold the whole bench for most of an hour.
constexpr std::size_t slowBacktrackingPeerWords = 3000;
constexpr const char* standardSlowSetNote =
    "std::regex takes about 46 s a run over the 3,000 ASCII words (measured once); not run";
constexpr const char* boostSlowSetNote =
    "Boost.Regex takes 10 s (ASCII) to 32 s (Cyrillic) a run over the 3,000 words (measured "
    "once); not run";

// The words with each Cyrillic letter spelt as a class of its two cases: the raw PCRE2 peer and
// Boost.Regex read UTF-16 without Unicode's case folding, so their ignore-case folds ASCII only.
std::u16string bothCasesSpelt(std::u16string_view pattern) {
    std::u16string spelt;
    for (const char16_t unit : pattern) {
        if (unit >= 0x0430 && unit <= 0x044F) {
            spelt += u'[';
            spelt += unit;
            spelt += static_cast<char16_t>(unit - 0x20);
            spelt += u']';
        } else {
            spelt += unit;
        }
    }
    return spelt;
}

void appendLiteralSetCases(std::vector<BenchCase>& cases) {
    const std::tuple<Script, TextKind, const char*> scripts[] = {
        {Script::latin, TextKind::latinWords, "ASCII"},
        {Script::cyrillic, TextKind::cyrillicWords, "Cyrillic"}};
    for (const auto& [script, text, scriptName] : scripts)
        for (const std::size_t count : {5, 50, 3000}) {
            const std::vector<std::u16string> words = literalSetWords(script, count);
            std::u16string pattern;
            for (const std::u16string& word : words)
                pattern += (pattern.empty() ? u"" : u"|") + word;
            const std::string shown = toUtf8(words[0]) + "|" + toUtf8(words[1]) + "|… (" +
                                      std::to_string(count) + " words)";
            for (const bool ignoreCase : {false, true}) {
                BenchCase set = onText(listing("literal set " + std::to_string(count) + " " +
                                                   scriptName + (ignoreCase ? " (i)" : ""),
                                               pattern, ignoreCase, false, false),
                                       text, Family::literalSets);
                set.shownPattern = shown;
                if (ignoreCase && script == Script::cyrillic) {
                    set.backtrackingPeerPattern = bothCasesSpelt(pattern);
                    set.backtrackingPeerNote =
                        "PCRE2 (without UTF) and Boost.Regex fold ASCII only; each Cyrillic letter "
                        "spelt as the class of its two cases, which means the same";
                }
                if (count >= slowBacktrackingPeerWords) {
                    set.standardSupported = false;
                    set.standardNote = standardSlowSetNote;
                    set.boostSupported = false;
                    set.boostNote = boostSlowSetNote;
                }
                cases.push_back(std::move(set));
            }
        }
}

constexpr const char* standardRunawayNote =
    "std::regex backtracks without a limit, so the case would run for hours; not run";
constexpr const char* boostRunawayNote =
    "Boost.Regex's backtracking limit grows with the text, so over this text the case would "
    "run for hours before it stops; not run";

// Neither unlimited backtracking peer runs the case.
void withoutUnlimitedPeers(BenchCase& benchCase) {
    benchCase.standardSupported = false;
    benchCase.standardNote = standardRunawayNote;
    benchCase.boostSupported = false;
    benchCase.boostNote = boostRunawayNote;
}

// Global searches a backtracking matcher makes quadratic or worse, after public advisories.
void appendQuadraticProneCases(std::vector<BenchCase>& cases) {
    {
        BenchCase term =
            onText(listing("quadratic: nth-term spaces",
                           u"^([+-]?\\d*n)?\\s*(?:([+-]?)\\s*(\\d+))?$", false, false, false),
                   TextKind::spacesAfterTerm, Family::quadraticProne);
        withoutUnlimitedPeers(term);
        cases.push_back(std::move(term));
    }
    {
        BenchCase line =
            onText(listing("quadratic: .*.*=.* over one line", u".*.*=.*", false, false, false),
                   TextKind::longLine, Family::quadraticProne);
        withoutUnlimitedPeers(line);
        line.hyperscanPattern =
            std::string(hyperscanDot) + "*" + hyperscanDot + "*=" + hyperscanDot + "*";
        line.hyperscanNote = hyperscanDotNote;
        cases.push_back(std::move(line));
    }
    {
        BenchCase near =
            listing("quadratic: Holmes near Watson",
                    u"Holmes(?:\\s*.+\\s*){0,10}Watson|Watson(?:\\s*.+\\s*){0,10}Holmes", false,
                    false, false);
        near.family = Family::quadraticProne;
        withoutUnlimitedPeers(near);
        const std::string dot = hyperscanDot;
        near.hyperscanPattern =
            "Holmes(?:\\s*" + dot + "+\\s*){0,10}Watson|Watson(?:\\s*" + dot + "+\\s*){0,10}Holmes";
        near.hyperscanNote = hyperscanDotNote;
        cases.push_back(std::move(near));
    }
}

std::vector<BenchCase> makeCases() {
    std::vector<BenchCase> cases;
    cases.push_back(listing("digits [0-9]+", u"[0-9]+", false, true, true));
    cases.push_back(
        listing("postcode", u"([A-Z]|[A-Z]{2})([0-9]|[0-9]{2})\\s\\d[A-Z]{2}", false, true, true));
    // RE2's \s leaves out \v; it does not occur in the texts, so the meaning is the same.
    {
        BenchCase lineStart = listing("^The.* (m)", u"^The.*", false, true, true);
        lineStart.hyperscanPattern = std::string("^The") + hyperscanDot + "*";
        lineStart.hyperscanNote = hyperscanDotNote;
        cases.push_back(std::move(lineStart));
    }
    {
        BenchCase qex = listing("QEX$ (m)", u"QEX$", false, true, true);
        // RE2's multi-line $ stops only before \n, so before CRLF it needs the \r spelt out.
        qex.re2Pattern = "QEX\\r?$";
        qex.re2Note = "RE2's multi-line $ does not stop before \\r; spelt QEX\\r?$";
        qex.hyperscanPattern = "QEX\\r?$";
        qex.hyperscanNote = "Hyperscan's multi-line $ does not stop before \\r; spelt QEX\\r?$";
        cases.push_back(std::move(qex));
    }
    {
        BenchCase groups =
            listing("(\\d{2})-(\\d{3}) (i)", u"(\\d{2})-(\\d{3})", true, false, true);
        groups.operation = Operation::listGroups;
        groups.hyperscanPattern.reset();
        groups.hyperscanNote = "Hyperscan finds no groups, and the case reads every group";
        cases.push_back(std::move(groups));
    }
    {
        BenchCase augment = listing("replace [n|c]ow", u"[n|c]ow", false, false, true);
        augment.operation = Operation::replace;
        augment.replacement = u"$+ pat";
        augment.pcre2Replacement = u"$$+ pat";
        augment.standardReplacement = L"$+ pat";
        augment.boostReplacement = L"\\$+ pat";
        augment.re2Rewrite = "$+ pat";
        augment.hyperscanReplacement = "$+ pat";
        cases.push_back(std::move(augment));
    }
    cases.push_back(
        listing("e-mail", u"[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}", false, false, false));
    cases.push_back(listing("URI",
                            u"[a-z][a-z0-9+.-]*://[^\\s/?#]+[^\\s?#]*(?:\\?[^\\s#]*)?(?:#\\S*)?",
                            false, false, false));
    cases.push_back(listing("IPv4",
                            u"\\b(?:(?:25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)\\.){3}(?:25[0-5]|2[0-4]"
                            u"\\d|1\\d\\d|[1-9]?\\d)\\b",
                            false, false, false));
    cases.push_back(listing("literal", u"Lestrade", false, false, false));
    cases.push_back(
        listing("word list", u"Sherlock|Holmes|Watson|Irene|Adler", false, false, false));
    cases.push_back(listing("holmes (i)", u"holmes", true, false, false));
    {
        BenchCase lazy = listing("lazy \".*?\"", u"\".*?\"", false, false, false);
        lazy.hyperscanPattern = std::string("\"") + hyperscanDot + "*?\"";
        lazy.hyperscanEnd = HyperscanEnd::first;
        lazy.hyperscanNote = hyperscanDotNote;
        cases.push_back(std::move(lazy));
    }
    {
        BenchCase repeated = listing("backreference", u"\\b(\\w+) \\1\\b", false, false, false);
        repeated.re2Pattern.reset();
        repeated.re2Note = "RE2 has no backreferences";
        repeated.hyperscanPattern.reset();
        repeated.hyperscanNote = "Hyperscan has no backreferences";
        cases.push_back(std::move(repeated));
    }
    // Patterns the component's routing sends to our own program, so that its own column shows
    // our executor where it is the real path.
    {
        BenchCase behind = listing("variable lookbehind", u"(?<=\\d+-)\\d{3}", false, false, false);
        behind.routedToProgram = true;
        // Only the digit before the hyphen decides, so one fixed length means the same.
        behind.backtrackingPeerPattern = u"(?<=\\d-)\\d{3}";
        behind.backtrackingPeerNote =
            "PCRE2 and Boost.Regex take only lookbehinds of one fixed "
            "length; spelt (?<=\\d-)\\d{3}, which means the same";
        behind.standardSupported = false;
        behind.re2Pattern.reset();
        behind.re2Note = "std::regex and RE2 have no lookbehind";
        behind.hyperscanPattern.reset();
        behind.hyperscanNote = "Hyperscan has no lookbehind";
        cases.push_back(std::move(behind));
    }
    {
        // An iteration that takes a letter leaves the group unset.
        BenchCase unset = listing("group left unset", u"(?:(\\d)|[a-z])+", false, false, false);
        unset.routedToProgram = true;
        cases.push_back(std::move(unset));
    }
    {
        // An unbounded repeat of a group: more iterations than the routing lets PCRE2 count.
        BenchCase words = listing("repeated group", u"(?:\\w+ )+cow", false, false, false);
        words.routedToProgram = true;
        cases.push_back(std::move(words));
    }
    appendShortTextCases(cases);
    appendEndAnchoredCases(cases);
    appendLiteralSetCases(cases);
    appendQuadraticProneCases(cases);
    return cases;
}

}  // namespace

std::string BenchCase::patternShown() const {
    return shownPattern.empty() ? toUtf8(pattern) : shownPattern;
}

const std::vector<BenchCase>& benchCases() {
    static const std::vector<BenchCase> cases = makeCases();
    return cases;
}

}  // namespace bench
