// literal-set-bench: how fast a choice among literals is found, by the component (through the
// binding, as the pages call it: Execute with global on, then Count) and by raw PCRE2 JIT and
// RE2 counting the same matches. The sets: five names, the text's first 50 and 3,000 distinct
// words of four letters or more, each with and without ignore-case; over the bench's mixed text
// and over its Cyrillic form (every ASCII letter moved to the Cyrillic block, the sets alike).
// Each figure is the median of several runs; the counts must agree, or the bench says so.
//
//   literal-set-bench [--runs N] [--case TEXT] [--size BYTES] [--component-only]
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>
#include <re2/re2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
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

struct Case {
    std::string name;
    std::u16string pattern;
    bool ignoreCase = false;
    bool cyrillic = false;  // over the Cyrillic form of the text
};

bool isAsciiLetter(char16_t unit) {
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}

// Every ASCII letter moved to the Cyrillic block: a-z to U+0430.., A-Z to U+0410...
std::u16string cyrillicForm(std::u16string_view text) {
    std::u16string moved(text);
    for (char16_t& unit : moved) {
        if (unit >= u'a' && unit <= u'z')
            unit = static_cast<char16_t>(0x0430 + (unit - u'a'));
        else if (unit >= u'A' && unit <= u'Z')
            unit = static_cast<char16_t>(0x0410 + (unit - u'A'));
    }
    return moved;
}

