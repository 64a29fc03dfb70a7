#include "KeptBlocks.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <utility>

namespace regexp::detail {
namespace {

// An Execute keeps up to three arrays (offsets, shifts and texts), a Replace one; room for those
// of two operations.
constexpr std::size_t keptBlockCount = 8;
constexpr std::size_t keptBytesTotal = std::size_t{64} << 20;

struct Kept {
    std::array<void*, keptBlockCount> blocks{};
    std::array<std::size_t, keptBlockCount> sizes{};
    std::array<std::size_t, keptBlockCount> presentSizes{};
    std::size_t count = 0;
    std::size_t bytes = 0;
    bool closed = false;  // the thread is ending: blocks go straight back
};

// Constant-initialised and trivially destructible, so it stays usable while the thread's other
// objects are destroyed; the Drain empties it first.
Kept& kept() noexcept {
    static constinit thread_local Kept list{};
    return list;
}

struct Drain {
    ~Drain() {
        Kept& list = kept();
        for (std::size_t index = 0; index < list.count; ++index)
            munmap(list.blocks[index], list.sizes[index]);
        list.count = 0;
        list.bytes = 0;
        list.closed = true;
    }
};

void armDrain() noexcept {
    static thread_local Drain drain;
    static_cast<void>(&drain);
}

}  // namespace

void* takeKeptBlock(std::size_t& bytes, std::size_t& presentBytes) noexcept {
    Kept& list = kept();
    if (list.count == 0)
        return nullptr;
    std::size_t chosen = 0;
    for (std::size_t index = 1; index < list.count; ++index) {
        const bool fits = list.sizes[index] >= bytes;
        const bool chosenFits = list.sizes[chosen] >= bytes;
        if (fits ? !chosenFits || list.sizes[index] < list.sizes[chosen]
                 : !chosenFits && list.sizes[index] > list.sizes[chosen])
            chosen = index;
    }
    void* block = list.blocks[chosen];
    bytes = list.sizes[chosen];
    presentBytes = list.presentSizes[chosen];
    list.bytes -= bytes;
    --list.count;
    list.blocks[chosen] = list.blocks[list.count];
    list.sizes[chosen] = list.sizes[list.count];
    list.presentSizes[chosen] = list.presentSizes[list.count];
    return block;
}

bool keepBlock(void* block, std::size_t bytes, std::size_t presentBytes) noexcept {
    Kept& list = kept();
    if (list.closed || bytes > keptBytesTotal)
        return false;
    // When full, a bigger block takes the place of the smallest ones: it spares more faults.
    while (list.count == keptBlockCount || list.bytes + bytes > keptBytesTotal) {
        std::size_t smallest = 0;
        for (std::size_t index = 1; index < list.count; ++index)
            if (list.sizes[index] < list.sizes[smallest])
                smallest = index;
        if (list.count == 0 || list.sizes[smallest] >= bytes)
            return false;
        munmap(list.blocks[smallest], list.sizes[smallest]);
        list.bytes -= list.sizes[smallest];
        --list.count;
        list.blocks[smallest] = list.blocks[list.count];
        list.sizes[smallest] = list.sizes[list.count];
        list.presentSizes[smallest] = list.presentSizes[list.count];
    }
    if (list.count == 0)
        armDrain();
    list.blocks[list.count] = block;
    list.sizes[list.count] = bytes;
    list.presentSizes[list.count] = std::min(presentBytes, bytes);
    ++list.count;
    list.bytes += bytes;
    return true;
}

}  // namespace regexp::detail
