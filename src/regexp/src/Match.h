// One match of an Execute: its text, where it starts and how long it is, in UTF-16 code
// units, and its submatch list. Shares the MatchList of its collection, so it stays valid
// after the collection has gone.
#pragma once

#include <cstddef>
#include <memory>

#include "MatchList.h"
#include "VBScript_RegExp_55_TLB.h"
#include "com/ErrorInfo.h"
#include "com/Object.h"

namespace regexp {

class Match final : public com::Object<VBScript_RegExp_55_TLB::IMatch2, com::ISupportErrorInfo> {
  public:
    Match(std::shared_ptr<const MatchList> matches, std::size_t match);

    [[nodiscard]] com::HRESULT get_Value(com::BSTR* value) override;
    [[nodiscard]] com::HRESULT get_FirstIndex(std::int32_t* firstIndex) override;
    [[nodiscard]] com::HRESULT get_Length(std::int32_t* length) override;
    [[nodiscard]] com::HRESULT get_SubMatches(com::IDispatch** subMatches) override;

  private:
    std::shared_ptr<const MatchList> matches_;
    std::size_t match_;
};

}  // namespace regexp
