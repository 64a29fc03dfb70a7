// The first blocks of growable arrays (firstBlockBytes each, from malloc) that arrays gave back
// on this thread, kept for the next arrays: an Execute over a short text makes up to three small
// arrays and drops them with its collection, and taking kept blocks spares it the allocator's
// calls. A few blocks are kept; the rest go back to the allocator at once, the kept ones when the
// thread ends. Used by GrowableArray's block functions only.
#pragma once

#include <cstddef>

namespace regexp::detail {

inline constexpr std::size_t firstBlockBytes = 256;

// A kept first block, or null when none is kept.
[[nodiscard]] void* takeFirstBlock() noexcept;
// Keeps `block`, a malloc block of at least firstBlockBytes, for a later array; false when the
// keep is full or its thread is ending: the caller frees it.
[[nodiscard]] bool keepFirstBlock(void* block) noexcept;

}  // namespace regexp::detail
