// literal-set-bench: how fast a choice among literals is found, by the component (through the
// binding, as the pages call it: Execute with global on, then Count) and by raw PCRE2 JIT and
// RE2 counting the same matches. The sets: five names, the text's first 50 and 3,000 distinct
// words of four letters or more, and 2,663 long words (two or three of those joined, 15 letters
// or more, each one also written into the text every 2,000 units), each with and without
// ignore-case; over the bench's mixed text and over its Cyrillic form (every ASCII letter moved
// to the Cyrillic block, the sets alike).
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

enum class Text { mixed, withLongWords };

struct Case {
    std::string name;
    std::u16string pattern;
    bool ignoreCase = false;
    bool cyrillic = false;  // over the Cyrillic form of the text
    Text text = Text::mixed;
};

// Words of 15 letters or more: two or three of `words` in turn joined.
std::vector<std::u16string> longWordsOf(const std::vector<std::u16string>& words,
                                        std::size_t count) {
    std::vector<std::u16string> joinedWords;
    for (std::size_t index = 0; index + 2 < words.size() && joinedWords.size() < count; ++index) {
        std::u16string word = words[index] + words[index + 1];
        if (word.size() < 15)
            word += words[index + 2];
        joinedWords.push_back(std::move(word));
    }
    return joinedWords;
}

// The text with one of `words` in turn written in after every `spacing` units.
std::u16string withWords(std::u16string_view text, const std::vector<std::u16string>& words,
                         std::size_t spacing) {
    std::u16string result;
    for (std::size_t at = 0, index = 0; at < text.size(); at += spacing, ++index) {
        result += text.substr(at, spacing);
        result += u' ';
        result += words[index % words.size()];
        result += u' ';
    }
    return result;
}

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
    // A set too big for PCRE2's compiled form (its offsets are 16 bits wide): no figure.
    if (!code || pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE) != 0)
        return -1;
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
        return -1;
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
    const std::vector<std::u16string> longWords = longWordsOf(words, 2663);
    const std::u16string longSet = joined(longWords);
    const std::u16string longText = withWords(text, longWords, 2000);
    const std::u16string cyrillicLongText = cyrillicForm(longText);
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
            cases.push_back({std::to_string(longWords.size()) + " long words" + suffix,
                             form(longSet), ignoreCase, cyrillic, Text::withLongWords});
        }
    }
    // Each text in the three forms the engines take, by [long words][Cyrillic].
    const std::u16string* texts[2][2] = {{&text, &cyrillicText}, {&longText, &cyrillicLongText}};
    std::vector<com::Bstr> bstrs;
    std::vector<std::string> utf8s;
    for (const auto& pair : texts) {
        for (const std::u16string* form : pair) {
            bstrs.emplace_back(*form);
            utf8s.push_back(bench::toUtf8(*form));
        }
    }
    std::printf("text: %zu UTF-16 units; median of %d runs, milliseconds (matches)\n", text.size(),
                runs);
    std::printf("%-30s %18s %18s %18s\n", "case", "component", "PCRE2 JIT", "RE2");
    for (const Case& item : cases) {
        if (!only.empty() && item.name.find(only) == std::string::npos)
            continue;
        std::int64_t ours = 0;
        std::int64_t pcre2 = 0;
        std::int64_t re2 = 0;
        const std::size_t form =
            (item.text == Text::withLongWords ? 2 : 0) + (item.cyrillic ? 1 : 0);
        const std::u16string& units = *texts[form / 2][form % 2];
        const double oursTime = medianMilliseconds(
            runs, [&] { return componentCount(item, bstrs[form]); }, ours);
        if (componentOnly) {
            std::printf("%-30s %10.2f (%5lld)\n", item.name.c_str(), oursTime,
                        static_cast<long long>(ours));
            continue;
        }
        const double pcre2Time = medianMilliseconds(
            runs, [&] { return pcre2Count(item, units); }, pcre2);
        const double re2Time = medianMilliseconds(
            runs, [&] { return re2Count(item, utf8s[form]); }, re2);
        const auto figure = [](double time, std::int64_t found) {
            char text[64];
            if (found < 0)
                std::snprintf(text, sizeof text, "%18s", "n/a");
            else
                std::snprintf(text, sizeof text, "%10.2f (%5lld)", time,
                              static_cast<long long>(found));
            return std::string(text);
        };
        const bool agree = (pcre2 < 0 || pcre2 == ours) && (re2 < 0 || re2 == ours);
        std::printf("%-30s %s %s %s%s\n", item.name.c_str(), figure(oursTime, ours).c_str(),
                    figure(pcre2Time, pcre2).c_str(), figure(re2Time, re2).c_str(),
                    agree ? "" : "  counts differ");
    }
    com::CoUninitialize();
    return 0;
}
