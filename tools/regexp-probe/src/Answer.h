// Runs one request on a new RegExp object, making the calls the pages make in their order,
// and writes the answer as one JSON line: {"matches": [...]}, {"result": S} or {"error": S}.
// Strings are written code unit by code unit: everything outside printable ASCII as \uXXXX,
// so lone surrogates come out as they went in.
#pragma once

#include <string>
#include <string_view>

#include "Request.h"

namespace probe {

// Never throws for a failure of the component: that becomes {"error": <its message>}, and so
// does a request without a pattern.
[[nodiscard]] std::string answer(const Request& request);
[[nodiscard]] std::string errorAnswer(std::string_view message);
void appendJsonString(std::u16string_view text, std::string& json);

}  // namespace probe
