#include "GrowableArray.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FirstBlocks.h"
#include "KeptBlocks.h"

namespace regexp::detail {
namespace {

std::size_t pageSize() noexcept {
    static const auto size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

// What a mapping of `bytes` spans: whole pages.
std::size_t wholePages(std::size_t bytes) noexcept {
    return (bytes + pageSize() - 1) & ~(pageSize() - 1);
}

bool isMapped(std::size_t bytes) noexcept {
    return isMappedBlock(bytes);
}

void* mapPages(std::size_t bytes) noexcept {
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pages == MAP_FAILED ? nullptr : pages;
}

}  // namespace

void* allocateBlock(std::size_t& bytes, std::size_t& presentBytes) noexcept {
    if (!isMapped(bytes)) {
        presentBytes = bytes;
        if (bytes == firstBlockBytes)
            if (void* kept = takeFirstBlock())
                return kept;
        return std::malloc(bytes);
    }
    std::size_t keptSize = bytes;
    std::size_t keptPresent = 0;
    if (void* kept = takeKeptBlock(keptSize, keptPresent)) {
        presentBytes = keptPresent;
        if (keptSize >= bytes) {
            bytes = keptSize;
            return kept;
        }
        // Too small: grown in place where it can be, so its present pages still serve.
        void* grown = mremap(kept, keptSize, bytes, MREMAP_MAYMOVE);
        if (grown != MAP_FAILED)
            return grown;
        munmap(kept, keptSize);
    }
    presentBytes = 0;
    return mapPages(bytes);
}

void* resizeBlock(void* block, std::size_t oldBytes, std::size_t& newBytes, std::size_t keptBytes,
                  std::size_t& presentBytes) noexcept {
    // A first block goes back to the keep rather than to realloc, which would free it.
    if (!isMapped(oldBytes) && !isMapped(newBytes) && oldBytes != firstBlockBytes) {
        void* resized = std::realloc(block, newBytes);
        if (resized != nullptr)
            presentBytes = newBytes;
        return resized;
    }
    if (isMapped(oldBytes) && isMapped(newBytes)) {
        // A kept block big enough spares the faults of the pages a grown mapping adds: one copy
        // of what is written costs less. (Arrays take kept blocks in the order they grow, so
        // the array that grows most may have been given a small one.)
        std::size_t keptSize = newBytes;
        std::size_t keptPresent = 0;
        if (void* kept = newBytes > oldBytes ? takeKeptBlock(keptSize, keptPresent) : nullptr) {
            if (keptSize >= newBytes && keptPresent > presentBytes) {
                std::memcpy(kept, block, keptBytes);
                freeBlock(block, oldBytes, presentBytes);
                newBytes = keptSize;
                presentBytes = std::max(keptPresent, keptBytes);
                return kept;
            }
            if (!keepBlock(kept, keptSize, keptPresent))  // it was just taken: there is room
                munmap(kept, keptSize);
        }
        void* moved = mremap(block, oldBytes, newBytes, MREMAP_MAYMOVE);
        if (moved == MAP_FAILED)
            return nullptr;
        presentBytes = std::min(presentBytes, newBytes);  // the pages move with the mapping
        return moved;
    }
    // From one kind of block to the other, or from a first block: a fresh block and one copy.
    std::size_t freshPresent = 0;
    void* fresh = allocateBlock(newBytes, freshPresent);
    if (fresh == nullptr)
        return nullptr;
    std::memcpy(fresh, block, keptBytes);
    freeBlock(block, oldBytes, presentBytes);
    presentBytes = std::max(freshPresent, keptBytes);
    return fresh;
}

void freeBlock(void* block, std::size_t bytes, std::size_t presentBytes) noexcept {
    if (block == nullptr)
        return;
    if (!isMapped(bytes)) {
        if (bytes != firstBlockBytes || !keepFirstBlock(block))
            std::free(block);
        return;
    }
    const std::size_t spanned = wholePages(bytes);
    if (!keepBlock(block, spanned, presentBytes))
        munmap(block, spanned);
}

void prefault(void* first, std::size_t bytes) noexcept {
    const auto start =
        reinterpret_cast<std::uintptr_t>(first) & ~static_cast<std::uintptr_t>(pageSize() - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(first) + bytes;
    if (end <= start)
        return;
    // Only a hint: where the system does not take it, the pages fault in as they are written.
    static_cast<void>(madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE));
}

}  // namespace regexp::detail
