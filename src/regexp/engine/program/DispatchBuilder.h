// Builds the table of a dispatch instruction (Program.h) from what each alternative of an
// alternation can begin with. The compiler owns the result and moves it into its program.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "regexp/dialect/CodeUnitSet.h"
#include "regexp/engine/program/Program.h"

namespace regexp::engine {

// Per alternative, in priority order: the units its first consumed unit can be, or none when
// that is not known (it is then in every list). The table's targets are alternative numbers,
// which the compiler replaces by the alternatives' instructions once they are compiled. None
// when a dispatch would not pay: most alternatives in most lists.
[[nodiscard]] std::optional<DispatchTable> buildDispatchTable(
    const std::vector<std::optional<dialect::CodeUnitSet>>& firstUnits);

}  // namespace regexp::engine
