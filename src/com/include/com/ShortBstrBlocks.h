// Blocks for short BSTRs, the kind a match's value or a submatch is: all of one size, and kept on
// a short per-thread list when freed, so that reading values back one after another reuses a
// block instead of calling malloc and free for each. Every BSTR block is at least this size, so a
// block whose recorded length fits (its length only ever shrinks) can serve any short string.
// A block freed on another thread joins that thread's list; each list is freed when its thread
// ends. Taking and keeping are inline: every value read takes a block and every string freed
// gives one back, and a call apiece would cost more than the work. Used by the BSTR functions
// only (Bstr.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace com::detail {

inline constexpr std::size_t shortBstrBlockBytes = 64;
// A loop reads one or two values at a time; a few more cover strings held a little longer.
inline constexpr std::uint32_t keptShortBstrBlockCount = 32;

struct ShortBstrBlock {
    ShortBstrBlock* next;
};

struct ShortBstrBlockList {
    ShortBstrBlock* head = nullptr;
    std::uint32_t count = 0;
    bool drainArmed = false;  // the thread frees the list when it ends
    bool closed = false;      // the thread is ending: blocks go straight back
};

// Constant-initialised and trivially destructible, so reaching it needs no guard and it stays
// usable while the thread's other objects are destroyed (a thread_local's destructor may free a
// BSTR); the drain empties it first.
inline constinit thread_local ShortBstrBlockList shortBstrBlocks{};

// Registers the drain that frees the calling thread's kept blocks when it ends.
void armShortBstrBlockDrain() noexcept;

// A kept block reads as freed memory to the address sanitizer, so a use after SysFreeString is
// still caught.
inline void markShortBstrBlockUnusable([[maybe_unused]] ShortBstrBlock* block) noexcept {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_POISON_MEMORY_REGION(reinterpret_cast<std::byte*>(block) + sizeof(ShortBstrBlock),
                              shortBstrBlockBytes - sizeof(ShortBstrBlock));
#endif
}
inline void markShortBstrBlockUsable([[maybe_unused]] ShortBstrBlock* block) noexcept {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_UNPOISON_MEMORY_REGION(block, shortBstrBlockBytes);
#endif
}

// A kept block of shortBstrBlockBytes, or null when none is kept.
[[nodiscard]] inline std::byte* takeShortBstrBlock() noexcept {
    ShortBstrBlockList& list = shortBstrBlocks;
    ShortBstrBlock* block = list.head;
    if (block == nullptr)
        return nullptr;
    list.head = block->next;
    --list.count;
    markShortBstrBlockUsable(block);
    return reinterpret_cast<std::byte*>(block);
}

// Keeps `storage` for a later short BSTR; false when the list is full or its thread is ending:
// the caller frees it.
[[nodiscard]] inline bool keepShortBstrBlock(std::byte* storage) noexcept {
    ShortBstrBlockList& list = shortBstrBlocks;
    if (list.closed || list.count == keptShortBstrBlockCount)
        return false;
    if (!list.drainArmed) [[unlikely]]
        armShortBstrBlockDrain();
    auto* block = ::new (storage) ShortBstrBlock{list.head};
    markShortBstrBlockUnusable(block);
    list.head = block;
    ++list.count;
    return true;
}

}  // namespace com::detail
