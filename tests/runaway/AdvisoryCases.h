// The runaway patterns of public ReDoS advisories and outage reports: each pattern with the
// attack text as a function of a size n, three sizes to run it at and the answer Node.js gives.
// runaway-bench --advisories times them on the component and on V8; AdvisoryAnswerTest checks
// the component's answers at the smallest size. The table owns its cases, built once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace runaway {

// What makes the pattern run away on a backtracking matcher, and so which of the component's
// executors may take it: only the backtracking one where it holds a lookaround or a
// backreference.
enum class AdvisoryKind {
    lookaroundOnly,  // no backreference; a lookaround, with polynomial backtracking
    backreference,   // a backreference, with polynomial or exponential backtracking
    polynomial,      // regular, but quadratic or cubic in the text for a backtracking matcher
    exponential,     // regular, exponential in the text for a backtracking matcher
};

struct AdvisoryCase {
    std::string name;    // a few words: the library and the part
    std::string source;  // the advisory's public id or the report it comes from
    AdvisoryKind kind = AdvisoryKind::polynomial;
    std::u16string pattern;  // in the component's dialect, as the library wrote it
    std::string flags;       // any of "g", "i", "m"
    std::function<std::u16string(std::size_t)> attack;  // the attack text of size n
    std::array<std::size_t, 3> sizes{};
    // The matches Node.js 20 finds at each size (the attack texts are built to fail, so 0);
    // runaway-bench --advisories prints V8's answer beside the component's.
    std::int64_t nodeMatches = 0;
    // Whether AdvisoryAnswerTest checks the component's answer at the smallest size; false
    // where the component stops at its work limit on that text, or nearly so, today.
    bool answerTested = true;
};

[[nodiscard]] const std::vector<AdvisoryCase>& advisoryCases();

[[nodiscard]] const char* kindName(AdvisoryKind kind);

}  // namespace runaway
