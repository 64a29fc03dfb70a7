// Ignore-case matching of a non-Unicode ECMAScript pattern: two code units match each other
// when they have the same canonical value (the unit's upper-case mapping, when that is a single
// unit and does not take a non-ASCII unit onto ASCII).
#pragma once

#include "regexp/dialect/CodeUnitSet.h"

namespace regexp::dialect {

char16_t canonicalize(char16_t unit);

// Every unit whose canonical value is that of a member of `set`: the set a class stands for
// under ignore-case. The result is closed: applying this again changes nothing.
CodeUnitSet caseClosure(const CodeUnitSet& set);

}  // namespace regexp::dialect
