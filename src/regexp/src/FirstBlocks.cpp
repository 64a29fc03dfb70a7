#include "FirstBlocks.h"

#include <array>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace regexp::detail {
namespace {

// The arrays of two Executes (offsets, shifts, texts) and a Replace's.
constexpr std::size_t keptFirstBlockCount = 8;

struct KeptFirstBlocks {
    std::array<void*, keptFirstBlockCount> blocks{};
    std::size_t count = 0;
    bool drainArmed = false;
    bool closed = false;  // the thread is ending: blocks go straight back
};

// Constant-initialised and trivially destructible, so it stays usable while the thread's other
// objects are destroyed; the Drain empties it first.
constinit thread_local KeptFirstBlocks kept{};

struct Drain {
    ~Drain() {
        for (std::size_t index = 0; index < kept.count; ++index) {
#if defined(__SANITIZE_ADDRESS__)
            ASAN_UNPOISON_MEMORY_REGION(kept.blocks[index], firstBlockBytes);
#endif
            std::free(kept.blocks[index]);
        }
        kept.count = 0;
        kept.closed = true;
    }
};

void armDrain() noexcept {
    static thread_local Drain drain;
    static_cast<void>(&drain);
    kept.drainArmed = true;
}

}  // namespace

void* takeFirstBlock() noexcept {
    if (kept.count == 0)
        return nullptr;
    void* block = kept.blocks[--kept.count];
#if defined(__SANITIZE_ADDRESS__)
    ASAN_UNPOISON_MEMORY_REGION(block, firstBlockBytes);
#endif
    return block;
}

bool keepFirstBlock(void* block) noexcept {
    if (kept.closed || kept.count == keptFirstBlockCount)
        return false;
    if (!kept.drainArmed) [[unlikely]]
        armDrain();
        // A kept block reads as freed memory to the address sanitizer, so a use after the array
        // gave it back is still caught.
#if defined(__SANITIZE_ADDRESS__)
    ASAN_POISON_MEMORY_REGION(block, firstBlockBytes);
#endif
    kept.blocks[kept.count++] = block;
    return true;
}

}  // namespace regexp::detail
