#include "ShortBstrBlocks.h"

#include <cstdlib>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace com::detail {
namespace {

// A loop reads one or two values at a time; a few more cover strings held a little longer.
constexpr std::size_t keptBlockCount = 32;

struct Block {
    Block* next;
};

struct KeptBlocks {
    Block* head = nullptr;
    std::size_t count = 0;
    bool closed = false;  // the thread is ending: blocks go straight back
};

// Constant-initialised and trivially destructible, so it stays usable while the thread's other
// objects are destroyed (a thread_local's destructor may free a BSTR); the Drain empties it
// first.
KeptBlocks& keptBlocks() noexcept {
    static constinit thread_local KeptBlocks list{};
    return list;
}

// A kept block reads as freed memory to the address sanitizer, so a use after SysFreeString is
// still caught.
void markUnusable([[maybe_unused]] Block* block) noexcept {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_POISON_MEMORY_REGION(reinterpret_cast<std::byte*>(block) + sizeof(Block),
                              shortBstrBlockBytes - sizeof(Block));
#endif
}

void markUsable([[maybe_unused]] Block* block) noexcept {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_UNPOISON_MEMORY_REGION(block, shortBstrBlockBytes);
#endif
}

struct Drain {
    ~Drain() {
        KeptBlocks& list = keptBlocks();
        while (list.head != nullptr) {
            Block* block = std::exchange(list.head, list.head->next);
            markUsable(block);
            std::free(block);
        }
        list.count = 0;
        list.closed = true;
    }
};

void armDrain() noexcept {
    static thread_local Drain drain;
    static_cast<void>(&drain);
}

}  // namespace

std::byte* takeShortBstrBlock() noexcept {
    KeptBlocks& list = keptBlocks();
    Block* block = list.head;
    if (block == nullptr)
        return nullptr;
    list.head = block->next;
    --list.count;
    markUsable(block);
    return reinterpret_cast<std::byte*>(block);
}

bool keepShortBstrBlock(std::byte* storage) noexcept {
    KeptBlocks& list = keptBlocks();
    if (list.closed || list.count == keptBlockCount)
        return false;
    if (list.count == 0 && list.head == nullptr)
        armDrain();
    auto* block = ::new (storage) Block{list.head};
    markUnusable(block);
    list.head = block;
    ++list.count;
    return true;
}

}  // namespace com::detail
