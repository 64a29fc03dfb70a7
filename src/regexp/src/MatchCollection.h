// The matches of one Execute, in order of position. Owns the compact MatchList and makes a
// Match object only when Item asks for one, so an Execute over millions of matches costs one
// array, not millions of objects. Each Match keeps its collection alive. A match (and a
// submatch list) whose last reference goes is kept by the collection for the next one asked
// for, so a loop over the items, which holds one at a time, makes one object, not one per item.
#pragma once

#include <memory>

#include "MatchList.h"
#include "VBScript_RegExp_55_TLB.h"
#include "com/ErrorInfo.h"
#include "com/Object.h"

namespace regexp {

class Match;
class SubMatches;

class MatchCollection final
    : public com::Object<VBScript_RegExp_55_TLB::IMatchCollection2, com::ISupportErrorInfo> {
  public:
    explicit MatchCollection(MatchList&& matches);
    ~MatchCollection() override;

    [[nodiscard]] const MatchList& matches() const noexcept { return matches_; }

    // The released objects kept for reuse; they hold no reference to this collection. Match's
    // and SubMatches' Release hand theirs back (takeBack keeps it, or deletes it when one is kept
    // already), Item and SubMatches take from them.
    [[nodiscard]] std::unique_ptr<SubMatches>& spareSubMatches() noexcept {
        return spareSubMatches_;
    }
    void takeBack(Match* match) noexcept;
    void takeBack(SubMatches* list) noexcept;

    [[nodiscard]] com::HRESULT get_Item(std::int32_t index, com::IDispatch** match) override;
    [[nodiscard]] com::HRESULT get_Count(std::int32_t* count) override;
    [[nodiscard]] com::HRESULT get__NewEnum(com::IUnknown** enumerator) override;

  private:
    const MatchList matches_;
    std::unique_ptr<Match> spareMatch_;
    std::unique_ptr<SubMatches> spareSubMatches_;
};

}  // namespace regexp
