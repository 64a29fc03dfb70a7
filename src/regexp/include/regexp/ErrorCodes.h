// The component's own failure codes (facility 10, the control facility), next to the runtime's
// general ones. Every failure also leaves a description in the thread's error information;
// these codes let a caller tell the kinds apart without reading the text.
#pragma once

#include "com/HResult.h"

namespace regexp {

inline constexpr std::uint16_t FACILITY_CONTROL = 10;

// The pattern breaks the grammar of the dialect: "Syntax error in regular expression at
// position N: <problem>". Reported by Execute, Test and Replace, which compile the pattern.
inline constexpr com::HRESULT patternSyntaxErrorCode =
    com::makeHresult(true, FACILITY_CONTROL, 5017);

// Matching ran away (catastrophic backtracking with no linear-time way out) and was stopped at
// the work or memory limit, both counted: "The pattern is too complex for the text: ...". The
// object stays usable.
inline constexpr com::HRESULT matchTooComplexCode = com::makeHresult(true, FACILITY_CONTROL, 5031);

// The matching engine failed for a reason none of the above covers (not expected to happen);
// the description carries the engine's own message.
inline constexpr com::HRESULT matchFailedCode = com::makeHresult(true, FACILITY_CONTROL, 5032);

}  // namespace regexp
