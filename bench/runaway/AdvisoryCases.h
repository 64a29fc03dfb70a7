// The runaway patterns of public ReDoS advisories and outage reports: each pattern with the
// attack text as a function of a size n and three sizes to run it at. runaway-bench --advisories
// runs them on the component and on V8 and prints both; the table owns its cases, built once.
#pragma once

#include <array>
#include <cstddef>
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
};

[[nodiscard]] const std::vector<AdvisoryCase>& advisoryCases();

[[nodiscard]] const char* kindName(AdvisoryKind kind);

}  // namespace runaway
