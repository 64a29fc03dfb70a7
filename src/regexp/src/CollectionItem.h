// The base of the objects a match collection makes when one of its items is read (Match, and
// a match's SubMatches): each answers for one match and keeps the collection, and so its
// MatchList, alive. Its last release hands it back to the collection, which keeps it for the
// next one asked for, or deletes it when it keeps one already.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "MatchCollection.h"
#include "MatchList.h"
#include "RecycledStorage.h"
#include "com/ErrorInfo.h"
#include "com/Object.h"

namespace regexp {

template <class Self, class Interface>
class CollectionItem : public com::Object<Interface, com::ISupportErrorInfo>,
                       public RecycledStorage<Self> {
  public:
    // Inline, so the object is built in place where it is asked for.
    CollectionItem(com::ComPtr<MatchCollection> collection, std::size_t match) noexcept
        : collection_(std::move(collection)), match_(match) {}

    // The last reference hands the object to its collection for reuse, or the collection
    // deletes it by its final type (a direct call of the destructor) when it keeps one already.
    std::uint32_t Release() override {
        const std::uint32_t left = this->dropReference();
        if (left == 0)
            handBack();
        return left;
    }
    // Makes a kept object answer for `match` of `collection`, with one reference.
    void reuse(com::ComPtr<MatchCollection> collection, std::size_t match) noexcept {
        collection_ = std::move(collection);
        match_ = match;
        this->reviveReference();
    }

  protected:
    [[nodiscard]] const com::ComPtr<MatchCollection>& collection() const noexcept {
        return collection_;
    }
    [[nodiscard]] const MatchList& matches() const noexcept { return collection_->matches(); }
    // The match answered for: its index in the collection.
    [[nodiscard]] std::size_t match() const noexcept { return match_; }

  private:
    // Release's work once the last reference is gone, apart so that the other releases need no
    // frame. The collection's reference goes last: it may be the collection's last, which then
    // deletes what it keeps, this object among them.
    [[gnu::noinline]] void handBack() noexcept {
        const com::ComPtr<MatchCollection> collection = std::move(collection_);
        collection->takeBack(static_cast<Self*>(this));
    }

    com::ComPtr<MatchCollection> collection_;
    std::size_t match_;
};

}  // namespace regexp
