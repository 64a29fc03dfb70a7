// The thread's error information: a failing method may leave an error object describing the
// failure in the calling thread's one slot; a caller that learns from ISupportErrorInfo that
// the object reports errors for the interface takes it with GetErrorInfo.
#pragma once

#include <cstdint>
#include <string_view>

#include "com/Bstr.h"
#include "com/Guid.h"
#include "com/HResult.h"
#include "com/Unknown.h"

namespace com {

struct IErrorInfo : IUnknown {
    static constexpr IID iid = guid("1CF2B120-547D-101B-8E65-08002B2BD119");

    // The interface that defined the failing method (all zero when not known).
    [[nodiscard]] virtual HRESULT GetGUID(GUID* interfaceId) = 0;
    // The failing component's name; may be empty.
    [[nodiscard]] virtual HRESULT GetSource(BSTR* source) = 0;
    // The failure's text for a person; the caller frees it.
    [[nodiscard]] virtual HRESULT GetDescription(BSTR* description) = 0;

  protected:
    ~IErrorInfo() = default;
};

struct ISupportErrorInfo : IUnknown {
    static constexpr IID iid = guid("DF0B3D60-548F-101B-8E65-08002B2BD119");

    // S_OK when the object leaves error information on failures of `interfaceId`'s methods,
    // S_FALSE otherwise.
    [[nodiscard]] virtual HRESULT InterfaceSupportsErrorInfo(const IID& interfaceId) = 0;

  protected:
    ~ISupportErrorInfo() = default;
};

// Puts `errorInfo` (may be null to clear) in the thread's slot, which takes a reference of
// its own. The first argument is reserved and must be 0 (else E_INVALIDARG).
[[nodiscard]] HRESULT SetErrorInfo(std::uint32_t reserved, IErrorInfo* errorInfo) noexcept;
// Takes the error object out of the thread's slot, leaving it empty: *errorInfo receives the
// slot's reference. S_FALSE (and null) when the slot is empty.
[[nodiscard]] HRESULT GetErrorInfo(std::uint32_t reserved, IErrorInfo** errorInfo) noexcept;

// For a component's failing method: stores an error object with `description` (and the
// interface id, when given) in the thread's slot and returns `code`, so that a method can end
// with `return reportError(E_INVALIDARG, u"...");`. When the error object cannot be made the
// slot is cleared and `code` is still returned.
[[nodiscard]] HRESULT reportError(HRESULT code, std::u16string_view description,
                                  const IID& interfaceId = GUID{}) noexcept;

}  // namespace com
