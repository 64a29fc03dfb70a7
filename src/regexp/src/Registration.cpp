/*
 * Registers the RegExp class with a factory that makes a new object per request, built with the
 * engine options given at registration.
 */
#include "regexp/Registration.h"

#include <new>

#include "RegExp.h"
#include "VBScript_RegExp_55_TLB.h"
#include "com/Object.h"
#include "com/Runtime.h"

namespace regexp {
namespace {

com::HRESULT createRegExp(const EngineOptions& options, const com::IID& interfaceId,
                          void** object) noexcept {
    if (object == nullptr)
        return com::E_POINTER;
    *object = nullptr;
    com::ComPtr<RegExp> regExp;
    const com::HRESULT created = com::createObject(regExp, options);
    if (com::failed(created))
        return created;
    // QueryInterface takes the caller's own reference; regExp drops its one on return, so a
    // refused interface also destroys the object.
    return regExp->QueryInterface(interfaceId, object);
}

}  // namespace

com::HRESULT registerRegExpClass(const EngineOptions& options) noexcept {
    try {
        // The options are captured by value because the factory outlives the reference passed in.
        return com::registerClass(VBScript_RegExp_55_TLB::CLASS_RegExp,
                                  [options](const com::IID& interfaceId, void** object) {
                                      return createRegExp(options, interfaceId, object);
                                  });
    } catch (const std::bad_alloc&) {
        return com::E_OUTOFMEMORY;
    }
}

}  // namespace regexp
