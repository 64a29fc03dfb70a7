// VARIANT: the runtime's tagged value (empty, null, 32-bit integer, boolean, BSTR, IDispatch).
// A VARIANT owns its BSTR or its reference; VariantClear frees it, VariantCopy duplicates it.
// Variant is the owning RAII wrapper.
#pragma once

#include <cstdint>
#include <string_view>

#include "com/Bstr.h"
#include "com/HResult.h"
#include "com/Unknown.h"

namespace com {

using VARTYPE = std::uint16_t;
inline constexpr VARTYPE VT_EMPTY = 0;
inline constexpr VARTYPE VT_NULL = 1;
inline constexpr VARTYPE VT_I4 = 3;
inline constexpr VARTYPE VT_BSTR = 8;
inline constexpr VARTYPE VT_DISPATCH = 9;
inline constexpr VARTYPE VT_BOOL = 11;

using VARIANT_BOOL = std::int16_t;
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

struct VARIANT {
    VARTYPE vt;
    std::uint16_t reserved1;
    std::uint16_t reserved2;
    std::uint16_t reserved3;
    union {
        std::int32_t lVal;
        VARIANT_BOOL boolVal;
        BSTR bstrVal;
        IDispatch* pdispVal;
    };
};

// Makes `value` VT_EMPTY without looking at what it held.
inline void VariantInit(VARIANT* value) noexcept {
    value->vt = VT_EMPTY;
    value->reserved1 = value->reserved2 = value->reserved3 = 0;
    value->pdispVal = nullptr;
}
// Frees what `value` holds and leaves it VT_EMPTY. E_INVALIDARG for a null pointer or for a
// kind this runtime does not know (the value is then left as it was).
[[nodiscard]] HRESULT VariantClear(VARIANT* value) noexcept;
// Clears `target`, then makes it a deep copy of `source` (new BSTR, added reference).
[[nodiscard]] HRESULT VariantCopy(VARIANT* target, const VARIANT* source) noexcept;

class Variant {
  public:
    Variant() noexcept { VariantInit(&value_); }
    // A VT_BSTR holding a copy of `text`; throws std::bad_alloc when out of memory.
    explicit Variant(std::u16string_view text);
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    Variant(Variant&& other) noexcept : value_(other.value_) { VariantInit(&other.value_); }
    Variant& operator=(Variant&& other) noexcept;
    ~Variant() { clear(); }

    [[nodiscard]] VARTYPE type() const noexcept { return value_.vt; }
    // Borrows, for passing as an in parameter (by value or by pointer).
    [[nodiscard]] const VARIANT& get() const noexcept { return value_; }
    // Clears what is held and hands out the slot for an out parameter.
    [[nodiscard]] VARIANT* put() noexcept {
        clear();
        return &value_;
    }
    // The text of a VT_BSTR (null BSTR = empty); empty for any other kind.
    [[nodiscard]] std::u16string_view bstrView() const noexcept {
        if (value_.vt != VT_BSTR || value_.bstrVal == nullptr)
            return {};
        return {value_.bstrVal, SysStringLen(value_.bstrVal)};
    }
    // Gives the value to the caller, who must clear it; this Variant becomes VT_EMPTY.
    [[nodiscard]] VARIANT detach() noexcept;

  private:
    // Inline for the common kinds, since a loop that reads values into one Variant clears it
    // once per value.
    void clear() noexcept {
        if (value_.vt == VT_BSTR)
            SysFreeString(value_.bstrVal);
        else if (value_.vt != VT_EMPTY)
            releaseHeld();
        VariantInit(&value_);
    }
    // Frees what a value of any other kind holds.
    void releaseHeld() noexcept;

    VARIANT value_;
};

}  // namespace com
