// A failure inside the component, before it reaches an interface method: the code the method
// answers and the description it leaves in the thread's error information.
#pragma once

#include <string>
#include <variant>

#include "com/HResult.h"

namespace regexp {

struct Failure {
    com::HRESULT code;
    std::u16string description;
};

// A value, or the failure that prevented it.
template <class Value>
using Outcome = std::variant<Value, Failure>;

}  // namespace regexp
