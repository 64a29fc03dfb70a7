#include "GrowableArray.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace regexp::detail {
namespace {

bool isMapped(std::size_t bytes) noexcept {
    return isMappedBlock(bytes);
}

void* mapPages(std::size_t bytes) noexcept {
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pages == MAP_FAILED ? nullptr : pages;
}

}  // namespace

void* allocateBlock(std::size_t bytes) noexcept {
    return isMapped(bytes) ? mapPages(bytes) : std::malloc(bytes);
}

void* resizeBlock(void* block, std::size_t oldBytes, std::size_t newBytes,
                  std::size_t keptBytes) noexcept {
    if (!isMapped(oldBytes) && !isMapped(newBytes))
        return std::realloc(block, newBytes);
    if (isMapped(oldBytes) && isMapped(newBytes)) {
        void* moved = mremap(block, oldBytes, newBytes, MREMAP_MAYMOVE);
        return moved == MAP_FAILED ? nullptr : moved;
    }
    // From one kind of block to the other: a fresh block and one copy.
    void* fresh = allocateBlock(newBytes);
    if (fresh == nullptr)
        return nullptr;
    std::memcpy(fresh, block, keptBytes);
    freeBlock(block, oldBytes);
    return fresh;
}

void freeBlock(void* block, std::size_t bytes) noexcept {
    if (block == nullptr)
        return;
    if (isMapped(bytes))
        munmap(block, bytes);
    else
        std::free(block);
}

void prefault(void* first, std::size_t bytes) noexcept {
    static const std::uintptr_t pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(first) & ~(pageSize - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(first) + bytes;
    if (end <= start)
        return;
    // Only a hint: where the system does not take it, the pages fault in as they are written.
    static_cast<void>(madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE));
}

}  // namespace regexp::detail
