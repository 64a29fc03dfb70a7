// Recycled storage for the objects made per match read (Match, SubMatches): a class that
// derives from RecycledStorage<Self> takes its memory from a short per-thread list of blocks
// its released objects left, instead of calling the allocator for each. The collection keeps
// one released object of each kind for the next one asked for, so a loop that holds one item
// at a time makes none; this serves the objects held together and those of other collections.
// Objects live on the thread that made them; a block freed on another thread simply joins that
// thread's list. Each thread's list is given back when the thread ends.
//
// Worth its code: reading every item of a big collection costs about a quarter less than with
// the allocator (allocator-bench; the figures are in docs/measured-choices.md).
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace regexp {

template <class Self>
class RecycledStorage {
  public:
    static void* operator new(std::size_t size) {
        FreeList& list = freeList();
        if (size == sizeof(Self) && list.head != nullptr) {
            Block* block = list.head;
            list.head = block->next;
            --list.size;
            return block;
        }
        return ::operator new(size);
    }
    static void operator delete(void* storage, std::size_t size) noexcept {
        FreeList& list = freeList();
        if (size != sizeof(Self) || list.closed || list.size == capacity) {
            ::operator delete(storage);
            return;
        }
        if (list.size == 0)
            armDrain();
        auto* block = ::new (storage) Block{list.head};
        list.head = block;
        ++list.size;
    }

  private:
    struct Block {
        Block* next;
    };
    struct FreeList {
        Block* head = nullptr;
        std::size_t size = 0;
        bool closed = false;  // the thread is ending: blocks go straight back
    };
    struct Drain {
        ~Drain() {
            FreeList& list = freeList();
            while (list.head != nullptr)
                ::operator delete(std::exchange(list.head, list.head->next));
            list.size = 0;
            list.closed = true;
        }
    };

    // A loop holds one or two items at a time; a few spare blocks cover nested reads.
    static constexpr std::size_t capacity = 16;

    // Constant-initialised and trivially destructible, so it stays usable while the thread's
    // other objects are destroyed; the Drain empties it first. (Function statics: g++ 12
    // mishandles two inline thread_local members of one class template.)
    static FreeList& freeList() noexcept {
        static constinit thread_local FreeList list{};
        return list;
    }
    // Registers the drain with the calling thread.
    static void armDrain() noexcept {
        static thread_local Drain drain;
        static_cast<void>(&drain);
    }
};

}  // namespace regexp
