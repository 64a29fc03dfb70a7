// dfafirst-bench: one Execute through the binding, every match read, with the search starting
// on the lazy DFA (the default) and with that switched off (EngineOptions::dfaFirst), over
// patterns whose shape makes a backtracking first stage slow: repeats that trade units before a
// part that fails, and patterns that must end at the text's end; and the same with the search
// from a literal every match ends with on and off (EngineOptions::reverseSuffix), over patterns
// bounded in length that end with one. Prints each case's match count
// (the two must agree), the median time of one Execute each way (the object made and its
// pattern compiled before) and their ratio, beside RE2's find-all of the whole matches. `--case
// TEXT` runs only the cases whose name holds TEXT.
#include <re2/re2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "CoRegExp.h"
#include "Corpus.h"
#include "RegExpCalls.h"
#include "TextForms.h"
#include "VBScript_RegExp_55_TLB.h"
#include "com/Bstr.h"
#include "com/ComPtr.h"
#include "com/Runtime.h"
#include "regexp/Registration.h"

namespace {

using namespace VBScript_RegExp_55_TLB;
using Clock = std::chrono::steady_clock;

// The switch a case turns off for its second column.
enum class Path { dfaFirst, reverseSuffix };

struct Case {
    std::string name;
    std::u16string pattern;
    std::u16string text;
    bool multiline = false;
    Path path = Path::dfaFirst;
};

// The novel with an address and a host with its port after every `spacing` units.
std::u16string withAddresses(const std::u16string& novel, std::size_t spacing) {
    std::u16string text;
    for (std::size_t at = 0; at < novel.size(); at += spacing)
        text += novel.substr(at, spacing) + u" mail mary.ann@example.com at 10.0.12.7:8080 ";
    return text;
}

// Letters from a fixed generator, so that a pattern of letters finds near misses everywhere.
std::u16string letters(std::size_t units, std::u16string_view alphabet) {
    std::u16string text(units, u' ');
    std::uint32_t state = 2027;
    for (char16_t& unit : text) {
        state = state * 1103515245u + 12345u;
        unit = alphabet[(state >> 16) % alphabet.size()];
    }
    return text;
}

std::vector<Case> makeCases() {
    const std::u16string_view chain = u"A[AB]B[BC]C[CD]D[DE]E[EF]F[FG]G[GH]H[HI]I[IJ]J$";
    const std::u16string megabyte = letters(std::size_t{1} << 20, u"ABCDEFGHIJ");
    const std::u16string novel = bench::generateMixedText(900'000, bench::mixedTextSeed);
    std::vector<Case> cases;
    // The one `=` at the start: each place the first repeat gives back is tried with each
    // length of the second.
    cases.push_back(
        {".*.*=.* over =, then 10,000 units", u".*.*=.*", u"=" + std::u16string(10'000, u'x')});
    cases.push_back({"signed terms over 2n, 100,000 spaces, !",
                     u"^([+-]?\\d*n)?\\s*(?:([+-]?)\\s*(\\d+))?$",
                     u"2n" + std::u16string(100'000, u' ') + u"!"});
    cases.push_back({"signed terms over 2n, 100,000 spaces, 7",
                     u"^([+-]?\\d*n)?\\s*(?:([+-]?)\\s*(\\d+))?$",
                     u"2n" + std::u16string(100'000, u' ') + u"7"});
    cases.push_back({"A..J$ over 1 MB, no match", std::u16string(chain), megabyte});
    cases.push_back(
        {"A..J$ over 1 MB, one match", std::u16string(chain), megabyte + u"ABBCCDDEEFFGGHHIIJJ"});
    cases.push_back({"(\\w+) (\\w+)$ over the novel", u"(\\w+) (\\w+)$", novel});
    cases.push_back({"Holmes..Watson over the novel",
                     u"Holmes(?:\\s*.+\\s*){0,10}Watson|Watson(?:\\s*.+\\s*){0,10}Holmes", novel});
    cases.push_back({"\\s*[a-z]+\\s*= over the novel", u"\\s*[a-z]+\\s*=", novel});
    cases.push_back({"\\w*\\w*\\d over the novel", u"\\w*\\w*\\d", novel});
    cases.push_back({"(.*)(.*)@(.*) over the novel", u"(.*)(.*)@(.*)", novel});
    cases.push_back({"(\\w+)\\s+(\\w+)$ over a line", u"(\\w+)\\s+(\\w+)$",
                     novel.substr(0, novel.find(u'\r'))});
    const std::u16string addressed = withAddresses(novel, 5000);
    const auto fromSuffix = [&](std::string name, std::u16string pattern, std::u16string text) {
        cases.push_back({"suffix: " + std::move(name), std::move(pattern), std::move(text), false,
                         Path::reverseSuffix});
    };
    fromSuffix("host:8080 over the novel", u"(\\d{1,3}\\.){3}\\d{1,3}:8080", addressed);
    fromSuffix("\\w{1,20}@example\\.com over the novel", u"[\\w.]{1,20}@example\\.com", addressed);
    fromSuffix("[a-z]{1,8}ing\\b over the novel", u"[a-z]{1,8}ing\\b", novel);
    fromSuffix("\\b\\w{1,4}ed\\b over the novel", u"\\b\\w{1,4}ed\\b", novel);
    fromSuffix("(\\w{1,6}) (\\w{1,6})'s over the novel", u"(\\w{1,6}) (\\w{1,6})'s", novel);
    return cases;
}

struct Outcome {
    std::int32_t matches = 0;
    double milliseconds = 0;
};

// One Execute over the case's text, every match's value read. The object is made and its
// pattern compiled once, by the warm-up, as a program reusing one object has it.
Outcome executeOnce(IRegExp2& regExp, const com::Bstr& source) {
    const auto start = Clock::now();
    const com::ComPtr<IMatchCollection2> matches = execute(regExp, source);
    Outcome outcome;
    outcome.matches = count(*matches);
    std::size_t units = 0;
    for (std::int32_t index = 0; index < outcome.matches; ++index)
        units += value(*item(*matches, index)).length();
    outcome.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (units > source.length())
        throw std::logic_error("matches longer than the text");
    return outcome;
}

// The median of several runs after a warm-up; fewer runs for the slow ones.
Outcome measure(const Case& benchCase, const com::Bstr& source, bool pathOn) {
    regexp::EngineOptions options;
    options.dfaFirst = pathOn || benchCase.path != Path::dfaFirst;
    options.reverseSuffix = pathOn || benchCase.path != Path::reverseSuffix;
    if (com::failed(regexp::registerRegExpClass(options)))
        throw std::runtime_error("the RegExp class could not be registered");
    const com::ComPtr<IRegExp2> regExp = CoRegExp::Create();
    setPattern(*regExp, benchCase.pattern);
    setGlobal(*regExp, true);
    setMultiline(*regExp, benchCase.multiline);
    const Outcome warmUp = executeOnce(*regExp, source);
    const int runs = warmUp.milliseconds > 500 ? 3 : warmUp.milliseconds > 50 ? 7 : 21;
    std::vector<double> times;
    for (int run = 0; run < runs; ++run)
        times.push_back(executeOnce(*regExp, source).milliseconds);
    std::sort(times.begin(), times.end());
    return {warmUp.matches, times[times.size() / 2]};
}

// RE2 over a UTF-8 copy of the text, the whole match only (RE2 is fastest so): a peer's time
// for the same search, whose count may differ where RE2's `.` and `\s` differ from
// JavaScript's (`.` takes \r).
Outcome measureRe2(const Case& benchCase) {
    const std::string text = bench::toUtf8(benchCase.text);
    RE2::Options options;
    options.set_log_errors(false);
    const RE2 expression((benchCase.multiline ? "(?m)" : "") + bench::toUtf8(benchCase.pattern),
                         options);
    if (!expression.ok())
        throw std::runtime_error("RE2: " + expression.error());
    const auto once = [&] {
        const auto start = Clock::now();
        Outcome outcome;
        re2::StringPiece match;
        for (std::size_t position = 0; position <= text.size();) {
            if (!expression.Match(text, position, text.size(), RE2::UNANCHORED, &match, 1))
                break;
            ++outcome.matches;
            const auto begin = static_cast<std::size_t>(match.data() - text.data());
            position = match.empty() ? begin + 1 : begin + match.size();
        }
        outcome.milliseconds =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        return outcome;
    };
    const Outcome warmUp = once();
    const int runs = warmUp.milliseconds > 500 ? 3 : warmUp.milliseconds > 50 ? 7 : 21;
    std::vector<double> times;
    for (int run = 0; run < runs; ++run)
        times.push_back(once().milliseconds);
    std::sort(times.begin(), times.end());
    return {warmUp.matches, times[times.size() / 2]};
}

}  // namespace

int main(int argc, char** argv) {
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--case" && i + 1 < argc) {
            only = argv[++i];
        } else {
            std::fprintf(stderr, "usage: dfafirst-bench [--case TEXT]\n");
            return 2;
        }
    }
    if (com::failed(com::CoInitialize(nullptr)))
        return 1;
    int status = 0;
    try {
        std::printf("%-42s %8s %14s %14s %8s %10s %8s\n", "case", "matches", "the path (ms)",
                    "without (ms)", "ratio", "RE2 (ms)", "matches");
        for (const Case& benchCase : makeCases()) {
            if (!only.empty() && benchCase.name.find(only) == std::string::npos)
                continue;
            const com::Bstr source(benchCase.text);
            const Outcome first = measure(benchCase, source, true);
            const Outcome without = measure(benchCase, source, false);
            const Outcome peer = measureRe2(benchCase);
            std::printf("%-42s %8d %14.4f %14.4f %7.1fx %10.4f %8d%s\n", benchCase.name.c_str(),
                        first.matches, first.milliseconds, without.milliseconds,
                        without.milliseconds / first.milliseconds, peer.milliseconds, peer.matches,
                        first.matches == without.matches ? "" : "  (counts differ)");
            if (first.matches != without.matches)
                status = 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "dfafirst-bench: %s\n", error.what());
        status = 1;
    }
    com::CoUninitialize();
    return status;
}
