// Inside the runtime only: changes the length a BSTR records, for code that fills a BSTR
// allocated at an upper bound of its final length.
#pragma once

#include <cstdint>

#include "com/Bstr.h"

namespace com::detail {

// `length` must not exceed the length the BSTR was allocated with; the caller writes the NUL.
void shrinkBstr(BSTR text, std::uint32_t length) noexcept;

}  // namespace com::detail
