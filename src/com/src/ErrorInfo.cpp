// The thread's error-information slot and the error object that reportError leaves in it.
#include "com/ErrorInfo.h"

#include <string>

#include "com/ComPtr.h"
#include "com/Object.h"

namespace com {
namespace {

// Each thread has its own slot, so an error reported on one thread is not seen by GetErrorInfo on
// another.
thread_local ComPtr<IErrorInfo> threadErrorInfo;

// A null from allocateBstr, whatever its cause, comes back as E_OUTOFMEMORY with *target null.
HRESULT copyText(std::u16string_view text, BSTR* target) noexcept {
    if (target == nullptr)
        return E_POINTER;
    *target = allocateBstr(text);
    return *target == nullptr ? E_OUTOFMEMORY : S_OK;
}

class ErrorObject final : public Object<IErrorInfo> {
  public:
    ErrorObject(std::u16string_view description, const IID& interfaceId)
        : description_(description), interfaceId_(interfaceId) {}

    HRESULT GetGUID(GUID* interfaceId) override {
        if (interfaceId == nullptr)
            return E_POINTER;
        *interfaceId = interfaceId_;
        return S_OK;
    }
    // No source is recorded, so the caller is handed a copy of an empty text.
    HRESULT GetSource(BSTR* source) override { return copyText({}, source); }
    HRESULT GetDescription(BSTR* description) override {
        return copyText(description_, description);
    }

  private:
    // An owned copy, since the view passed to the constructor may not outlive the call to
    // reportError.
    std::u16string description_;
    IID interfaceId_;
};

}  // namespace

HRESULT SetErrorInfo(std::uint32_t reserved, IErrorInfo* errorInfo) noexcept {
    if (reserved != 0)
        return E_INVALIDARG;
    threadErrorInfo.copyFrom(errorInfo);
    return S_OK;
}

// Reading empties the slot: the reference moves to the caller, and a second call with no new error
// in between answers S_FALSE and null.
HRESULT GetErrorInfo(std::uint32_t reserved, IErrorInfo** errorInfo) noexcept {
    if (errorInfo == nullptr)
        return E_POINTER;
    *errorInfo = nullptr;
    // Refused before the detach, so a bad argument does not cost the thread its stored error.
    if (reserved != 0)
        return E_INVALIDARG;
    *errorInfo = threadErrorInfo.detach();
    return *errorInfo == nullptr ? S_FALSE : S_OK;
}

// Hands back `code` on both paths, so a failing method can report and return in one statement.
HRESULT reportError(HRESULT code, std::u16string_view description,
                    const IID& interfaceId) noexcept {
    ComPtr<ErrorObject> errorObject;
    if (failed(createObject(errorObject, description, interfaceId))) {
        threadErrorInfo.reset();  // a stale description must not stand for this failure
        return code;
    }
    threadErrorInfo = std::move(errorObject);
    return code;
}

}  // namespace com
