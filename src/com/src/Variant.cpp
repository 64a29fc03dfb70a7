// VARIANT's life: clearing frees the BSTR or drops the reference it holds; copying duplicates.
#include "com/Variant.h"

#include <new>

namespace com {
namespace {

bool isKnownType(VARTYPE type) noexcept {
    switch (type) {
        case VT_EMPTY:
        case VT_NULL:
        case VT_I4:
        case VT_BOOL:
        case VT_BSTR:
        case VT_DISPATCH:
            return true;
        default:
            return false;
    }
}

}  // namespace

HRESULT VariantClear(VARIANT* value) noexcept {
    if (value == nullptr || !isKnownType(value->vt))
        return E_INVALIDARG;
    if (value->vt == VT_BSTR)
        SysFreeString(value->bstrVal);
    else if (value->vt == VT_DISPATCH && value->pdispVal != nullptr)
        value->pdispVal->Release();
    VariantInit(value);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* target, const VARIANT* source) noexcept {
    if (target == nullptr || source == nullptr || !isKnownType(source->vt))
        return E_INVALIDARG;
    if (target == source)
        return S_OK;
    // The copy is made first, so that a failure leaves `target` as it was.
    VARIANT copy = *source;
    if (source->vt == VT_BSTR && source->bstrVal != nullptr) {
        copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
        if (copy.bstrVal == nullptr)
            return E_OUTOFMEMORY;
    } else if (source->vt == VT_DISPATCH && source->pdispVal != nullptr) {
        source->pdispVal->AddRef();
    }
    if (const HRESULT cleared = VariantClear(target); failed(cleared)) {
        VARIANT undo = copy;
        (void)VariantClear(&undo);
        return cleared;
    }
    *target = copy;
    return S_OK;
}

Variant::Variant(std::u16string_view text) {
    VariantInit(&value_);
    BSTR copy = allocateBstr(text);
    if (copy == nullptr)
        throw std::bad_alloc();
    value_.vt = VT_BSTR;
    value_.bstrVal = copy;
}

Variant& Variant::operator=(Variant&& other) noexcept {
    if (this != &other) {
        clear();
        value_ = other.value_;
        VariantInit(&other.value_);
    }
    return *this;
}

VARIANT Variant::detach() noexcept {
    VARIANT value = value_;
    VariantInit(&value_);
    return value;
}

void Variant::releaseHeld() noexcept {
    // A kind the runtime does not know holds nothing it could free; clear() empties it all the
    // same.
    static_cast<void>(VariantClear(&value_));
}

}  // namespace com
