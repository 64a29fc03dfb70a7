/*
 * Reads a match's text and offsets from the shared MatchList on each call, with group 0 as the
 * whole match, so no getter depends on an earlier one.
 */
#include "Match.h"

#include <memory>
#include <utility>

#include "InterfaceEdge.h"
#include "SubMatches.h"
#include "com/Bstr.h"

namespace regexp {

using VBScript_RegExp_55_TLB::IMatch2;

// The padded copy may read this many units past a text's end, so the list must keep them readable.
static_assert(MatchList::readAheadUnits >= com::bstrReadAheadUnits);

com::HRESULT Match::get_Value(com::BSTR* value) {
    return guardCall(IMatch2::iid, [&] {
        if (value == nullptr)
            return reportNullPointer(IMatch2::iid);
        matches().prefetchAfter(match());
        *value = com::allocateBstrFromPadded(matches().text(match(), 0));
        // guardCall turns this into E_OUTOFMEMORY; the caller's pointer is already null.
        if (*value == nullptr)
            throw std::bad_alloc();
        return com::S_OK;
    });
}

com::HRESULT Match::get_FirstIndex(std::int32_t* firstIndex) {
    return giveValue(firstIndex, matches().start(match(), 0), IMatch2::iid);
}

com::HRESULT Match::get_Length(std::int32_t* length) {
    // Start 3 and end 7 give 4; an empty match gives 0.
    return giveValue(length, matches().end(match(), 0) - matches().start(match(), 0), IMatch2::iid);
}

com::HRESULT Match::get_SubMatches(com::IDispatch** subMatches) {
    return guardCall(IMatch2::iid, [&] {
        if (subMatches == nullptr)
            return reportNullPointer(IMatch2::iid);
        *subMatches = nullptr;
        // Moving the spare out means no second caller can get the same object; without one, a new
        // object is made.
        if (std::unique_ptr<SubMatches> spare = std::move(collection()->spareSubMatches())) {
            spare->reuse(collection(), match());
            *subMatches = spare.release();
        } else {
            *subMatches = com::makeObject<SubMatches>(collection(), match()).detach();
        }
        return com::S_OK;
    });
}

}  // namespace regexp
