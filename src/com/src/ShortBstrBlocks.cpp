/*
 * Frees a thread's kept BSTR blocks when it ends, through the destructor of a thread_local object
 * that is built when the first block is kept.
 */
#include "com/ShortBstrBlocks.h"

#include <cstdlib>
#include <utility>

namespace com::detail {
namespace {

void drain(ShortBstrBlockList& list, std::size_t bytes) noexcept {
    while (list.head != nullptr) {
        ShortBstrBlock* block = std::exchange(list.head, list.head->next);
        // The sanitizer marking must go before the block returns to malloc's hands.
        markShortBstrBlockUsable(block, bytes);
        std::free(block);
    }
    list.count = 0;
    // From here keepShortBstrBlock refuses blocks, so none joins a list already drained.
    list.closed = true;
}

struct Drain {
    ~Drain() {
        drain(shortBstrBlocks, shortBstrBlockBytes);
        drain(mediumBstrBlocks, mediumBstrBlockBytes);
    }
};

}  // namespace

void armShortBstrBlockDrain() noexcept {
    static thread_local Drain drain;
    static_cast<void>(&drain);
    // One Drain empties both lists, so both count as armed.
    shortBstrBlocks.drainArmed = true;
    mediumBstrBlocks.drainArmed = true;
}

}  // namespace com::detail
