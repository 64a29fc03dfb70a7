// Inside the runtime only: a BSTR whose units the caller writes, and a change of the length a
// BSTR records, for code that fills a BSTR allocated at an upper bound of its final length.
#pragma once

#include <cstdint>

#include "com/Bstr.h"

namespace com::detail {

// A BSTR of `length` units left unwritten, the NUL after them in place; null when out of
// memory or too long. Saves zeroing what the caller overwrites at once.
[[nodiscard]] BSTR allocateUnfilledBstr(std::uint32_t length) noexcept;

// `length` must not exceed the length the BSTR was allocated with; the caller writes the NUL.
// The block keeps its room; toBstr shrinks by at most a factor of three, which keeps that small.
void shrinkBstr(BSTR text, std::uint32_t length) noexcept;

}  // namespace com::detail
