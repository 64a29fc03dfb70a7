// Which executor a parsed pattern goes to, decided once when the pattern is compiled: PCRE2's
// JIT takes only the patterns whose meaning it carries exactly; everything else, and anything
// in doubt, runs on our program. A pure function of the parsed pattern.
#pragma once

#include "regexp/dialect/ParsedPattern.h"

namespace regexp::pcre2 {

enum class Route { pcre2, program };

[[nodiscard]] Route route(const dialect::ParsedPattern& pattern);

}  // namespace regexp::pcre2