// The text's distinct words of four letters or more, in the order they first appear.
std::vector<std::u16string> wordsOf(std::u16string_view text, std::size_t count) {
    std::vector<std::u16string> words;
    std::set<std::u16string> seen;
    for (std::size_t at = 0; at < text.size() && words.size() < count;) {
        if (!isAsciiLetter(text[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && isAsciiLetter(text[end]))
            ++end;
        std::u16string word(text.substr(at, end - at));
        if (word.size() >= 4 && seen.insert(word).second)
            words.push_back(std::move(word));
        at = end;
    }
    return words;
}

std::u16string joined(const std::vector<std::u16string>& words) {
    std::u16string pattern;
    for (const auto& word : words) {
        if (!pattern.empty())
            pattern += u'|';
        pattern += word;
    }
    return pattern;
}

std::int64_t componentCount(const Case& item, const com::Bstr& text) {
    using namespace VBScript_RegExp_55_TLB;
    const com::ComPtr<IRegExp2> regExp = CoRegExp::Create();
    setPattern(*regExp, item.pattern);
    setIgnoreCase(*regExp, item.ignoreCase);
    setGlobal(*regExp, true);
    const com::ComPtr<IMatchCollection2> matches = execute(*regExp, text);
    return count(*matches);
}

struct CodeFree {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataFree {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

std::int64_t pcre2Count(const Case& item, std::u16string_view text) {
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    const std::uint32_t options = PCRE2_UTF | (item.ignoreCase ? PCRE2_CASELESS : 0);
    const std::unique_ptr<pcre2_code, CodeFree> code(
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(item.pattern.data()), item.pattern.size(),
                      options, &error, &errorOffset, nullptr));
    if (!code)
        throw std::runtime_error("pcre2_compile failed");
    if (pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE) != 0)
        throw std::runtime_error("pcre2_jit_compile failed");
    const std::unique_ptr<pcre2_match_data, MatchDataFree> data(
        pcre2_match_data_create_from_pattern(code.get(), nullptr));
    std::int64_t found = 0;
    for (PCRE2_SIZE start = 0; start <= text.size();) {
        const int result = pcre2_jit_match(code.get(), reinterpret_cast<PCRE2_SPTR>(text.data()),
                                           text.size(), start, 0, data.get(), nullptr);
        if (result < 0)
            break;
        ++found;
        const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(data.get());
        start = offsets[1] > offsets[0] ? offsets[1] : offsets[0] + 1;
    }
    return found;
}

std::int64_t re2Count(const Case& item, const std::string& text) {
    RE2::Options options;
    options.set_case_sensitive(!item.ignoreCase);
    options.set_log_errors(false);
    // Room for the DFA of a big set: with the default, RE2 falls back to its NFA there.
    options.set_max_mem(std::int64_t{1} << 30);
    const RE2 expression(bench::toUtf8(item.pattern), options);
    if (!expression.ok())
        throw std::runtime_error("RE2: " + expression.error());
    const re2::StringPiece subject(text);
    re2::StringPiece match;
    std::int64_t found = 0;
    std::size_t start = 0;
    while (start <= subject.size() &&
           expression.Match(subject, start, subject.size(), RE2::UNANCHORED, &match, 1)) {
        ++found;
        const auto end = static_cast<std::size_t>(match.data() - subject.data()) + match.size();
        start = match.empty() ? end + 1 : end;
    }
    return found;
}

// The median of `runs` timings of `run`, in milliseconds, and the count it gave.
double medianMilliseconds(int runs, const std::function<std::int64_t()>& run,
                          std::int64_t& counted) {
    std::vector<double> times;
    for (int index = 0; index < runs; ++index) {
        const auto begin = std::chrono::steady_clock::now();
        counted = run();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 7;
    std::string only;
    std::size_t size = std::size_t{4} << 20;
    bool componentOnly = false;  // to profile the component alone
    for (int index = 1; index < argc; ++index) {
        const std::string name = argv[index];
        if (name == "--component-only") {
            componentOnly = true;
            continue;
        }
        if (index + 1 == argc)
            break;
        ++index;
        if (name == "--runs")
            runs = std::max(1, std::atoi(argv[index]));
        else if (name == "--case")
            only = argv[index];
        else if (name == "--size")
            size = static_cast<std::size_t>(std::atoll(argv[index]));
    }
    if (com::failed(com::CoInitialize(nullptr)) || com::failed(regexp::registerRegExpClass()))
        return 1;
    const std::u16string text = bench::generateMixedText(size, bench::mixedTextSeed);
    const std::u16string cyrillicText = cyrillicForm(text);
    const std::u16string names = u"Sherlock|Holmes|Watson|Irene|Adler";
    const std::vector<std::u16string> words = wordsOf(text, 3000);
    const std::u16string fifty = joined({words.begin(), words.begin() + 50});
    const std::u16string all = joined(words);
    std::vector<Case> cases;
    for (const bool cyrillic : {false, true}) {
        for (const bool ignoreCase : {false, true}) {
            const std::string suffix =
                std::string(ignoreCase ? " (i)" : "") + (cyrillic ? ", Cyrillic" : "");
            const auto form = [&](const std::u16string& pattern) {
                return cyrillic ? cyrillicForm(pattern) : pattern;
            };
            cases.push_back({"5 names" + suffix, form(names), ignoreCase, cyrillic});
            cases.push_back({"50 words" + suffix, form(fifty), ignoreCase, cyrillic});
            cases.push_back({std::to_string(words.size()) + " words" + suffix, form(all),
                             ignoreCase, cyrillic});
        }
    }
    const com::Bstr textBstr(text);
    const com::Bstr cyrillicBstr(cyrillicText);
    const std::string textUtf8 = bench::toUtf8(text);
    const std::string cyrillicUtf8 = bench::toUtf8(cyrillicText);
    std::printf("text: %zu UTF-16 units; median of %d runs, milliseconds (matches)\n", text.size(),
                runs);
    std::printf("%-30s %18s %18s %18s\n", "case", "component", "PCRE2 JIT", "RE2");
    for (const Case& item : cases) {
        if (!only.empty() && item.name.find(only) == std::string::npos)
            continue;
        std::int64_t ours = 0;
        std::int64_t pcre2 = 0;
        std::int64_t re2 = 0;
        const double oursTime = medianMilliseconds(
            runs, [&] { return componentCount(item, item.cyrillic ? cyrillicBstr : textBstr); },
            ours);
        if (componentOnly) {
            std::printf("%-30s %10.2f (%5lld)\n", item.name.c_str(), oursTime,
                        static_cast<long long>(ours));
            continue;
        }
        const double pcre2Time = medianMilliseconds(
            runs, [&] { return pcre2Count(item, item.cyrillic ? cyrillicText : text); }, pcre2);
        const double re2Time = medianMilliseconds(
            runs, [&] { return re2Count(item, item.cyrillic ? cyrillicUtf8 : textUtf8); }, re2);
        std::printf("%-30s %10.2f (%5lld) %10.2f (%5lld) %10.2f (%5lld)%s\n", item.name.c_str(),
                    oursTime, static_cast<long long>(ours), pcre2Time,
                    static_cast<long long>(pcre2), re2Time, static_cast<long long>(re2),
                    ours == pcre2 && ours == re2 ? "" : "  counts differ");
    }
    com::CoUninitialize();
    return 0;
}
