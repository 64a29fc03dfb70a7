// Runs one hostile case through the binding, as the pages do: the pattern and flags set on a
// RegExp object, then Execute with every match read, or Replace. Failures of the component
// arrive as ComError and are answered as a Failure; anything else propagates.
#pragma once

#include <chrono>
#include <string>
#include <variant>
#include <vector>

#include "AdvisoryCases.h"
#include "HostileCases.h"
#include "VBScript_RegExp_55_TLB.h"
#include "com/Bstr.h"
#include "com/HResult.h"

namespace runaway {

struct Failure {
    com::HRESULT code = com::S_OK;
    std::string message;  // ComError's, UTF-8
};

using Outcome = std::variant<Completed, Failure>;

// A case's pattern and text, made before the clock starts.
struct PreparedCase {
    com::Bstr pattern;
    com::Bstr input;
};

[[nodiscard]] PreparedCase prepare(const HostileCase& hostileCase);

// Sets the pattern and flags on `regExp` and runs the case's operation. `callTime`, when given,
// receives the time of the Execute or Replace call alone (without reading the matches).
[[nodiscard]] Outcome run(VBScript_RegExp_55_TLB::IRegExp2& regExp, const HostileCase& hostileCase,
                          const PreparedCase& prepared,
                          std::chrono::nanoseconds* callTime = nullptr);

// Runs an advisory's pattern over `text` as an Execute case with the advisory's flags.
[[nodiscard]] Outcome runAdvisory(VBScript_RegExp_55_TLB::IRegExp2& regExp,
                                  const AdvisoryCase& advisory, const std::u16string& text);

// Whether `outcome` is one `hostileCase` accepts.
[[nodiscard]] bool accepts(const HostileCase& hostileCase, const Outcome& outcome);

// The operation that follows a hostile one: [0-9]+ with Global over "a1b22", which gives the
// values "1" and "22" when the object works normally.
[[nodiscard]] std::vector<std::u16string> runNormalOperation(
    VBScript_RegExp_55_TLB::IRegExp2& regExp);

// Outcomes as text, for failure messages and the benchmark's table.
[[nodiscard]] std::string describe(const Outcome& outcome, Operation operation);
[[nodiscard]] std::string describeAccepted(const HostileCase& hostileCase);

// Empties the thread's error information, whose error object would otherwise count as alive.
void discardErrorInfo();

}  // namespace runaway
