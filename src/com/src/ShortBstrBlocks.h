// Blocks for short BSTRs, the kind a match's value or a submatch is: all of one size, and kept on
// a short per-thread list when freed, so that reading values back one after another reuses a
// block instead of calling malloc and free for each. Every BSTR block is at least this size, so a
// block whose recorded length fits (its length only ever shrinks) can serve any short string.
// A block freed on another thread joins that thread's list; each list is freed when its thread
// ends. Used by Bstr.cpp only.
#pragma once

#include <cstddef>

namespace com::detail {

inline constexpr std::size_t shortBstrBlockBytes = 64;

// A kept block of shortBstrBlockBytes, or null when none is kept.
[[nodiscard]] std::byte* takeShortBstrBlock() noexcept;
// Keeps `block` for a later short BSTR; false when the list is full or its thread is ending:
// the caller frees it.
[[nodiscard]] bool keepShortBstrBlock(std::byte* block) noexcept;

}  // namespace com::detail
