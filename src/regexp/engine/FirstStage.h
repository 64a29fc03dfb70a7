// A first stage the engine does not carry itself: a matcher of another library that the search
// order tries before our executors (the component gives PCRE2's). The engine declares it and
// the component implements it, so the engine links nothing of that library. A FirstStage is
// made once per pattern, immutable and owned by the pattern's Strategy; its Cache holds the
// scratch of one RegExp object's operations and is owned by that object's SearchCache.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "regexp/engine/Budget.h"
#include "regexp/engine/SearchStatus.h"

namespace regexp::engine {

class FirstStage {
  public:
    class Cache {
      public:
        virtual ~Cache() = default;
        // A new operation begins: nothing learnt about an earlier one counts.
        virtual void startOperation() noexcept = 0;
        // The leftmost match at or after `start` (anchored: only one that begins at `start`,
        // which needs hasAnchored()), charged to `budget`. When found, offsets() holds (start,
        // end) of the match and of each group, engine::unset for a group that took no part,
        // until the next search. budgetExhausted: the budget ran out, or the search reached a
        // limit of its own with budget left (the search order then goes on without making it
        // again); memoryExhausted as our executors answer it; a failure of any other kind
        // answers memoryExhausted and leaves its code in errorCode().
        [[nodiscard]] virtual SearchStatus search(std::u16string_view subject, std::size_t start,
                                                  bool anchored, Budget& budget) noexcept = 0;
        [[nodiscard]] virtual const std::size_t* offsets() const noexcept = 0;
        // The library's failure code of the last search, 0 for none.
        [[nodiscard]] virtual int errorCode() const noexcept = 0;
    };

    virtual ~FirstStage() = default;
    // The work one operation over a subject of `length` units may spend in this stage, in its
    // own units.
    [[nodiscard]] virtual Budget budgetFor(std::size_t length) const noexcept = 0;
    // Whether anchored searches are available.
    [[nodiscard]] virtual bool hasAnchored() const noexcept = 0;
    // Throws std::bad_alloc when out of memory.
    [[nodiscard]] virtual std::unique_ptr<Cache> makeCache() const = 0;
};

}  // namespace regexp::engine
