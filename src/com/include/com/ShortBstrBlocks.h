// Blocks for short BSTRs, the kind a match's value or a submatch is: of two sizes, 64 bytes
// (strings up to 29 units) and 256 bytes (up to 125: a line, an address), each kept on a short
// per-thread list when freed, so that reading values back one after another reuses a block
// instead of calling malloc and free for each. Every BSTR block is at least the size of its
// length's class, so a block whose recorded length fits a class (its length only ever shrinks)
// can serve any string of that class. A block freed on another thread joins that thread's
// list; the lists are freed when their thread ends. Taking and keeping are inline: every value
// read takes a block and every string freed gives one back, and a call apiece would cost more
// than the work. Used by the BSTR functions only (Bstr.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace com::detail {

inline constexpr std::size_t shortBstrBlockBytes = 64;
inline constexpr std::size_t mediumBstrBlockBytes = 256;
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

// Constant-initialised and trivially destructible, so reaching them needs no guard and they stay
// usable while the thread's other objects are destroyed (a thread_local's destructor may free a
// BSTR); the drain empties them first.
inline constinit thread_local ShortBstrBlockList shortBstrBlocks{};
inline constinit thread_local ShortBstrBlockList mediumBstrBlocks{};

// The list of the blocks of `Bytes` (one of the two sizes).
template <std::size_t Bytes>
[[nodiscard]] inline ShortBstrBlockList& bstrBlockList() noexcept {
    static_assert(Bytes == shortBstrBlockBytes || Bytes == mediumBstrBlockBytes);
    if constexpr (Bytes == shortBstrBlockBytes)
        return shortBstrBlocks;
    else
        return mediumBstrBlocks;
}

// Registers the drain that frees the calling thread's kept blocks, of both sizes, when it ends.
void armShortBstrBlockDrain() noexcept;

// A kept block reads as freed memory to the address sanitizer, so a use after SysFreeString is
// still caught.
inline void markShortBstrBlockUnusable([[maybe_unused]] ShortBstrBlock* block,
                                       [[maybe_unused]] std::size_t bytes) noexcept {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_POISON_MEMORY_REGION(reinterpret_cast<std::byte*>(block) + sizeof(ShortBstrBlock),
                              bytes - sizeof(ShortBstrBlock));
#endif
}
inline void markShortBstrBlockUsable([[maybe_unused]] ShortBstrBlock* block,
                                     [[maybe_unused]] std::size_t bytes) noexcept {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_UNPOISON_MEMORY_REGION(block, bytes);
#endif
}

// A kept block of `Bytes`, or null when none is kept.
template <std::size_t Bytes = shortBstrBlockBytes>
[[nodiscard]] inline std::byte* takeShortBstrBlock() noexcept {
    ShortBstrBlockList& list = bstrBlockList<Bytes>();
    ShortBstrBlock* block = list.head;
    if (block == nullptr)
        return nullptr;
    list.head = block->next;
    --list.count;
    markShortBstrBlockUsable(block, Bytes);
    return reinterpret_cast<std::byte*>(block);
}

// Keeps `storage`, a block of at least `Bytes`, for a later BSTR of its class; false when the
// list is full or its thread is ending: the caller frees it.
template <std::size_t Bytes = shortBstrBlockBytes>
[[nodiscard]] inline bool keepShortBstrBlock(std::byte* storage) noexcept {
    ShortBstrBlockList& list = bstrBlockList<Bytes>();
    if (list.closed || list.count == keptShortBstrBlockCount)
        return false;
    if (!list.drainArmed) [[unlikely]]
        armShortBstrBlockDrain();
    auto* block = ::new (storage) ShortBstrBlock{list.head};
    markShortBstrBlockUnusable(block, Bytes);
    list.head = block;
    ++list.count;
    return true;
}

}  // namespace com::detail
