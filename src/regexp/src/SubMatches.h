// The submatch list of one match: item j is group j + 1, a VT_BSTR, or VT_EMPTY when the
// group took no part. Keeps the match collection (and so its MatchList) alive; the texts are
// copied out only when an item is read.
#pragma once

#include <cstddef>
#include <utility>

#include "MatchCollection.h"
#include "MatchList.h"
#include "RecycledStorage.h"
#include "VBScript_RegExp_55_TLB.h"
#include "com/ErrorInfo.h"
#include "com/Object.h"

namespace regexp {

class SubMatches final
    : public com::Object<VBScript_RegExp_55_TLB::ISubMatches, com::ISupportErrorInfo>,
      public RecycledStorage<SubMatches> {
  public:
    // Inline, so the object is built in place where it is asked for.
    SubMatches(com::ComPtr<MatchCollection> collection, std::size_t match) noexcept
        : collection_(std::move(collection)), match_(match) {}

    [[nodiscard]] com::HRESULT get_Item(std::int32_t index, com::VARIANT* value) override;
    [[nodiscard]] com::HRESULT get_Count(std::int32_t* count) override;
    [[nodiscard]] com::HRESULT get__NewEnum(com::IUnknown** enumerator) override;
    // The last reference hands the object to its collection for reuse, or deletes it by its
    // final type (a direct call of the destructor) when the collection keeps one already.
    std::uint32_t Release() override;
    // Makes a kept object answer for `match` of `collection`, with one reference.
    void reuse(com::ComPtr<MatchCollection> collection, std::size_t match) noexcept {
        collection_ = std::move(collection);
        match_ = match;
        reviveReference();
    }

  private:
    // Release's work once the last reference is gone, apart so that the other releases need no
    // frame.
    [[gnu::noinline]] void handBack() noexcept;
    [[nodiscard]] const MatchList& matches() const noexcept { return collection_->matches(); }

    com::ComPtr<MatchCollection> collection_;
    std::size_t match_;
};

}  // namespace regexp
