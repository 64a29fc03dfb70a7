/*
 * Runs the chosen advisory cases on the component first, one search at a time, then sends them all
 * to Node.js as a single batch and prints a row for each case and size. Both sides are held as
 * vectors indexed by case and then by size, in the order of the filtered case list, so the table
 * pairs them by index alone. An empty V8 table means that side gave no answer, and the component's
 * figures are still printed. Progress goes to stderr, the table to stdout.
 */
#include "AdvisoryRun.h"

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <vector>

#include "AdvisoryCases.h"
#include "CaseRunner.h"
#include "CoRegExp.h"
#include "HostileCases.h"
#include "NodeRun.h"
#include "TextForms.h"

namespace runaway {

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    double ms = 0;
    std::optional<std::int64_t> matches;  // null: failed or refused
    std::string failure;                  // the message when there are no matches
};

// One Execute through the binding, every match read, on a fresh RegExp object.
Run runOnComponent(const AdvisoryCase& advisory, const std::u16string& text) {
    const auto regExp = VBScript_RegExp_55_TLB::CoRegExp::Create();
    const auto start = Clock::now();
    const Outcome outcome = runAdvisory(*regExp, advisory, text);
    Run result;
    // The clock stops as soon as runAdvisory returns, so creating the object and unpacking the
    // outcome stay out of the figure.
    result.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (const auto* completed = std::get_if<Completed>(&outcome))
        result.matches = completed->count;
    else
        result.failure = std::get<Failure>(outcome).message;
    discardErrorInfo();
    return result;
}

// Every case's texts on V8, by case and size; empty with `failure` set when Node.js gave no
// answer.
std::vector<std::vector<Run>> runOnV8(const std::vector<const AdvisoryCase*>& cases,
                                      std::string& version, std::string& failure) {
    // The limit goes out in milliseconds: 10 s becomes 10000.
    nlohmann::json config{{"timeoutMs", v8TimeLimitSeconds * 1000},
                          {"cases", nlohmann::json::array()}};
    for (const AdvisoryCase* advisory : cases) {
        nlohmann::json texts = nlohmann::json::array();
        for (const std::size_t size : advisory->sizes)
            texts.push_back(bench::toUtf8(advisory->attack(size)));
        // Cases and their texts are pushed in table order, because the results carry no names and
        // are matched up by position. Strings are converted first, since the JSON library holds
        // UTF-8.
        config["cases"].push_back({{"pattern", bench::toUtf8(advisory->pattern)},
                                   {"flags", advisory->flags},
                                   {"texts", std::move(texts)}});
    }
    std::string output;
    try {
        output = bench::NodeRun("runaway-bench")
                     .run(RUNAWAY_BENCH_NODE, RUNAWAY_BENCH_V8_SCRIPT, config);
    } catch (const std::runtime_error& error) {
        failure = error.what();
        return {};
    }
    // With exceptions turned off, malformed output yields a discarded value, which has to be
    // tested before the results are looked up.
    const nlohmann::json answer = nlohmann::json::parse(output, nullptr, false);
    if (answer.is_discarded() || !answer.contains("results")) {
        failure = "Node.js gave no results";
        return {};
    }
    version = answer.value("node", std::string());
    std::vector<std::vector<Run>> runs;
    // One inner array per case, holding one result per size, which mirrors the nesting of the
    // request.
    for (const auto& caseResults : answer["results"]) {
        std::vector<Run>& caseRuns = runs.emplace_back();
        for (const auto& result : caseResults) {
            Run& run = caseRuns.emplace_back();
            run.ms = result["ms"].get<double>();
            if (result.contains("matches"))
                run.matches = result["matches"].get<std::int64_t>();
            else
                run.failure = result["failure"].get<std::string>();
        }
    }
    return runs;
}

// Without g a search stops at its first match, so the count is shown as a plain yes or no; with g,
// 1 gives "1 match" and 3 gives "3 matches".
std::string outcomeOf(const Run& run, const std::string& flags) {
    if (!run.matches)
        return run.failure;
    if (flags.find('g') == std::string::npos)
        return *run.matches == 0 ? "no match" : "match";
    return std::to_string(*run.matches) + (*run.matches == 1 ? " match" : " matches");
}

