// One match of an Execute: its text, where it starts and how long it is, in UTF-16 code
// units, and its submatch list. Keeps its collection (and so the MatchList) alive, so it stays
// valid after the caller has released the collection.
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

class Match final : public com::Object<VBScript_RegExp_55_TLB::IMatch2, com::ISupportErrorInfo>,
                    public RecycledStorage<Match> {
  public:
    // Inline, so the object is built in place where it is asked for.
    Match(com::ComPtr<MatchCollection> collection, std::size_t match) noexcept
        : collection_(std::move(collection)), match_(match) {}

    [[nodiscard]] com::HRESULT get_Value(com::BSTR* value) override;
    [[nodiscard]] com::HRESULT get_FirstIndex(std::int32_t* firstIndex) override;
    [[nodiscard]] com::HRESULT get_Length(std::int32_t* length) override;
    [[nodiscard]] com::HRESULT get_SubMatches(com::IDispatch** subMatches) override;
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
