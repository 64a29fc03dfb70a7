// ComError: a failing call on a COM object, as an exception. `check` turns a negative status
// code into one, with the message the failure display shows: the object's error description
// when it reports error information for the interface, else the runtime's text for the code,
// else "OLE error xxxxxxxx"; trailing blanks, control characters and full stops are cut from
// the first two.
#pragma once

#include <stdexcept>
#include <string>

#include "com/Guid.h"
#include "com/HResult.h"
#include "com/Unknown.h"

namespace VBScript_RegExp_55_TLB {

class ComError : public std::runtime_error {
  public:
    // `message` is UTF-8.
    ComError(com::HRESULT code, const std::string& message);
    [[nodiscard]] com::HRESULT code() const noexcept { return code_; }

  private:
    com::HRESULT code_;
};

// The message for a failure `code` of a method of `interfaceId` on `object` (null when there
// is no object, as for a failed creation). Always takes the thread's error information, so
// none is left behind for a later failure; uses its description only when `object` says
// through ISupportErrorInfo that it reports errors for `interfaceId`.
[[nodiscard]] std::string errorMessage(com::HRESULT code, com::IUnknown* object,
                                       const com::IID& interfaceId);

// Throws ComError(code) with the message errorMessage gives.
[[noreturn]] void throwComError(com::HRESULT code, com::IUnknown* object,
                                const com::IID& interfaceId);

// Throws ComError when `code` is negative; see errorMessage. Inline, since every call through
// the binding passes here and nearly all of them succeed.
inline void check(com::HRESULT code, com::IUnknown* object, const com::IID& interfaceId) {
    if (com::failed(code)) [[unlikely]]
        throwComError(code, object, interfaceId);
}
// For calls that have no object to ask (creation, QueryInterface).
inline void check(com::HRESULT code) {
    if (com::failed(code)) [[unlikely]]
        throwComError(code, nullptr, com::IUnknown::iid);
}

}  // namespace VBScript_RegExp_55_TLB