// The width includes the dots: at 28, a text of 40 bytes keeps its first 25 and gains "...", while
// one of 28 is left whole. The width must be at least 3, or the unsigned subtraction wraps.
std::string shortened(std::string text, std::size_t width) {
    if (text.size() > width)
        text = text.substr(0, width - 3) + "...";
    return text;
}

}  // namespace

// Only pointers into the advisory table are kept, which works because that table owns its cases
// and outlives this call. An empty filter is found in every name, so it selects all of them.
int runAdvisories(const std::string& filter) {
    std::vector<const AdvisoryCase*> cases;
    for (const AdvisoryCase& advisory : advisoryCases())
        if (advisory.name.find(filter) != std::string::npos)
            cases.push_back(&advisory);

    std::vector<std::vector<Run>> component;
    for (const AdvisoryCase* advisory : cases) {
        std::vector<Run>& runs = component.emplace_back();
        for (const std::size_t size : advisory->sizes) {
            std::fprintf(stderr, "component: %s, n = %zu\n", advisory->name.c_str(), size);
            runs.push_back(runOnComponent(*advisory, advisory->attack(size)));
        }
    }
    std::fprintf(stderr, "running V8 (each run stopped at %d s)\n", v8TimeLimitSeconds);
    std::string version;
    std::string failure;
    const std::vector<std::vector<Run>> v8 = runOnV8(cases, version, failure);
    if (!failure.empty())
        std::fprintf(stderr, "V8: %s\n", failure.c_str());

    std::printf("%-34s %-13s %7s  %10s %-76s  %10s %-28s %s\n", "case", "kind", "n", "ours ms",
                "our outcome", "V8 ms", "V8 outcome", "refused where V8 answered");
    std::size_t refusals = 0;
    std::size_t disagreements = 0;
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const AdvisoryCase& advisory = *cases[index];
        for (std::size_t size = 0; size < advisory.sizes.size(); ++size) {
            const Run& ours = component[index][size];
            // Null when V8 gave no answer; the row then shows "-" and "n/a" and counts as neither
            // a refusal nor a disagreement.
            const Run* theirs = v8.empty() ? nullptr : &v8[index][size];
            // Needs a count from V8: if both sides fail, for instance when V8 hits its time limit
            // too, the last column stays blank.
            const bool refused = !ours.matches && theirs && theirs->matches;
            // Compares counts only, so 3 matches against 3 agree whatever texts they hold.
            const bool differs =
                ours.matches && theirs && theirs->matches && *ours.matches != *theirs->matches;
            refusals += refused ? 1 : 0;
            disagreements += differs ? 1 : 0;
            // The temporary strings behind these c_str() calls live until the whole printf
            // statement ends, so the pointers stay valid while it prints.
            std::printf("%-34s %-13s %7zu  %10.1f %-76s  %10s %-28s %s\n",
                        shortened(advisory.name, 34).c_str(), kindName(advisory.kind),
                        advisory.sizes[size], ours.ms,
                        shortened(outcomeOf(ours, advisory.flags), 76).c_str(),
                        theirs ? std::to_string(static_cast<long long>(theirs->ms)).c_str() : "-",
                        theirs ? shortened(outcomeOf(*theirs, advisory.flags), 28).c_str() : "n/a",
                        refused   ? "REFUSED"
                        : differs ? "DIFFERENT ANSWER"
                                  : "");
        }
    }
    std::printf(
        "\nours: the component through the binding, one Execute with every match read (first "
        "match only\nwithout g), on a fresh RegExp object; V8: Node.js %s, the same search, "
        "each run stopped\nat %d s. The component refused %zu of the runs V8 answered; %zu "
        "answers differ.\nSources of the patterns: tests/runaway/AdvisoryCases.cpp.\n",
        version.empty() ? "(did not run)" : version.c_str(), v8TimeLimitSeconds, refusals,
        disagreements);
    // Refusals and differing answers are reported in the table but leave the exit status at 0.
    return failure.empty() ? 0 : 1;
}

}  // namespace runaway
