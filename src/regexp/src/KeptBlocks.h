// Mapped blocks that growable arrays gave back on this thread, kept for the next arrays: their
// pages are present, so an operation that follows another writes its matches without a fault
// per page and without the system clearing pages for it first. A few blocks and a bounded total
// are kept (what an operation over a text of some megabytes leaves); any other block goes back
// to the system at once, and the kept ones when the thread ends. Each remembers how much of it is
// present, so the next array does not ask for those pages again. Used by GrowableArray's block
// functions only.
#pragma once

#include <cstddef>

namespace regexp::detail {

// Takes the smallest kept block of at least `bytes`, else the largest kept one, and sets
// `bytes` to its size (a multiple of the page size) and `presentBytes` to how much of it, from
// its start, its last array wrote. Null when none is kept.
[[nodiscard]] void* takeKeptBlock(std::size_t& bytes, std::size_t& presentBytes) noexcept;
// Keeps the mapped block `block` of `bytes` (a multiple of the page size), whose first
// `presentBytes` were written, for a later array; when the keep is full, in place of smaller
// kept blocks, which go back to the system. False when it holds none smaller: the caller gives
// the block back to the system.
[[nodiscard]] bool keepBlock(void* block, std::size_t bytes, std::size_t presentBytes) noexcept;

}  // namespace regexp::detail
