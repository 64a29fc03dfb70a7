/*
 * Registers a creation function under the RegExp class id, so that a request for the class makes a
 * new object and asks it for the wanted interface.
 */
#include "regexp/Registration.h"

#include <new>

#include "RegExp.h"
#include "VBScript_RegExp_55_TLB.h"
#include "com/Object.h"
#include "com/Runtime.h"

namespace regexp {
namespace {

com::HRESULT createRegExp(const com::IID& interfaceId, void** object) noexcept {
    if (object == nullptr)
        return com::E_POINTER;
    *object = nullptr;
    com::ComPtr<RegExp> regExp;
    const com::HRESULT created = com::createObject(regExp);
    if (com::failed(created))
        return created;
    return regExp->QueryInterface(interfaceId, object);
}

}  // namespace

com::HRESULT registerRegExpClass() noexcept {
    try {
        return com::registerClass(VBScript_RegExp_55_TLB::CLASS_RegExp, &createRegExp);
    } catch (const std::bad_alloc&) {
        // The function is noexcept, so an exception that got out would end the process.
        return com::E_OUTOFMEMORY;
    }
}

}  // namespace regexp
