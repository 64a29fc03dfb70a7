/*
 * Translates the argument list into a CommandLine, starting from the struct's defaults and
 * changing a field when a switch asks for it. parseCommandLine walks the list once, left to right,
 * and pairs a switch with the argument after it; parseBudget handles the one numeric value. An
 * unusable argument ends the parse with a UsageError, so the caller never receives a half-filled
 * result. The usage text is kept alongside and has to be edited together with the names the parser
 * accepts.
 */
#include "CommandLine.h"

#include <charconv>
#include <system_error>

namespace probe {
namespace {

// Accepts digits alone, since from_chars skips no spaces and takes no plus sign, and a minus sign
// fails for an unsigned type. "12x" stops at the x, short of the end, and is refused; a number too
// large for 64 bits comes back as an error. Zero is accepted.
std::uint64_t parseBudget(std::string_view text) {
    std::uint64_t steps = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, steps);
    if (text.empty() || error != std::errc() || stop != end)
        throw UsageError("--backtracking-budget needs a whole number of steps, not \"" +
                         std::string(text) + "\"");
    return steps;
}

}  // namespace

// A repeated --engine or --backtracking-budget overrides the earlier one, while repeated --without
// switches add up, because nothing here turns an engine back on.
CommandLine parseCommandLine(const std::vector<std::string_view>& arguments) {
    CommandLine commandLine;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view name = arguments[i];
        if (name == "--help") {
            // Parsing goes on after --help, so a bad argument later in the list still throws.
            commandLine.helpWanted = true;
            continue;
        }
        if (name != "--engine" && name != "--backtracking-budget" && name != "--without")
            throw UsageError("unknown argument \"" + std::string(name) + "\"");
        // This check must come before the ++i below, which would otherwise read past the end of
        // the list.
        if (i + 1 == arguments.size())
            throw UsageError(std::string(name) + " needs a value");
        // The next argument is taken as the value whatever it looks like: "--engine --help" fails
        // on the value "--help" and does not ask for help.
        const std::string_view value = arguments[++i];
        if (name == "--backtracking-budget") {
            commandLine.backtrackingBudget = parseBudget(value);
        } else if (name == "--without") {
            if (value == "sequence")
                commandLine.sequenceSearch = false;
            else if (value == "anchored")
                commandLine.anchoredPcre2 = false;
            else if (value == "dfa")
                commandLine.dfa = false;
            else if (value == "one-pass")
                commandLine.onePass = false;
            else if (value == "relaxed-plan")
                commandLine.relaxedPlan = false;
            else if (value == "dfa-first")
                commandLine.dfaFirst = false;
            else if (value == "reverse-suffix")
                commandLine.reverseSuffix = false;
            else if (value == "pcre2-hand-over")
                commandLine.pcre2HandsOver = false;
            else if (value == "literal-set")
                commandLine.literalSet = false;
            else if (value == "memo")
                commandLine.memo = false;
            else
                throw UsageError(
                    "--without takes sequence, anchored, dfa, one-pass, relaxed-plan, dfa-first, "
                    "reverse-suffix, pcre2-hand-over, literal-set or memo, not \"" +
                    std::string(value) + "\"");
        } else if (value == "program" || value == "linear") {
            // Both fields are written in each engine branch, so the last switch wins completely:
            // "linear" then "program" ends with linearFirst false.
            commandLine.programOnly = true;
            commandLine.linearFirst = value == "linear";
        } else if (value == "auto") {
            // Equal to the defaults, but needed to undo an earlier --engine on the same line.
            commandLine.programOnly = false;
            commandLine.linearFirst = false;
        } else {
            // Reached for --engine alone, as the other two value switches have their own branches
            // and unknown names were refused above.
            throw UsageError("--engine takes \"program\", \"linear\" or \"auto\", not \"" +
                             std::string(value) + "\"");
        }
    }
    return commandLine;
}

// Adjacent literals joined into one string, with the line breaks written out. A new --without name
// belongs here, in the parser's chain and in that chain's error message.
std::string usageText() {
    return "usage: regexp-probe [--engine auto|program|linear] [--backtracking-budget N]\n"
           "                    [--without ENGINE]... [--help]\n"
           "  reads one JSON request per line on standard input, answers one JSON line each\n"
           "  --engine program          every pattern runs on our program, none on PCRE2\n"
           "  --engine linear           every pattern runs on our program, on the linear-time\n"
           "                            executor from the start wherever it can run it\n"
           "  --engine auto             patterns are routed as in the program (the default)\n"
           "  --backtracking-budget N   each operation's backtracking budget is N steps, so\n"
           "                            regular patterns go on to the linear-time executor\n"
           "  --without ENGINE          leaves one engine out (repeatable): sequence (the\n"
           "                            sequence search before PCRE2), anchored (PCRE2's\n"
           "                            anchored tries), dfa, one-pass, relaxed-plan,\n"
           "                            dfa-first (the lazy DFA before PCRE2),\n"
           "                            reverse-suffix (searches from a literal every match\n"
           "                            ends with, by the reverse DFA),\n"
           "                            pcre2-hand-over (a PCRE2 search that needs more\n"
           "                            than its first match limit goes on with our\n"
           "                            executors; without it, each PCRE2 search gets the\n"
           "                            operation's whole remaining PCRE2 budget),\n"
           "                            literal-set (the scan for a choice of literals),\n"
           "                            memo (the backtracking executor's memo of failed\n"
           "                            states)\n";
}

}  // namespace probe
