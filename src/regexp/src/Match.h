// One match of an Execute: its text, where it starts and how long it is, in UTF-16 code
// units, and its submatch list. Keeps its collection (and so the MatchList) alive, so it stays
// valid after the caller has released the collection.
#pragma once

#include "CollectionItem.h"
#include "VBScript_RegExp_55_TLB.h"

namespace regexp {

class Match final : public CollectionItem<Match, VBScript_RegExp_55_TLB::IMatch2> {
  public:
    using CollectionItem::CollectionItem;

    [[nodiscard]] com::HRESULT get_Value(com::BSTR* value) override;
    [[nodiscard]] com::HRESULT get_FirstIndex(std::int32_t* firstIndex) override;
    [[nodiscard]] com::HRESULT get_Length(std::int32_t* length) override;
    [[nodiscard]] com::HRESULT get_SubMatches(com::IDispatch** subMatches) override;
};

}  // namespace regexp
