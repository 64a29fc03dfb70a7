// The matches of one Execute, in order of position. Owns the compact MatchList and makes a
// Match object only when Item asks for one, so an Execute over millions of matches costs one
// array, not millions of objects. Each Match keeps its collection alive.
#pragma once

#include "MatchList.h"
#include "VBScript_RegExp_55_TLB.h"
#include "com/ErrorInfo.h"
#include "com/Object.h"

namespace regexp {

class MatchCollection final
    : public com::Object<VBScript_RegExp_55_TLB::IMatchCollection2, com::ISupportErrorInfo> {
  public:
    explicit MatchCollection(MatchList matches);

    [[nodiscard]] const MatchList& matches() const noexcept { return matches_; }

    [[nodiscard]] com::HRESULT get_Item(std::int32_t index, com::IDispatch** match) override;
    [[nodiscard]] com::HRESULT get_Count(std::int32_t* count) override;
    [[nodiscard]] com::HRESULT get__NewEnum(com::IUnknown** enumerator) override;

  private:
    const MatchList matches_;
};

}  // namespace regexp
