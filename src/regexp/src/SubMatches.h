// The submatch list of one match: item j is group j + 1, a VT_BSTR, or VT_EMPTY when the
// group took no part. Keeps the match collection (and so its MatchList) alive; the texts are
// copied out only when an item is read.
#pragma once

#include "CollectionItem.h"
#include "VBScript_RegExp_55_TLB.h"

namespace regexp {

class SubMatches final : public CollectionItem<SubMatches, VBScript_RegExp_55_TLB::ISubMatches> {
  public:
    using CollectionItem::CollectionItem;

    [[nodiscard]] com::HRESULT get_Item(std::int32_t index, com::VARIANT* value) override;
    [[nodiscard]] com::HRESULT get_Count(std::int32_t* count) override;
    [[nodiscard]] com::HRESULT get__NewEnum(com::IUnknown** enumerator) override;
};

}  // namespace regexp
