// Opening and closing the per-thread BSTR block cache. A closer, made on the first block kept,
// frees the blocks at thread end; a BSTR freed after that (by a later thread_local destructor)
// goes straight back to free.
#include "BstrBlockCache.h"

#include <cstdlib>

#if defined(COM_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif

namespace com::detail {
namespace {

struct CacheCloser {
    CacheCloser() = default;
    CacheCloser(const CacheCloser&) = delete;
    CacheCloser& operator=(const CacheCloser&) = delete;
    ~CacheCloser() {
        BstrBlockCache& cache = bstrBlockCache;
        cache.state = BstrCacheState::closed;
        for (std::size_t sizeClass = 0; sizeClass < bstrSizeClassCount; ++sizeClass) {
            for (std::size_t index = 0; index < cache.counts[sizeClass]; ++index) {
                std::byte* block = cache.blocks[sizeClass][index];
                unpoisonBstrBlock(block, sizeClass);
                std::free(block);
            }
            cache.counts[sizeClass] = 0;
        }
    }
};

}  // namespace

bool openBstrBlockCache() noexcept {
    if (bstrBlockCache.state == BstrCacheState::closed)
        return false;
    [[maybe_unused]] thread_local CacheCloser closer;
    bstrBlockCache.state = BstrCacheState::open;
    return true;
}

#if defined(COM_ADDRESS_SANITIZER)
void poisonBstrBlock(std::byte* block, std::size_t sizeClass) noexcept {
    ASAN_POISON_MEMORY_REGION(block, bstrBlockSizeOf(sizeClass));
}

void unpoisonBstrBlock(std::byte* block, std::size_t sizeClass) noexcept {
    ASAN_UNPOISON_MEMORY_REGION(block, bstrBlockSizeOf(sizeClass));
}
#endif

}  // namespace com::detail
