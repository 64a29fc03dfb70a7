// A growable array of trivially copyable elements for the component's large per-match data.
// Small blocks come from malloc; from 64 KiB on, a block is pages mapped for it alone,
// grown by remapping them (never by copying), so that its resident size is what it holds,
// whatever the allocator's thresholds. When it goes, a few such blocks are kept for the next
// arrays of the thread (KeptBlocks.h), whose pages are then present already; the rest go back
// to the system. An element appended is written once. The MatchList keeps its offsets and texts in
// these, Replace its matches. Owns its block.
//
// Worth its code: a listing of many matches is faster and smaller than with std::vector, and
// keeping released blocks spares the next arrays their page faults, which cost more than the
// search; mapping from 64 KiB brings operations of some ten thousand matches among them too
// (allocator-bench; the figures are in docs/measured-choices.md).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "FirstBlocks.h"

namespace regexp {

namespace detail {
// One block of at least `bytes` bytes: from malloc below mappedBlockBytes, else mapped pages,
// which may be a block an earlier array gave back on this thread (KeptBlocks.h) and so larger:
// `bytes` is updated to the block's size. `presentBytes` tells how much of a block, from its
// start, may be written without a fault per page: all of a malloc block, none of fresh pages,
// what an earlier array wrote of a kept block. Each returns null when out of memory; resizing
// keeps the first `keptBytes` and takes and updates the block's present bytes.
inline constexpr std::size_t mappedBlockBytes = std::size_t{64} << 10;
[[nodiscard]] void* allocateBlock(std::size_t& bytes, std::size_t& presentBytes) noexcept;
[[nodiscard]] void* resizeBlock(void* block, std::size_t oldBytes, std::size_t& newBytes,
                                std::size_t keptBytes, std::size_t& presentBytes) noexcept;
void freeBlock(void* block, std::size_t bytes, std::size_t presentBytes) noexcept;
// Whether a block of `bytes` is mapped pages, and so worth prefaulting.
[[nodiscard]] constexpr bool isMappedBlock(std::size_t bytes) noexcept {
    return bytes >= mappedBlockBytes;
}
// Makes the pages of [first, first + bytes) of a mapped block present in one call, which costs
// a fraction of taking their faults one by one as the array is written.
void prefault(void* first, std::size_t bytes) noexcept;
inline constexpr std::size_t prefaultBytes = std::size_t{256} << 10;
}  // namespace detail

template <class Element>
class GrowableArray {
    static_assert(std::is_trivially_copyable_v<Element>);

  public:
    GrowableArray() = default;
    GrowableArray(GrowableArray&& other) noexcept
        : elements_(std::exchange(other.elements_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)),
          ready_(std::exchange(other.ready_, 0)) {}
    GrowableArray& operator=(GrowableArray&& other) noexcept {
        GrowableArray(std::move(other)).swap(*this);
        return *this;
    }
    // An empty array (most of a short text's lists, and every one moved from) calls nothing.
    ~GrowableArray() {
        if (elements_ != nullptr)
            detail::freeBlock(elements_, capacity_ * sizeof(Element), ready_ * sizeof(Element));
    }

    [[nodiscard]] std::size_t size() const noexcept { return size_; }
    [[nodiscard]] bool empty() const noexcept { return size_ == 0; }
    [[nodiscard]] const Element* data() const noexcept { return elements_; }
    [[nodiscard]] const Element& operator[](std::size_t index) const noexcept {
        return elements_[index];
    }
    [[nodiscard]] Element& element(std::size_t index) noexcept { return elements_[index]; }

    // Makes room for `count` more elements and returns where they go; the caller writes all of
    // them. Throws std::bad_alloc when out of memory.
    [[nodiscard]] Element* extend(std::size_t count) {
        if (ready_ - size_ < count)
            makeReady(size_ + count);
        Element* slot = elements_ + size_;
        size_ += count;
        return slot;
    }
    void append(const Element* elements, std::size_t count) {
        Element* slot = extend(count);
        // Most pieces are a few units long, where a call to memcpy costs more than the copy.
        if (count <= 8) {
            for (std::size_t index = 0; index < count; ++index)
                slot[index] = elements[index];
        } else {
            std::memcpy(slot, elements, count * sizeof(Element));
        }
    }
    // Gives back what the growth reserved beyond the size, where that is worth a page or more:
    // moving a small block costs more than the little it gives back (the lists of an Execute over
    // a short text are all small).
    void shrinkToFit() noexcept {
        if (size_ == 0 || (capacity_ - size_) * sizeof(Element) < smallestGiveBackBytes)
            return;
        std::size_t bytes = size_ * sizeof(Element);
        std::size_t present = ready_ * sizeof(Element);
        if (void* shrunk = detail::resizeBlock(elements_, capacity_ * sizeof(Element), bytes, bytes,
                                               present)) {
            elements_ = static_cast<Element*>(shrunk);
            capacity_ = size_;
            ready_ = size_;
        }
    }
    void swap(GrowableArray& other) noexcept {
        std::swap(elements_, other.elements_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
        std::swap(ready_, other.ready_);
    }

  private:
    void makeReady(std::size_t needed);
    void grow(std::size_t needed);

    // A first block is one the thread may keep (FirstBlocks.h).
    static constexpr std::size_t minimumCapacity =
        std::max<std::size_t>(1, detail::firstBlockBytes / sizeof(Element));
    static constexpr std::size_t smallestGiveBackBytes = 4096;

    Element* elements_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    // Elements up to here may be written without a fault per page: all of a malloc block, the
    // prefaulted part of a mapped one, and what an earlier array wrote of a kept one.
    std::size_t ready_ = 0;
};

template <class Element>
void GrowableArray<Element>::makeReady(std::size_t needed) {
    if (needed > capacity_)
        grow(needed);
    if (!detail::isMappedBlock(capacity_ * sizeof(Element))) {
        ready_ = capacity_;
        return;
    }
    if (ready_ < size_)
        ready_ = size_;  // what the array holds is present already
    if (ready_ >= needed)
        return;
    const std::size_t step = detail::prefaultBytes / sizeof(Element);
    const std::size_t ready = std::min(capacity_, std::max(needed, ready_ + step));
    detail::prefault(elements_ + ready_, (ready - ready_) * sizeof(Element));
    ready_ = ready;
}

template <class Element>
void GrowableArray<Element>::grow(std::size_t needed) {
    std::size_t capacity = capacity_ * 2;
    if (capacity < needed)
        capacity = needed;
    if (capacity < minimumCapacity)
        capacity = minimumCapacity;
    std::size_t bytes = capacity * sizeof(Element);
    std::size_t present = ready_ * sizeof(Element);
    void* grown = elements_ == nullptr
                      ? detail::allocateBlock(bytes, present)
                      : detail::resizeBlock(elements_, capacity_ * sizeof(Element), bytes,
                                            size_ * sizeof(Element), present);
    if (grown == nullptr)
        throw std::bad_alloc();
    elements_ = static_cast<Element*>(grown);
    capacity_ = bytes / sizeof(Element);
    ready_ = std::min(capacity_, present / sizeof(Element));
}

}  // namespace regexp
