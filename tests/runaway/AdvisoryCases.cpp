#include "AdvisoryCases.h"

#include <string_view>

namespace runaway {

namespace {

// `prefix`, `unit` n times, `suffix`: the shape of nearly every attack text.
std::function<std::u16string(std::size_t)> repeat(std::u16string_view prefix,
                                                  std::u16string_view unit,
                                                  std::u16string_view suffix = {}) {
    return [prefix = std::u16string(prefix), unit = std::u16string(unit),
            suffix = std::u16string(suffix)](std::size_t n) {
        std::u16string text = prefix;
        text.reserve(prefix.size() + unit.size() * n + suffix.size());
        for (std::size_t i = 0; i < n; ++i)
            text += unit;
        return text + suffix;
    };
}

// n distinct dollar-quote tags, "$a$ $b$ ... ", none of them closed: every tag's search runs to
// the end of the text.
std::u16string unclosedTags(std::size_t n) {
    std::u16string text;
    for (std::size_t i = 0; i < n; ++i) {
        text += u'$';
        for (std::size_t rest = i;; rest /= 26) {
            text += static_cast<char16_t>(u'a' + rest % 26);
            if (rest < 26)
                break;
        }
        text += u"$ ";
    }
    return text;
}

constexpr std::array<std::size_t, 3> quadraticSizes{10'000, 30'000, 100'000};
constexpr std::array<std::size_t, 3> cubicSizes{500, 1'500, 3'000};

std::vector<AdvisoryCase> makeCases() {
    using Kind = AdvisoryKind;
    std::vector<AdvisoryCase> cases;
    const auto add = [&](AdvisoryCase advisory) { cases.push_back(std::move(advisory)); };

    // Exponential: nested or overlapping repeats, the text failing at its last character.
    // OWASP, "Regular expression Denial of Service - ReDoS", its list of evil patterns.
    add({"OWASP nested plus",
         "OWASP ReDoS page",
         Kind::exponential,
         u"^(a+)+$",
         "",
         repeat(u"", u"a", u"!"),
         {20, 25, 30}});
    add({"OWASP letters star",
         "OWASP ReDoS page",
         Kind::exponential,
         u"^([a-zA-Z]+)*$",
         "",
         repeat(u"", u"a", u"!"),
         {20, 25, 30}});
    add({"OWASP a or aa",
         "OWASP ReDoS page",
         Kind::exponential,
         u"^(a|aa)+$",
         "",
         repeat(u"", u"a", u"!"),
         {30, 38, 45}});
    add({"OWASP a or optional a",
         "OWASP ReDoS page",
         Kind::exponential,
         u"^(a|a?)+$",
         "",
         repeat(u"", u"a", u"!"),
         {20, 25, 30}});
    add({"OWASP Java class name",
         "OWASP ReDoS page",
         Kind::exponential,
         u"^(([a-z])+.)+[A-Z]([a-z])+$",
         "",
         repeat(u"", u"a", u"!"),
         {26, 30, 34}});
    add({"OWASP e-mail validator",
         "OWASP ReDoS page",
         Kind::exponential,
         u"^([a-zA-Z0-9])(([\\-.]|[_]+)?([a-zA-Z0-9]+))*(@){1}[a-z0-9]+[.]{1}(([a-z]{2,3})|([a-z]"
         u"{2,3}[.]{1}[a-z]{2,3}))$",
         "",
         repeat(u"", u"a", u"!"),
         {20, 25, 30}});
    // sqlmap, its check for a SELECT * FROM statement (sqlmap issue 5310).
    add({"sqlmap SELECT FROM lexer",
         "sqlmap issue #5310",
         Kind::exponential,
         u"^SELECT(\\s+TOP\\s+[\\d]+)?\\s+\\*\\s+FROM\\s+(([`'\"][^`'\"]+[`'\"]|[\\w.]+)+)(\\s|$)",
         "i",
         repeat(u"SELECT * FROM ", u"X", u"'"),
         {18, 22, 26}});
    // A string-literal rule whose two alternatives both take a backslash (metasploit's malleable
    // profile lexer, pull request 21931).
    add({"string lexer, escapes overlap",
         "metasploit-framework PR #21931",
         Kind::exponential,
         u"\"(\\\\.|[^\"])*\"",
         "",
         repeat(u"\"", u"\\"),
         {28, 34, 40}});

    // Backreferences: only a backtracking matcher runs them.
    add({"urllib basic-auth realm",
         "CVE-2020-8492 (CPython urllib.request)",
         Kind::backreference,
         u"(?:.*,)*[ \\t]*([^ \\t]+)[ \\t]+realm=([\"']?)([^\"']*)\\2",
         "i",
         repeat(u"", u"x,"),
         {20, 24, 28}});
    add({"css-what attribute selector", "CVE-2021-33587 (css-what)", Kind::backreference,
         u"^\\s*((?:\\\\.|[\\w\\u00b0-\\uFFFF-])+)\\s*(?:(\\S?)=\\s*(?:(['\"])([^]*?)\\3|(#?(?:"
         u"\\\\."
         u"|[\\w\\u00b0-\\uFFFF-])*)|)|)\\s*(i)?\\]",
         "", repeat(u"a", u" ", u"!"), quadraticSizes, 0, false});
    add({"SQL dollar-quoted strings",
         "elizaOS issue #14262 (SQL read-only check)",
         Kind::backreference,
         u"\\$([A-Za-z0-9_]*)\\$[\\s\\S]*?\\$\\1\\$",
         "g",
         unclosedTags,
         {3'000, 10'000, 30'000}});

    // Markdown code spans: marked's (its issue 937) and Python-Markdown's (its issue 1617).
    add({"marked code span", "marked issue #937", Kind::backreference,
         u"^(`+)\\s*([\\s\\S]*?[^`])\\s*\\1(?!`)", "", repeat(u"`x", u" ", u"x"), quadraticSizes, 0,
         false});
    add({"Python-Markdown code span",
         "Python-Markdown issue #1617",
         Kind::backreference,
         u"(?:(?<!\\\\)((?:\\\\{2})+)(?=`+)|(?<!\\\\)(`+)(.+?)(?<!`)\\2(?!`))",
         "",
         repeat(u"", u"`"),
         {500, 1'000, 2'000},
         0,
         false});

    // Lookarounds without backreferences.
    // marked's inline text rule before its 0.6.2 fix (marked pull request 1460): each lazy step
    // looks ahead over the rest of the text for an e-mail address; the end of the text matches.
    add({"marked inline text", "marked PR #1460 (Snyk advisory on marked < 0.6.2)",
         Kind::lookaroundOnly,
         u"^(`+|[^`])[\\s\\S]*?(?=[\\\\<!\\[`*~]|\\b_| "
         u"{2,}\\n|https?:\\/\\/|ftp:\\/\\/|www\\.|[a-zA-Z0-9.!#$%&'*+"
         u"\\/=?^_`{|}~-]+@|$)",
         "", repeat(u"", u"a"), quadraticSizes, 1});
    add({"cookie date parser", "bpo-38804 (CPython http.cookiejar LOOSE_HTTP_DATE_RE)",
         Kind::lookaroundOnly,
         u"^(\\d\\d?)(?:\\s+|[-\\/])(\\w+)(?:\\s+|[-\\/])(\\d+)(?:(?:\\s+|:)(\\d\\d?):(\\d\\d)(?::("
         u"\\d\\d))?)?\\s*([-+]?\\d{2,4}|(?![APap][Mm]\\b)[A-Za-z]+)?\\s*(?:\\(\\w+\\))?\\s*$",
         "", repeat(u"1 a 1", u" ", u"!"), cubicSizes, 0, false});
    add({"validator isSlug", "validator.js isSlug, before its 2021 fix", Kind::lookaroundOnly,
         u"^[^\\s-_](?!.*?[-_]{2,})([a-z0-9-\\\\]{1,})[^\\s]*[^-_\\s]$", "",
         repeat(u"a", u"1", u"_"), quadraticSizes, 0, false});

    // Regular but polynomial: adjacent repeats over the same characters.
    add({"nth-check", "CVE-2021-3803 (nth-check)", Kind::polynomial,
         u"^([+-]?\\d*n)?\\s*(?:([+-]?)\\s*(\\d+))?$", "", repeat(u"2n", u" ", u"!"),
         quadraticSizes});
    add({"lodash trim", "CVE-2020-28500 (lodash)", Kind::polynomial, u"^\\s+|\\s+$", "g",
         repeat(u"a", u" ", u"a"), quadraticSizes});
    add({"trim-newlines", "CVE-2021-33623 (trim-newlines)", Kind::polynomial, u"[\\r\\n]+$", "",
         repeat(u"a", u"\n", u"a"), quadraticSizes});
    add({"Stack Exchange trim", "Stack Exchange outage report, 20 July 2016", Kind::polynomial,
         u"^[\\s\\u200c]+|[\\s\\u200c]+$", "g", repeat(u"a", u" ", u"a"), quadraticSizes});
    add({"moment RFC 2822 comments", "CVE-2022-31129 (moment)", Kind::polynomial,
         u"\\([^)]*\\)|[\\n\\t]", "g", repeat(u"", u"("), quadraticSizes});
    add({"ms duration",
         "CVE-2015-8315 (ms)",
         Kind::polynomial,
         u"^((?:\\d+)?\\.?\\d+) *(milliseconds?|msecs?|ms|seconds?|secs?|s|minutes?|mins?|m|"
         u"hours?|hrs?|h|days?|d|years?|yrs?|y)?$",
         "i",
         repeat(u"", u"1", u"!"),
         {3'000, 10'000, 30'000}});
    add({"color-string hwb", "CVE-2021-29060 (color-string)", Kind::polynomial,
         u"^hwb\\(\\s*([+-]?\\d*[\\.]?\\d+)(?:deg)?\\s*,\\s*([+-]?[\\d\\.]+)%\\s*,\\s*([+-]?[\\d\\."
         u"]+)%\\s*(?:,\\s*([+-]?[\\d\\.]+)\\s*)?\\)$",
         "", repeat(u"hwb(", u"1", u"!"), quadraticSizes});
    add({"glob-parent enclosure", "CVE-2020-28469 (glob-parent)", Kind::polynomial,
         u"[\\{\\[].*[\\/]*.*[\\}\\]]$", "", repeat(u"{", u"/"), cubicSizes});
    add({"postcss source map annotation", "CVE-2021-23382 (postcss)", Kind::polynomial,
         u"\\/\\*\\s*# sourceMappingURL=(.*)\\s*\\*\\/", "g",
         repeat(u"/*# sourceMappingURL=", u" ", u"!"), quadraticSizes});
    add({"ssri integrity string", "CVE-2021-27290 (ssri)", Kind::polynomial,
         u"^([^-]+)-([^?]+)([?\\S*]*)$", "", repeat(u"a-", u"b", u"? "), quadraticSizes});
    add({"semver tilde trim", "CVE-2022-25883 (semver)", Kind::polynomial, u"(\\s*)(?:~>?)\\s+",
         "g", repeat(u"", u" ", u"x"), quadraticSizes});
    add({"debug %o newlines", "CVE-2017-16137 (debug)", Kind::polynomial, u"\\s*\\n\\s*", "g",
         repeat(u"", u" ", u"x"), quadraticSizes});
    // ua-parser-js's rule for Redmi phones (Snyk SNYK-JS-UAPARSERJS-610226, fixed in 0.7.22).
    add({"ua-parser-js Redmi phones",
         "SNYK-JS-UAPARSERJS-610226 (ua-parser-js)",
         Kind::polynomial,
         u"android.+(redmi[\\s\\-_]*(?:note)?(?:[\\s_]*[\\w\\s]+))\\s+build",
         "i",
         repeat(u"android redmi", u" ", u"x"),
         {150, 300, 600}});
    // CodeMirror 5's Markdown mode, its check for trailing spaces (its issue 7128).
    add({"CodeMirror Markdown trailing spaces", "codemirror5 issue #7128", Kind::polynomial, u" +$",
         "", repeat(u"", u" ", u"@"), quadraticSizes});
    add({"mime path extension", "CVE-2017-16138 (mime)", Kind::polynomial, u".*[\\.\\/\\\\]", "",
         repeat(u"", u"a"), quadraticSizes});
    add({"fresh token list", "CVE-2017-16119 (fresh)", Kind::polynomial, u" *, *", "g",
         repeat(u"", u" ", u"x"), quadraticSizes});
    // Cloudflare's outage of 2 July 2019: the WAF rule, and its core .*(?:.*=.*).
    add({"Cloudflare WAF rule", "Cloudflare outage report, 2 July 2019", Kind::polynomial,
         u"(?:(?:\\\"|'|\\]|\\}|\\\\|\\d|(?:nan|infinity|true|false|null|undefined|symbol|math)|\\`"
         u"|\\-|\\+)+[)]*;?((?:\\s|-|~|!|{}|\\|\\||\\+)*.*(?:.*=.*)))",
         "", repeat(u"1", u"x"), quadraticSizes});
    add({"Cloudflare WAF rule's core", "Cloudflare outage report, 2 July 2019", Kind::polynomial,
         u".*(?:.*=.*)", "", repeat(u"", u"x"), cubicSizes});
    return cases;
}

}  // namespace

const std::vector<AdvisoryCase>& advisoryCases() {
    static const std::vector<AdvisoryCase> cases = makeCases();
    return cases;
}

const char* kindName(AdvisoryKind kind) {
    switch (kind) {
        case AdvisoryKind::lookaroundOnly:
            return "lookaround";
        case AdvisoryKind::backreference:
            return "backreference";
        case AdvisoryKind::polynomial:
            return "polynomial";
        case AdvisoryKind::exponential:
            return "exponential";
    }
    return "?";
}

}  // namespace runaway
