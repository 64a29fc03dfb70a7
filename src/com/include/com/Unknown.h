// The two root interfaces. IUnknown gives identity and reference counting; IDispatch adds the
// four late-binding methods (vtable slots 3-6), which objects here may answer E_NOTIMPL.
// Every interface names its own id as `static constexpr IID iid`.
#pragma once

#include <cstdint>

#include "com/Guid.h"
#include "com/HResult.h"

namespace com {

struct IUnknown {
    static constexpr IID iid = guid("00000000-0000-0000-C000-000000000046");

    // On success *object holds an added reference; on failure it is set to null.
    [[nodiscard]] virtual HRESULT QueryInterface(const IID& interfaceId, void** object) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

  protected:
    ~IUnknown() = default;  // objects go by Release, never by delete
};

struct IDispatch : IUnknown {
    static constexpr IID iid = guid("00020400-0000-0000-C000-000000000046");

    [[nodiscard]] virtual HRESULT GetTypeInfoCount(std::uint32_t* count) = 0;
    [[nodiscard]] virtual HRESULT GetTypeInfo(std::uint32_t index, std::uint32_t locale,
                                              void** typeInfo) = 0;
    [[nodiscard]] virtual HRESULT GetIDsOfNames(const IID& reserved, char16_t** names,
                                                std::uint32_t nameCount, std::uint32_t locale,
                                                std::int32_t* dispatchIds) = 0;
    [[nodiscard]] virtual HRESULT Invoke(std::int32_t dispatchId, const IID& reserved,
                                         std::uint32_t locale, std::uint16_t flags,
                                         void* parameters, void* result, void* exceptionInfo,
                                         std::uint32_t* argumentError) = 0;

  protected:
    ~IDispatch() = default;
};

}  // namespace com
