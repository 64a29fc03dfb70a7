#include "com/ShortBstrBlocks.h"

#include <cstdlib>
#include <utility>

namespace com::detail {
namespace {

struct Drain {
    ~Drain() {
        ShortBstrBlockList& list = shortBstrBlocks;
        while (list.head != nullptr) {
            ShortBstrBlock* block = std::exchange(list.head, list.head->next);
            markShortBstrBlockUsable(block);
            std::free(block);
        }
        list.count = 0;
        list.closed = true;
    }
};

}  // namespace

void armShortBstrBlockDrain() noexcept {
    static thread_local Drain drain;
    static_cast<void>(&drain);
    shortBstrBlocks.drainArmed = true;
}

}  // namespace com::detail
