// Inside the runtime only: each thread keeps a few freed blocks of short BSTRs and hands them
// out again, so reading matches back costs no malloc and free per string. Blocks are plain
// malloc memory, so one freed on another thread than its own simply stays with that thread.
// The cache owns the blocks it holds and frees them when its thread ends.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define COM_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define COM_ADDRESS_SANITIZER 1
#endif
#endif

namespace com::detail {

inline constexpr std::size_t bstrPrefixSize = sizeof(std::uint32_t);

// Blocks are kept in four classes, holding up to 7, 15, 31 and 63 units.
inline constexpr std::size_t bstrSizeClassCount = 4;

// The class a BSTR of `length` units is allocated in; bstrSizeClassCount or more when its
// block is not cached.
constexpr std::size_t bstrSizeClassOf(std::uint32_t length) noexcept {
    return static_cast<std::size_t>(std::bit_width(length >> 3));
}

// Every block of a class has room for this many units, its prefix and the NUL.
constexpr std::size_t bstrBlockSizeOf(std::size_t sizeClass) noexcept {
    return bstrPrefixSize + (std::size_t{8} << sizeClass) * sizeof(char16_t);
}

// The cache's state lives here so that the two calls per string inline into the BSTR code;
// only opening and closing the cache are out of line.
inline constexpr std::size_t bstrBlocksPerClass = 16;  // about 5 KB per thread at most

enum class BstrCacheState : std::uint8_t { unopened, open, closed };

struct BstrBlockCache {
    std::byte* blocks[bstrSizeClassCount][bstrBlocksPerClass];
    std::uint8_t counts[bstrSizeClassCount];
    BstrCacheState state;
};

// Trivially destructible and constant-initialised, so reaching it needs no guard.
inline constinit thread_local BstrBlockCache bstrBlockCache{};

// Opens the cache on the thread's first kept block, arranging for it to be emptied at thread
// end; false when the thread is already ending.
[[nodiscard]] bool openBstrBlockCache() noexcept;

// A kept block is poisoned, so AddressSanitizer still reports a use after SysFreeString.
#if defined(COM_ADDRESS_SANITIZER)
void poisonBstrBlock(std::byte* block, std::size_t sizeClass) noexcept;
void unpoisonBstrBlock(std::byte* block, std::size_t sizeClass) noexcept;
#else
inline void poisonBstrBlock(std::byte*, std::size_t) noexcept {}
inline void unpoisonBstrBlock(std::byte*, std::size_t) noexcept {}
#endif

// A kept block of `sizeClass`, now the caller's; null when there is none.
[[nodiscard]] inline std::byte* takeCachedBstrBlock(std::size_t sizeClass) noexcept {
    std::uint8_t& count = bstrBlockCache.counts[sizeClass];
    if (count == 0)
        return nullptr;
    std::byte* block = bstrBlockCache.blocks[sizeClass][--count];
    unpoisonBstrBlock(block, sizeClass);
    return block;
}

// Keeps `block`, which has room for at least bstrBlockSizeOf(sizeClass) bytes. False when
// this class is full or the thread is ending: the caller frees the block itself.
[[nodiscard]] inline bool cacheBstrBlock(std::byte* block, std::size_t sizeClass) noexcept {
    if (bstrBlockCache.state != BstrCacheState::open && !openBstrBlockCache()) [[unlikely]]
        return false;
    std::uint8_t& count = bstrBlockCache.counts[sizeClass];
    if (count == bstrBlocksPerClass)
        return false;
    poisonBstrBlock(block, sizeClass);
    bstrBlockCache.blocks[sizeClass][count++] = block;
    return true;
}

}  // namespace com::detail
