/*
 * Hands out the groups of one match as collection items, read from the shared match list on each
 * call. Item checks the pointer, then the index, and only then copies text into a new BSTR.
 */
#include "SubMatches.h"

#include <memory>
#include <utility>

#include "InterfaceEdge.h"
#include "Messages.h"
#include "com/Bstr.h"
#include "com/Variant.h"

namespace regexp {

using VBScript_RegExp_55_TLB::ISubMatches;

// get_Item() passes the list's text straight to allocateBstrFromPadded(), so the list's read-ahead
// must not be smaller than the BSTR side's.
static_assert(MatchList::readAheadUnits >= com::bstrReadAheadUnits);

namespace {

// Apart from Item's body, so that its common path needs no frame for the message.
[[gnu::cold, gnu::noinline]] com::HRESULT reportBadIndex(std::int32_t index, int groupCount) {
    return com::reportError(
        com::DISP_E_BADINDEX,
        messages::indexOutOfRange(index, groupCount, u"the match has", u"submatch", u"submatches"),
        ISubMatches::iid);
}

}  // namespace

com::HRESULT SubMatches::get_Item(std::int32_t index, com::VARIANT* value) {
    return guardCall(ISubMatches::iid, [&] {
        if (value == nullptr)
            return reportNullPointer(ISubMatches::iid);
        // Done before the index check, so a refused index still leaves the caller a VT_EMPTY
        // value.
        com::VariantInit(value);
        const int groupCount = matches().groupCount();
        if (index < 0 || index >= groupCount)
            return reportBadIndex(index, groupCount);
        // Group 0 is the whole match: with two groups, indexes 0 and 1 read groups 1 and 2.
        const int group = index + 1;
        if (matches().start(match(), group) < 0)
            return com::S_OK;  // VT_EMPTY: the group took no part in the match
        com::BSTR text = com::allocateBstrFromPadded(matches().text(match(), group));
        if (text == nullptr)
            throw std::bad_alloc();
        // Set only once the allocation has succeeded; until then the value stays VT_EMPTY.
        value->vt = com::VT_BSTR;
        value->bstrVal = text;
        return com::S_OK;
    });
}

com::HRESULT SubMatches::get_Count(std::int32_t* count) {
    return giveValue(count, static_cast<std::int32_t>(matches().groupCount()), ISubMatches::iid);
}

com::HRESULT SubMatches::get__NewEnum(com::IUnknown** enumerator) {
    return refuseEnumerator(enumerator, ISubMatches::iid);
}

}  // namespace regexp
