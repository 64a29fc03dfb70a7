/*
 * Turns the results of one benchmark run into a report, as plain text or as Markdown. Both entry
 * points go through one render function, which appends the sections to a string, from the machine
 * down to the notes, while a small style object supplies most of the difference between the two
 * forms. Lookups give an empty optional where a figure is missing, and that emptiness passes
 * through the quotients and means until a cell shows "n/a". The loop that fills the ratio table
 * also sorts the cases into groups; the mean rows and some goals read those groups later, so it
 * has to run first.
 */
#include "Report.h"

#include <cmath>
#include <cstdio>

#include "Table.h"
#include "TextForms.h"
#include "V8Peer.h"

namespace bench {

namespace {

// The goals the component is held to.
constexpr double pcre2Allowance = 1.3;
// A lower bound, unlike the allowances around it: std::regex's time over the component's has to
// reach it, so a larger figure is better here.
constexpr double standardLead = 10.0;
// Applied to Execute alone over the million matches; the time with every match read is printed
// beside it but does not decide the goal.
constexpr double millionAllowance = 2.0;
// Compared with the growth of resident memory divided by the size of the text in bytes; a multiple
// of exactly 4 still meets the goal.
constexpr double memoryAllowance = 4.0;  // "a small multiple of the text"
// Our own executors, each running every pattern it can.
constexpr double backtrackingV8Allowance = 3.0;
// Looser than the RE2 allowance below because the two goals use different divisors: the same
// linear-time figure is divided once by PCRE2's time and once by RE2's.
constexpr double linearPcre2Allowance = 10.0;
constexpr double linearRe2Allowance = 3.0;

// The column order of the times, floor and best-peer tables. Headers, case rows and mean rows all
// loop over this list, so an engine added here gains its column in all three, while the ratio
// tables name their engines by hand.
const std::vector<std::string> engineOrder{componentName, backtrackingName, linearName,
                                           pcre2Name,     v8Name,           standardName,
                                           boostName,     re2Name,          hyperscanName};

// The pattern must take exactly one double. A result longer than 63 bytes would be cut short by
// snprintf, not overflow the buffer; the "×" some patterns carry takes two of those bytes in
// UTF-8.
std::string format(const char* pattern, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

// Keeps about three significant digits: 9.876 gives "9.88", 123.46 gives "123.5" and 1234.6 gives
// "1235". The pattern is chosen before rounding, so 9.996 comes out as "10.00".
std::string milliseconds(double value) {
    return format(value < 10 ? "%.2f" : value < 1000 ? "%.1f" : "%.0f", value);
}

// Two decimals below ten and one from there on, so 1.304 gives "1.30×" and 12.34 gives "12.3×".
// The goals compare the unrounded value, so a figure printed equal to its allowance may still be
// over it.
std::string ratio(double value) {
    return format(value < 10 ? "%.2f×" : "%.1f×", value);
}

// Decimal megabytes, not 1,048,576 bytes: 2,500,000 gives "2.5 MB". Dividing by a floating-point
// constant keeps the fraction that integer division would drop.
std::string megabytes(std::int64_t bytes) {
    return format("%.1f MB", bytes / 1e6);
}

// Holds the choice of output form, so that the render function can mostly append pieces without
// asking which form it writes. The methods return strings with their own line ends, and callers
// add none between pieces except to close a Markdown list.
class Style {
  public:
    explicit Style(bool markdown) : markdown_(markdown) {}

    // Starts with a newline to leave a gap after the previous section. For "Machine" at level 2
    // the Markdown form is "## Machine" and the plain form puts seven dashes under the word.
    std::string heading(const std::string& text, int level) const {
        // Appended piece by piece: g++ 12 warns falsely on "literal" + std::string&&.
        std::string result(1, '\n');
        if (markdown_) {
            result.append(static_cast<std::size_t>(level), '#').append(" ").append(text);
            return result.append("\n\n");
        }
        result.append(text).append("\n");
        // The underline is as long as the text in bytes, which equals its width on screen for
        // ASCII headings only.
        return result.append(text.size(), level == 1 ? '=' : '-').append("\n");
    }
    std::string code(const std::string& text) const { return markdown_ ? "`" + text + "`" : text; }
    std::string table(const Table& table) const {
        return markdown_ ? table.markdown() + "\n" : table.plain();
    }
    // Ends with a single newline so that bullets in a row form one list. In Markdown, a paragraph
    // that follows needs an extra blank line first, or it would be read as part of the last
    // bullet.
    std::string bullet(const std::string& text) const {
        return (markdown_ ? "- " : "  ") + text + "\n";
    }
    // Markdown needs the blank line to separate paragraphs; plain text ends the line and goes on.
    std::string paragraph(const std::string& text) const {
        return text + (markdown_ ? "\n\n" : "\n");
    }

  private:
    bool markdown_;
};

// Uses find because the map is const and an absent engine is an ordinary case: it comes back as an
// empty optional, which later turns into "n/a" rather than a zero time.
std::optional<double> timeOf(const CaseResult& result, const std::string& engine) {
    const auto found = result.medianMs.find(engine);
    if (found == result.medianMs.end())
        return std::nullopt;
    return found->second;
}

// The figure every engine should have found: V8's, since Node.js is the dialect's reference,
// else the raw PCRE2 one.
std::optional<std::int64_t> referenceOf(const std::map<std::string, std::int64_t>& values) {
    for (const char* engine : {v8Name, pcre2Name})
        if (const auto found = values.find(engine); found != values.end())
            return found->second;
    // With neither V8 nor PCRE2 present, the engine whose name sorts first in the map serves as
    // the reference, so the remaining engines can still be compared with one another.
    if (!values.empty())
        return values.begin()->second;
    return std::nullopt;
}

// An engine without a value does not count as disagreeing, nor does any engine when there is no
// reference at all. With V8 at 120 matches, an engine at 118 disagrees, and V8 itself never can.
bool disagrees(const CaseResult& result, const std::string& engine) {
    const auto reference = referenceOf(result.values);
    const auto found = result.values.find(engine);
    return reference && found != result.values.end() && found->second != *reference;
}

// The one place where times are divided for the tables. A missing side or a divisor of zero or
// less gives an empty result, so callers can pass lookups straight in and no infinity reaches a
// mean.
std::optional<double> quotient(std::optional<double> top, std::optional<double> bottom) {
    if (!top || !bottom || *bottom <= 0)
        return std::nullopt;
    return *top / *bottom;
}

// The last step for a possibly missing ratio: the emptiness that timeOf and quotient passed along
// becomes visible text here.
std::string ratioCell(std::optional<double> value) {
    return value ? ratio(*value) : "n/a";
}

// "timed out" where the engine's run passed its time limit, "failed" where it stopped with an
// error (a backtracking limit, a pattern it refused).
std::string failureCell(const CaseResult& result, const std::string& engine) {
    const auto found = result.failures.find(engine);
    if (found == result.failures.end())
        return {};
    // Calling rfind with position 0 tests the prefix alone, without searching the rest. "timed out
    // after 60 s" gives "timed out"; any other message, even one that mentions a timeout later on,
    // gives "failed".
    return found->second.rfind("timed out", 0) == 0 ? "timed out" : "failed";
}

// The peers the component is measured against case by case.
const std::vector<std::string> bestPeers{pcre2Name, re2Name, v8Name};

// The fastest of PCRE2, RE2 and V8 on the case, among those that ran it and agree: the engine
// and its time; null when none of them did.
std::optional<std::pair<std::string, double>> bestPeerOf(const CaseResult& result) {
    // Stays empty until a peer passes all the checks below, which is how a case without a usable
    // peer is reported.
    std::optional<std::pair<std::string, double>> best;
    for (const std::string& peer : bestPeers) {
        const auto time = timeOf(result, peer);
        // The test for a missing time comes first because the last one dereferences it. Leaving
        // out peers that disagree keeps an engine that did different work from setting the mark,
        // and the test for zero keeps the later division valid.
        if (!time || result.failures.count(peer) != 0 || disagrees(result, peer) || *time <= 0)
            continue;
        // The strict comparison gives a tie to the peer listed first in bestPeers.
        if (!best || *time < best->second)
            best = std::make_pair(peer, *time);
    }
    return best;
}

// An engine's time over the best peer's on the case; null where either is missing.
std::optional<double> overBestPeer(const CaseResult& result, const std::string& engine) {
    const auto best = bestPeerOf(result);
    // The engine's own failure hides its figure even if a time was recorded. Its disagreement does
    // not: such an engine still gets a ratio, though bestPeerOf would refuse it as the best.
    if (!best || result.failures.count(engine) != 0)
        return std::nullopt;
    // With a best time of 4 ms, an engine at 10 ms gives 2.5 and the best peer itself gives 1. An
    // engine outside the three peers can fall below 1.
    return quotient(timeOf(result, engine), best->second);
}

// Used both for the sentence under the best-peer table and for the matching goal, so the two count
// the same cases as over.
constexpr double bestPeerAllowance = 2.0;

// Averages logarithms so that opposite ratios cancel: 0.5 and 2 give 1, where an arithmetic mean
// would give 1.25. The values must be positive, since a zero would pull the whole mean to zero. An
// empty list gives no mean, not 1.
std::optional<double> geometricMean(const std::vector<double>& values) {
    if (values.empty())
        return std::nullopt;
    double logSum = 0;
    for (const double value : values)
        logSum += std::log(value);
    return std::exp(logSum / static_cast<double>(values.size()));
}

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a family is added. The empty string after it is reached only by a value outside the listed ones.
std::string familyLabel(Family family) {
    switch (family) {
        case Family::common:
            return "common";
        case Family::shortTexts:
            return "short texts";
        case Family::endAnchored:
            return "end-anchored";
        case Family::literalSets:
            return "literal sets";
        case Family::quadraticProne:
            return "quadratic-prone";
    }
    return {};
}

// The flags as JavaScript would write them; "g" is there from the start, so a case that ignores
// case and is multiline shows "gim".
std::string flagsOf(const BenchCase& benchCase) {
    std::string flags = "g";
    if (benchCase.ignoreCase)
        flags += "i";
    if (benchCase.multiline)
        flags += "m";
    return flags;
}

// The direction changes halfway: in the first two the component is on top and smaller is better,
// in the last three it is the divisor and larger is better. An empty field means that a time was
// missing or the divisor was not positive.
struct RatioSet {
    std::optional<double> componentOverPcre2;
    std::optional<double> componentOverV8;
    std::optional<double> standardOverComponent;
    std::optional<double> boostOverComponent;
    std::optional<double> re2OverComponent;
};

// The initialisers are matched to RatioSet's fields by position. All of them have the same type,
// so a swapped pair would compile and put figures under the wrong heading.
RatioSet ratiosOf(const CaseResult& result) {
    const auto component = timeOf(result, componentName);
    return {quotient(component, timeOf(result, pcre2Name)),
            quotient(component, timeOf(result, v8Name)),
            quotient(timeOf(result, standardName), component),
            quotient(timeOf(result, boostName), component),
            quotient(timeOf(result, re2Name), component)};
}

// The ratios of our own executors, each running every pattern: the goals they are held to.
struct ExecutorRatioSet {
    std::optional<double> backtrackingOverV8;
    std::optional<double> linearOverPcre2;
    std::optional<double> linearOverRe2;
    std::optional<double> backtrackingOverPcre2;
};

// Filled by position as well. Both executors are set against PCRE2, but that figure for
// backtracking comes last and has no goal of its own; it is there for the table.
ExecutorRatioSet executorRatiosOf(const CaseResult& result) {
    const auto backtracking = timeOf(result, backtrackingName);
    const auto linear = timeOf(result, linearName);
    return {quotient(backtracking, timeOf(result, v8Name)),
            quotient(linear, timeOf(result, pcre2Name)), quotient(linear, timeOf(result, re2Name)),
            quotient(backtracking, timeOf(result, pcre2Name))};
}

// The goals' figures side by side: the component as routed first, then our executors.
std::vector<std::optional<double>> executorRatioCells(const CaseResult& result) {
    // The order of these five values has to match the last five headers of the executors table,
    // and their number the five columns in addExecutorMeanRow.
    const ExecutorRatioSet set = executorRatiosOf(result);
    return {quotient(timeOf(result, componentName), timeOf(result, pcre2Name)),
            set.backtrackingOverV8, set.linearOverPcre2, set.linearOverRe2,
            set.backtrackingOverPcre2};
}

void addExecutorMeanRow(Table& table, const std::string& label,
                        const std::vector<const CaseResult*>& rows) {
    // One list per ratio column, holding just the cases that have that figure. The means in one
    // row may therefore rest on different sets of cases.
    std::vector<std::vector<double>> columns(5);
    for (const CaseResult* row : rows) {
        const auto values = executorRatioCells(*row);
        for (std::size_t column = 0; column < columns.size(); ++column)
            if (values[column])
                columns[column].push_back(*values[column]);
    }
    // The empty second cell stands under "Route", which has no meaning for a group of cases but is
    // needed to keep the figures in their columns.
    std::vector<std::string> cells{label, ""};
    for (const auto& column : columns)
        cells.push_back(ratioCell(geometricMean(column)));
    table.addRow(std::move(cells));
}

// Each engine's time over the case's floor, in the columns' order.
std::vector<std::optional<double>> floorRatioCells(const CaseResult& result) {
    // An engine that failed gets an empty value even if a time was recorded, so a partial run does
    // not enter the floor means. A case without a floor time leaves its whole row empty, through
    // quotient.
    std::vector<std::optional<double>> cells;
    for (const std::string& engine : engineOrder)
        cells.push_back(result.failures.count(engine) != 0
                            ? std::nullopt
                            : quotient(timeOf(result, engine), result.textReadMs));
    return cells;
}

void addFloorMeanRow(Table& table, const std::string& label,
                     const std::vector<const CaseResult*>& rows) {
    // Sized from engineOrder, the list floorRatioCells loops over, so the index below stays in
    // range for both.
    std::vector<std::vector<double>> columns(engineOrder.size());
    for (const CaseResult* row : rows) {
        const auto values = floorRatioCells(*row);
        for (std::size_t column = 0; column < columns.size(); ++column)
            if (values[column])
                columns[column].push_back(*values[column]);
    }
    std::vector<std::string> cells{label};
    for (const auto& column : columns)
        cells.push_back(ratioCell(geometricMean(column)));
    table.addRow(std::move(cells));
}

// A goal that every measured case must meet: the figure at most `allowance`.
void addEveryCaseGoal(Table& goals, const std::string& goal, double allowance,
                      const std::vector<CaseResult>& cases,
                      std::optional<double> (*figureOf)(const CaseResult&)) {
    // Goes over all the cases once, keeping the count, the number over and the worst. With an
    // allowance of 1.3 and figures of 1.1, 1.3 and 1.5, the row reads "over on 1 of 3 cases; worst
    // 1.50×" and the goal is not met; the figure equal to the allowance passes.
    std::size_t over = 0;
    std::size_t measuredCases = 0;
    double worst = 0;
    std::string worstName;
    for (const CaseResult& result : cases)
        if (const auto value = figureOf(result)) {
            ++measuredCases;
            // The strict comparison names the first of several equally bad cases.
            if (*value > worst) {
                worst = *value;
                worstName = result.benchCase->name;
            }
            if (*value > allowance)
                ++over;
        }
    const std::string measured = "over on " + std::to_string(over) + " of " +
                                 std::to_string(measuredCases) + " cases; worst " + ratio(worst) +
                                 " (" + worstName + ")";
    // A worst figure still at zero means that no case gave a positive one, and then the row says
    // "not measured" instead of claiming a goal met on no evidence.
    goals.addRow({goal, worst > 0 ? measured : "not measured",
                  worst > 0 ? (over == 0 ? "yes" : "no") : "n/a"});
}

void addMeanRow(Table& table, const std::string& label,
                const std::vector<const CaseResult*>& rows) {
    std::vector<std::vector<double>> columns(5);
    for (const CaseResult* row : rows) {
        const RatioSet ratios = ratiosOf(*row);
        // Puts the named fields back into the order of the ratio table's headers. This list, the
        // headers and the cells of each case row must be changed together, along with the count of
        // 5.
        const std::optional<double> values[] = {ratios.componentOverPcre2, ratios.componentOverV8,
                                                ratios.standardOverComponent,
                                                ratios.boostOverComponent, ratios.re2OverComponent};
        for (std::size_t column = 0; column < 5; ++column)
            if (values[column])
                columns[column].push_back(*values[column]);
    }
    std::vector<std::string> cells{label};
    for (const auto& column : columns)
        cells.push_back(ratioCell(geometricMean(column)));
    table.addRow(std::move(cells));
}

// Builds the whole report in memory and leaves the input as it was. The groups made further down
// hold pointers into report.cases, which stay valid because the report is const here and outlives
// the call. Each case must have its benchCase set, since it is dereferenced without a test.
std::string render(const Report& report, bool markdown) {
    const Style style(markdown);
    std::string out;
    // The title is written by hand because heading() starts with a newline, which would leave an
    // empty first line in the Markdown document.
    out += markdown ? "# Benchmarks: the RegExp component and its peers\n\n"
                    : "\nregexp-bench: the RegExp component and its peers\n";
    if (markdown)
        out += style.paragraph(
            "Written by `regexp-bench --write-doc docs/benchmarks.md` (bench/engine). Run it "
            "again after a change to the component; the figures below are from the machine "
            "described here.");

    // The prose in the sections below is mostly fixed text, not derived from the engines' code, so
    // a change to how an engine is run or timed has to be made in its description here as well.
    out += style.heading("Machine", 2);
    for (const std::string& line : report.machine)
        out += style.bullet(line);

    out += style.heading("Method", 2);
    out += style.paragraph(
        "Text: " + std::to_string(report.textUtf8Bytes) + " bytes of UTF-8, " +
        std::to_string(report.textUnits) +
        " UTF-16 code units, generated from a fixed seed: words, numbers, e-mail addresses, "
        "URLs, IPv4 addresses, postcodes, 12-345 codes, quoted phrases, repeated words, some "
        "non-ASCII words (Latin, Greek, Cyrillic, CJK, one emoji), lines ended by CRLF. Each "
        "figure is the median of " +
        std::to_string(report.repetitions) +
        " runs after a warm-up run; every run compiles the pattern and finds every match. All "
        "engines run in one process run, case by case, each case's engines one after another; "
        "the V8 peer runs its cases after them.");
    // Skipped when the mixed text is the only one, as there is then nothing to explain. A single
    // text of another kind still brings it in.
    if (report.texts.size() > 1 ||
        (report.texts.size() == 1 && report.texts.front().first != TextKind::mixed)) {
        out += style.paragraph(
            "The families after the common cases run over texts of their own, generated from "
            "fixed seeds by the same corpus generator (the literal sets' words are its made-up "
            "words, taken evenly from its vocabulary and listed longest first). A text of pieces "
            "is searched piece by piece, the pattern compiled once per run (one RegExp object "
            "for the component), as a program that searches many small texts does; a run's "
            "figure covers all the pieces. A run of V8 longer than " +
            std::to_string(v8TimeoutSeconds) + " s is stopped and its case shown as timed out.");
        for (const auto& [kind, description] : report.texts)
            out += style.bullet(description);
        // The bullets just written end with one newline; this blank line closes the Markdown list
        // so that the next paragraph does not run into it.
        out += markdown ? "\n" : "";
    }
    if (!report.loads.empty()) {
        std::string loads;
        // The first entry gets no separator, so two moments read as "start: 0.5; end: 0.7".
        for (const auto& [moment, load] : report.loads)
            loads += (loads.empty() ? "" : "; ") + moment + ": " + load;
        out += style.paragraph(
            "Machine load (1-, 5- and 15-minute load averages; the machine is shared, so "
            "figures move with it): " +
            loads + ".");
    }
    out += style.bullet(
        "component: through the binding as the pages use it, with the same checked calls: "
        "CoRegExp::Create, put_Pattern, the flags, Execute with global on, Count, then every "
        "Item and its Value (and, for the groups case, SubMatches and each of its items, as the "
        "group-listing page reads them); Replace for the replace case. The source BSTR is made "
        "once, outside the timing. "
        "Route: where the component's routing sends the pattern (PCRE2's JIT, or our "
        "program).");
    out += style.bullet(
        "component, our backtracking: the same, with every pattern on our program's "
        "backtracking executor (the engine switch programOnly), whatever its route.");
    out += style.bullet(
        "component, linear-time: the same, with every pattern on our program and a "
        "backtracking budget of one step, so that each operation moves to the linear-time "
        "executor at its first search; n/a where that executor cannot run the pattern "
        "(backreferences, lookaround).");
    out += style.bullet(
        "PCRE2 JIT: pcre2_compile + pcre2_jit_compile, then a find-all loop of "
        "pcre2_jit_match with the match data reused, over the same UTF-16 text; the newline "
        "convention ANYCRLF so that \".\", \"^\" and \"$\" mean what they mean in JavaScript "
        "on CRLF text. Replace with pcre2_substitute (global).");
    out += style.bullet(
        "V8: Node.js's RegExp in a child process (bench/engine/v8-bench.js) over the same text "
        "read from a UTF-8 file, timed by its own clock with its own warm-up: text.match for "
        "listing, an exec loop for the groups case, text.replace for the replace case.");
    out += style.bullet(
        "std::regex: std::wregex (ECMAScript grammar, multiline where the case has m) over a "
        "std::wstring holding one wchar_t per UTF-16 code unit, std::wcregex_iterator.");
    out += style.bullet(
        "Boost.Regex: boost::wregex (Perl syntax; no_mod_m unless m; match_not_dot_newline) over "
        "the same wchar_t copy, boost::wcregex_iterator.");
    out += style.bullet(
        "RE2: over a UTF-8 copy; (?m) where the case has m; only the whole match is asked for "
        "except in the groups case; n/a where the pattern is outside RE2's language.");
    out += style.bullet(
        "Hyperscan: over the same UTF-8 copy, the pattern compiled in block mode with "
        "HS_FLAG_SOM_LEFTMOST, HS_FLAG_CASELESS for i, HS_FLAG_MULTILINE for m, HS_FLAG_UTF8 "
        "where the pattern has \".\", a negated class, \\S, \\W or \\D (a character, not a "
        "byte), never HS_FLAG_DOTALL. Hyperscan reports every end at which a match finishes, "
        "each with the leftmost start of a match ending there; the adapter takes from those the "
        "matches a find-all loop takes: the leftmost start, then the longest end from it (the "
        "first end for the lazy case), the next match at or after that end. Where a report "
        "starting inside a match taken ends beyond it, another match may hide behind that "
        "start, so the scan begins again at the end of the match taken (one character earlier, "
        "for \"^\" and \"\\b\" to see what comes before). The replace case copies the text "
        "with each match made the literal replacement. Spellings: Hyperscan's \".\" takes "
        "\\r and its multi-line \"$\" does not stop before \\r, so \".\" is spelt "
        "[^\\n\\r] (the text holds no U+2028 or U+2029, JavaScript's other line ends; with "
        "them in the class each scan costs time in step with the rest of the text, even one "
        "stopped at its first match) and QEX$ as QEX\\r?$. n/a: backreferences and "
        "lookbehind are outside Hyperscan's language, and the groups case reads every "
        "match's groups, which Hyperscan does not find. Its \\s, \\d and \\w are ASCII's; "
        "JavaScript's \\s also takes Unicode's spaces, none of which is in the text.");
    // A UTF-16 code unit is two bytes, hence the doubling: 500,000 units are shown as 1.0 MB. The
    // number of runs is a product because the floor is read several times per repetition, unlike
    // the engines.
    out += style.bullet(
        "text read once: the floor. Every UTF-16 code unit of the component's text (" +
        megabytes(report.textUnits * 2) +
        " for the mixed text; the families' own texts each for its cases) ORed together in 16-byte "
        "vectors with four accumulators, timed in each case among "
        "that case's engines, the median of " +
        std::to_string(report.repetitions * report.textReadRunsPerRepetition) +
        " runs (a run takes about a millisecond, so a moment's load moves it more than an "
        "engine's); the text may stay in the processor's "
        "caches from run to run, for the floor as for the engines. No search reads the text "
        "faster "
        "(RE2's and Hyperscan's UTF-8 copy is about half as many bytes, the wchar_t copy of "
        "std::regex and Boost.Regex twice as many). × floor: an engine's time over this one.");
    // The leading newline ends the list of engines in Markdown, for the same reason as after the
    // texts above.
    out += style.paragraph(
        (markdown ? std::string("\n") : std::string()) +
        "Every engine must find the same number of matches (for the replace case: produce a "
        "result of the same length); a figure marked ≠ disagrees with V8's and is listed below.");

    out += style.heading("Times (ms, median)", 2);
    std::vector<std::string> timeHeaders{"Case", "Pattern", "Flags", "Route", "Matches"};
    // The engine names go in as a block between the fixed headers and the floor, and the row loop
    // below has to push its cells in this same order.
    timeHeaders.insert(timeHeaders.end(), engineOrder.begin(), engineOrder.end());
    timeHeaders.push_back(textReadName);
    // The 4 equals the number of leading text columns, Case to Route; figures start at "Matches".
    Table times(std::move(timeHeaders), 4);
    for (const CaseResult& result : report.cases) {
        const BenchCase& benchCase = *result.benchCase;
        // Taken once per case for the "Matches" column. It is V8's figure where there is one, so
        // the column and the ≠ marks are measured against the same value.
        const auto reference = referenceOf(result.values);
        std::vector<std::string> cells{
            benchCase.name + (benchCase.fromPages ? " *" : ""),
            style.code(benchCase.patternShown()), flagsOf(benchCase),
            result.route.empty() ? "?" : result.route,
            reference ? std::to_string(*reference) +
                            (benchCase.operation == Operation::replace ? " units" : "")
                      : "?"};
        for (const std::string& engine : engineOrder) {
            const auto time = timeOf(result, engine);
            // The failure is tested before the time, so an engine that stopped shows why even if a
            // time was recorded. An engine with neither did not run the case and shows "n/a".
            if (result.failures.count(engine) != 0)
                cells.push_back(failureCell(result, engine));
            else if (!time)
                cells.push_back("n/a");
            else
                cells.push_back(milliseconds(*time) + (disagrees(result, engine) ? " ≠" : ""));
        }
        cells.push_back(result.textReadMs ? milliseconds(*result.textReadMs) : "n/a");
        times.addRow(std::move(cells));
    }
    out += style.table(times);
    out += style.paragraph(
        "* one of the pages' own patterns, with its page's flags. Matches: for the replace case, "
        "the length of the result in UTF-16 code units.");

    out += style.heading("Ratios", 2);
    Table ratios({"Case", "component ÷ PCRE2 JIT", "component ÷ V8", "std::regex ÷ component",
                  "Boost ÷ component", "RE2 ÷ component"});
    // Filled in the loop below and used to the end of the function: the mean rows of four tables
    // read all the groups, the V8 goal reads mix and the std::regex goal reads all.
    std::vector<const CaseResult*> pages;
    std::vector<const CaseResult*> mix;
    std::vector<const CaseResult*> routed;
    // An ordered map, so the family rows come out in the order of the enumerators, whatever the
    // order of the cases.
    std::map<Family, std::vector<const CaseResult*>> families;
    std::vector<const CaseResult*> all;
    for (const CaseResult& result : report.cases) {
        const RatioSet set = ratiosOf(result);
        ratios.addRow({result.benchCase->name, ratioCell(set.componentOverPcre2),
                       ratioCell(set.componentOverV8), ratioCell(set.standardOverComponent),
                       ratioCell(set.boostOverComponent), ratioCell(set.re2OverComponent)});
        // The nested choice yields a reference to one of three vectors of the same type, and the
        // push goes to that one. Pages are tested first, so a page's pattern that is also routed
        // to our program counts with the pages and not with the routed group.
        if (result.benchCase->family == Family::common)
            (result.benchCase->fromPages         ? pages
             : result.benchCase->routedToProgram ? routed
                                                 : mix)
                .push_back(&result);
        else
            families[result.benchCase->family].push_back(&result);
        // Added whatever the group, so the last mean row weighs cases and not groups: ten mix
        // cases count ten times as much as one page.
        all.push_back(&result);
    }
    const std::string routedLabel = "routed to our program (geometric mean)";
    // The mean rows of every table: the common groups, the families over texts of their own,
    // then all the cases.
    const auto addMeanRows = [&](Table& table, const auto& addRow) {
        addRow(table, "pages (geometric mean)", pages);
        addRow(table, "mix (geometric mean)", mix);
        addRow(table, routedLabel, routed);
        for (const auto& [family, rows] : families)
            addRow(table, familyLabel(family) + " (geometric mean)", rows);
        addRow(table, "all (geometric mean)", all);
    };
    addMeanRows(ratios, addMeanRow);
    out += style.table(ratios);
    out += style.paragraph(
        "The mix: the common patterns PCRE2 takes; routed to our program: the last cases, whose "
        "patterns PCRE2 cannot carry with their meaning.");

    out += style.heading("How far from the floor: each engine's time over the text read once", 2);
    std::vector<std::string> floorHeaders{"Case"};
    for (const std::string& engine : engineOrder)
        floorHeaders.push_back(engine + " × floor");
    // The headers come from engineOrder and the cells from floorRatioCells, which loops over the
    // same list, so the two line up without a second list to maintain.
    Table floors(std::move(floorHeaders));
    for (const CaseResult& result : report.cases) {
        std::vector<std::string> cells{result.benchCase->name};
        for (const auto& value : floorRatioCells(result))
            cells.push_back(ratioCell(value));
        floors.addRow(std::move(cells));
    }
    addMeanRows(floors, addFloorMeanRow);
    out += style.table(floors);
    out += style.paragraph(
        "1× would be a search as fast as reading the UTF-16 text once; n/a: the engine does not "
        "run the case.");

    out += style.heading("The goals' ratios: the component as routed, and our executors", 2);
    Table executors(
        {"Case", "Route", "component ÷ PCRE2 JIT", "our backtracking ÷ V8",
         "linear-time ÷ PCRE2 JIT", "linear-time ÷ RE2", "our backtracking ÷ PCRE2 JIT"},
        2);
    for (const CaseResult& result : report.cases) {
        std::vector<std::string> cells{result.benchCase->name,
                                       result.route.empty() ? "?" : result.route};
        // The five values follow Case and Route directly, so their order is the one set in
        // executorRatioCells.
        for (const auto& value : executorRatioCells(result))
            cells.push_back(ratioCell(value));
        executors.addRow(std::move(cells));
    }
    addMeanRows(executors, addExecutorMeanRow);
    out += style.table(executors);
    out += style.paragraph(
        "n/a: the linear-time executor cannot run the pattern, or the peer has no such "
        "construct.");

    out += style.heading("Against the best of PCRE2 JIT, RE2 and V8", 2);
    std::vector<std::string> bestHeaders{"Case", "best peer", "best (ms)"};
    for (const std::string& engine : engineOrder)
        bestHeaders.push_back(engine + " ÷ best");
    Table best(std::move(bestHeaders), 2);
    for (const CaseResult& result : report.cases) {
        // Empty when none of PCRE2, RE2 and V8 finished with the agreed result. The row then says
        // "none", and each engine that did not fail shows "n/a".
        const auto peer = bestPeerOf(result);
        std::vector<std::string> cells{result.benchCase->name, peer ? peer->first : "none",
                                       peer ? milliseconds(peer->second) : "n/a"};
        // A failure is shown by its kind here, as in the times table, while the floor and goal
        // tables show a plain ratio cell.
        for (const std::string& engine : engineOrder)
            cells.push_back(result.failures.count(engine) != 0
                                ? failureCell(result, engine)
                                : ratioCell(overBestPeer(result, engine)));
        best.addRow(std::move(cells));
    }
    // Needs two empty cells, for the best peer and its time. Since overBestPeer leaves out
    // failures and cases without a best, each engine's mean covers its own set of cases, and means
    // of two engines are not always over the same work.
    const auto addBestMeanRow = [](Table& table, const std::string& label,
                                   const std::vector<const CaseResult*>& rows) {
        std::vector<std::string> cells{label, "", ""};
        for (const std::string& engine : engineOrder) {
            std::vector<double> values;
            for (const CaseResult* row : rows)
                if (const auto value = overBestPeer(*row, engine))
                    values.push_back(*value);
            cells.push_back(ratioCell(geometricMean(values)));
        }
        table.addRow(std::move(cells));
    };
    addMeanRows(best, addBestMeanRow);
    out += style.table(best);
    {
        // Collects the cases where the component passes the allowance, so that the paragraph can
        // name them. Only cases with a ratio count as measured, which can be fewer than the cases
        // in the table.
        std::vector<std::string> over;
        std::size_t measured = 0;
        for (const CaseResult& result : report.cases)
            if (const auto value = overBestPeer(result, componentName)) {
                ++measured;
                if (*value > bestPeerAllowance)
                    over.push_back(result.benchCase->name + " " + ratio(*value));
            }
        std::string list;
        // The first item brings the colon and later ones a semicolon, so the sentence also reads
        // well with none: "on 0 of 30 cases." against "on 2 of 30 cases: a 2.50×; b 3.10×."
        for (const std::string& item : over)
            list += (list.empty() ? ": " : "; ") + item;
        out += style.paragraph(
            "best: the fastest of PCRE2 JIT, RE2 and V8 on the case, among those that ran it, "
            "finished within their limits and found the same matches as V8; a peer that failed "
            "or timed out is shown so and left out of that case's best. Each mean is the "
            "geometric mean over the cases the engine ran; Hyperscan finds match ends only (see "
            "the method), so its mean is beside the others, not one of them. The component is "
            "over " +
            ratio(bestPeerAllowance) + " the best on " + std::to_string(over.size()) + " of " +
            std::to_string(measured) + " cases" + list + ".");
    }

    const MillionResult& million = report.million;
    out += style.heading("Execute over 1,000,000 matches", 2);
    out += style.paragraph(
        "Text: " + std::to_string(million.textUnits) + " UTF-16 code units (" +
        megabytes(million.textUnits * 2) +
        " as a BSTR) of numbers between words; pattern [0-9]+, flags gm. component, Execute alone: "
        "create + put_Pattern + flags + Execute + Count (the collection makes a match object only "
        "when Item asks for one); with every match read: then every Item and its Value as well. "
        "PCRE2 JIT: compile + find-all. Peak memory: growth of the resident size over one run "
        "with every match read, in a child process of its own.");
    Table millionTable({"", componentName, pcre2Name, "component ÷ PCRE2 JIT"});
    // Captures by reference and returns "?" for an engine without a count, so a million-match run
    // that did not finish still gives a full table.
    auto valueOf = [&](const char* engine) {
        const auto found = million.values.find(engine);
        return found == million.values.end() ? std::string("?") : std::to_string(found->second);
    };
    millionTable.addRow({"matches", valueOf(componentName), valueOf(pcre2Name), ""});
    // Both rows divide by the same PCRE2 time, which covers compiling and finding all the matches.
    // The component's part is passed in because it alone has two figures.
    const auto timeRow = [&](const std::string& label, std::optional<double> component) {
        millionTable.addRow({label, component ? milliseconds(*component) : "n/a",
                             million.pcre2Ms ? milliseconds(*million.pcre2Ms) : "n/a",
                             ratioCell(quotient(component, million.pcre2Ms))});
    };
    timeRow("time, Execute alone (ms, median)", million.componentExecuteMs);
    timeRow("time, every match read (ms, median)", million.componentMs);
    // A recorded failure replaces the figures, with its reason in brackets. Otherwise growth of
    // 24,000,000 bytes over a text of 12,000,000 reads "24.0 MB = 2.00× the text".
    auto memoryCell = [](const MemoryFigures& figures) {
        if (!figures.failure.empty())
            return "n/a (" + figures.failure + ")";
        return megabytes(figures.peakGrowthBytes) + " = " +
               ratio(static_cast<double>(figures.peakGrowthBytes) /
                     static_cast<double>(figures.textBytes)) +
               " the text";
    };
    millionTable.addRow({"peak memory growth", memoryCell(million.componentMemory),
                         memoryCell(million.pcre2Memory), ""});
    out += style.table(millionTable);
    if (!million.componentMemory.method.empty())
        out += style.paragraph("Peak read from " + million.componentMemory.method + ".");

    out += style.heading("Goals", 2);
    // The goal labels spell out their limits as text, so a change to a constant at the top needs
    // the label changed here too, or the row would state one limit and be judged by another.
    Table goals({"Goal", "Measured", "Met"});
    // The last argument is a plain function pointer, so the lambdas passed to addEveryCaseGoal
    // must not capture anything.
    addEveryCaseGoal(goals, "component within 1.3× of raw PCRE2 JIT on every case", pcre2Allowance,
                     report.cases,
                     [](const CaseResult& result) { return ratiosOf(result).componentOverPcre2; });
    {
        // Judged on the mean over the mix and not case by case, so a slow case can be made up for
        // by faster ones: ratios of 0.5 and 1.5 give about 0.87, which meets the goal. A mean of
        // exactly 1 does not count as ahead.
        std::vector<double> values;
        for (const CaseResult* result : mix)
            if (const auto value = ratiosOf(*result).componentOverV8)
                values.push_back(*value);
        const auto mean = geometricMean(values);
        goals.addRow({"component ahead of V8 on the mix",
                      "component ÷ V8 = " + ratioCell(mean) + " (geometric mean over the mix)",
                      mean ? (*mean < 1 ? "yes" : "no") : "n/a"});
    }
    {
        std::vector<double> values;
        // Zero stands for "no ratio seen yet"; the first one replaces it, and std::min takes over
        // from there. Starting from zero with std::min alone would keep it at zero.
        double least = 0;
        for (const CaseResult* result : all)
            if (const auto value = ratiosOf(*result).standardOverComponent) {
                values.push_back(*value);
                least = least == 0 ? *value : std::min(least, *value);
            }
        const auto mean = geometricMean(values);
        // Has three outcomes besides "n/a". A mean of 12 with a least of 10.5 gives "yes", a mean
        // of 12 with a least of 8 gives "on the mean only", and a mean of 9 gives "no". The least
        // is printed just when there are values, as it would otherwise be the zero it started
        // from.
        goals.addRow({"component at least 10× ahead of std::regex",
                      "std::regex ÷ component = " + ratioCell(mean) + " (geometric mean)" +
                          (values.empty() ? std::string() : ", least " + ratio(least)),
                      !mean                  ? "n/a"
                      : *mean < standardLead ? "no"
                      : least < standardLead ? "on the mean only"
                                             : "yes"});
    }
    {
        const auto value = quotient(million.componentExecuteMs, million.pcre2Ms);
        // Shown for information; the verdict rests on the figure above it, as the goal is about
        // Execute itself.
        const auto readThrough = quotient(million.componentMs, million.pcre2Ms);
        goals.addRow({"Execute over 1,000,000 matches within 2× of raw PCRE2",
                      "Execute alone: component ÷ PCRE2 JIT = " + ratioCell(value) +
                          " (every match read as well: " + ratioCell(readThrough) + ")",
                      value ? (*value <= millionAllowance ? "yes" : "no") : "n/a"});
    }
    {
        const MemoryFigures& figures = million.componentMemory;
        // The size test guards the division below, and the multiple is left at zero when there is
        // nothing to divide.
        const bool measured = figures.failure.empty() && figures.textBytes > 0;
        const double multiple = measured ? static_cast<double>(figures.peakGrowthBytes) /
                                               static_cast<double>(figures.textBytes)
                                         : 0;
        goals.addRow(
            {"memory of that Execute a small multiple (≤ 4×) of the text",
             measured ? ratio(multiple) + " the text's " + megabytes(figures.textBytes) : "n/a",
             measured && multiple <= memoryAllowance ? "yes" : "no"});
    }
    // Goes through overBestPeer, so cases where the component failed or no peer qualified are not
    // counted, and the total in this row equals the one in the paragraph under the best-peer
    // table.
    addEveryCaseGoal(goals,
                     "component within 2× of the best of PCRE2 JIT, RE2 and V8 on every case",
                     bestPeerAllowance, report.cases,
                     [](const CaseResult& result) { return overBestPeer(result, componentName); });
    addEveryCaseGoal(goals, "our backtracking executor within 3× of V8 on every case",
                     backtrackingV8Allowance, report.cases, [](const CaseResult& result) {
                         return executorRatiosOf(result).backtrackingOverV8;
                     });
    // Cases the linear-time executor cannot run have no time, so they drop out through the empty
    // quotient and need no test here.
    addEveryCaseGoal(
        goals, "linear-time executor within 10× of raw PCRE2 JIT on every case it runs",
        linearPcre2Allowance, report.cases,
        [](const CaseResult& result) { return executorRatiosOf(result).linearOverPcre2; });
    addEveryCaseGoal(goals, "linear-time executor within 3× of RE2 on every case both run",
                     linearRe2Allowance, report.cases, [](const CaseResult& result) {
                         return executorRatiosOf(result).linearOverRe2;
                     });
    out += style.table(goals);

    // A copy, because the report is const and notes are added below; those that came with the
    // report stay first.
    std::vector<std::string> notes = report.notes;
    for (const CaseResult& result : report.cases) {
        // disagrees() is true only when both the engine's value and a reference exist, which is
        // what makes at() and the dereference in the note valid without further tests.
        for (const std::string& engine : engineOrder)
            if (disagrees(result, engine))
                notes.push_back(result.benchCase->name + ": " + engine + " found " +
                                std::to_string(result.values.at(engine)) + ", V8 " +
                                std::to_string(*referenceOf(result.values)));
        // Walks the map of failures itself, so the full message is given here, where the tables
        // show just "failed" or "timed out".
        for (const auto& [engine, failure] : result.failures)
            notes.push_back(result.benchCase->name + ": " + engine + " failed: " + failure);
        // Checks the expectation against the route actually taken, because a case that went
        // elsewhere would be averaged in a group it was not meant to stand for. An unknown route
        // counts as a mismatch and is shown as "?".
        if (result.benchCase->routedToProgram && result.route != "program")
            notes.push_back(result.benchCase->name + ": meant for our program, routed to " +
                            (result.route.empty() ? std::string("?") : result.route));
        // An empty string means that the case has no remark for that engine; the same holds for
        // the four tests that follow.
        if (!result.benchCase->backtrackingPeerNote.empty())
            notes.push_back(result.benchCase->name + ": " + result.benchCase->backtrackingPeerNote);
        if (!result.benchCase->standardNote.empty())
            notes.push_back(result.benchCase->name + ": " + result.benchCase->standardNote);
        if (!result.benchCase->boostNote.empty())
            notes.push_back(result.benchCase->name + ": " + result.benchCase->boostNote);
        if (!result.benchCase->re2Note.empty())
            notes.push_back(result.benchCase->name + ": " + result.benchCase->re2Note);
        if (!result.benchCase->hyperscanNote.empty())
            notes.push_back(result.benchCase->name + ": " + result.benchCase->hyperscanNote);
    }
    // The section is left out altogether when nothing was collected, so a clean run ends with the
    // goals table.
    if (!notes.empty()) {
        out += style.heading("Notes", 2);
        for (const std::string& note : notes)
            out += style.bullet(note);
    }
    return out;
}

}  // namespace

std::string renderPlain(const Report& report) {
    return render(report, false);
}
std::string renderMarkdown(const Report& report) {
    return render(report, true);
}

}  // namespace bench
