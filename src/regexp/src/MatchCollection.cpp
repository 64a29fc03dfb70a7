/*
 * Hands out match objects on demand from a stored list of matches and recycles a released one.
 * Item checks the index, then re-aims the spare object or makes a new one, giving it a reference
 * back to the collection; takeBack receives released objects and refills the spare slots.
 */
#include "MatchCollection.h"

#include <utility>

#include "InterfaceEdge.h"
#include "Match.h"
#include "Messages.h"
#include "SubMatches.h"

namespace regexp {

using VBScript_RegExp_55_TLB::IMatchCollection2;

namespace {

// Apart from Item's body, so that its common path needs no frame for the message.
[[gnu::cold, gnu::noinline]] com::HRESULT reportBadIndex(std::int32_t index, std::size_t count) {
    return com::reportError(
        com::DISP_E_BADINDEX,
        messages::indexOutOfRange(index, static_cast<long long>(count), u"the collection holds",
                                  u"match", u"matches"),
        IMatchCollection2::iid);
}

}  // namespace

MatchCollection::MatchCollection(MatchList&& matches) : matches_(std::move(matches)) {}

// Defined here, where Match and SubMatches are complete types, because destroying the unique_ptr
// members has to delete them.
MatchCollection::~MatchCollection() = default;

namespace {

template <class Released>
void keepOrDelete(std::unique_ptr<Released>& spare, Released* object) noexcept {
    // One slot per type: of two matches released in turn, the first fills the slot and the second
    // is deleted.
    if (spare == nullptr)
        spare.reset(object);
    else
        delete object;
}

}  // namespace

void MatchCollection::takeBack(Match* match) noexcept {
    keepOrDelete(spareMatch_, match);
}

void MatchCollection::takeBack(SubMatches* list) noexcept {
    keepOrDelete(spareSubMatches_, list);
}

com::HRESULT MatchCollection::get_Item(std::int32_t index, com::IDispatch** match) {
    return guardCall(IMatchCollection2::iid, [&] {
        if (match == nullptr)
            return reportNullPointer(IMatchCollection2::iid);
        *match = nullptr;
        const std::size_t count = matches_.size();
        // The result is already null here, so a refused index leaves the caller no stale pointer.
        if (index < 0 || static_cast<std::size_t>(index) >= count)
            return reportBadIndex(index, count);
        com::ComPtr<MatchCollection> self;
        self.copyFrom(this);
        // Moving the spare out empties the slot, so this object can be kept again once it is
        // released.
        if (std::unique_ptr<Match> spare = std::move(spareMatch_)) {
            spare->reuse(std::move(self), static_cast<std::size_t>(index));
            *match = spare.release();
        } else {
            *match =
                com::makeObject<Match>(std::move(self), static_cast<std::size_t>(index)).detach();
        }
        return com::S_OK;
    });
}

com::HRESULT MatchCollection::get_Count(std::int32_t* count) {
    return giveValue(count, static_cast<std::int32_t>(matches_.size()), IMatchCollection2::iid);
}

com::HRESULT MatchCollection::get__NewEnum(com::IUnknown** enumerator) {
    return refuseEnumerator(enumerator, IMatchCollection2::iid);
}

}  // namespace regexp
