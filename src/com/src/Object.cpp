// The process-wide count of live objects.
#include "com/Object.h"

namespace com {
namespace {
std::atomic<std::size_t> liveObjects{0};
}  // namespace

std::size_t liveObjectCount() noexcept {
    return liveObjects.load(std::memory_order_acquire);
}

namespace detail {
void objectCreated() noexcept {
    liveObjects.fetch_add(1, std::memory_order_relaxed);
}
void objectDestroyed() noexcept {
    liveObjects.fetch_sub(1, std::memory_order_acq_rel);
}
}  // namespace detail

}  // namespace com
