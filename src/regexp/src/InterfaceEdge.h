// The edge between the component's C++ and its interface methods: every method body runs
// inside guardCall, so no exception ever leaves a vtable call (allocation failure answers
// E_OUTOFMEMORY), and every failure leaves its description in the thread's error information.
#pragma once

#include <new>
#include <string_view>

#include "Failure.h"
#include "Messages.h"
#include "com/ErrorInfo.h"
#include "com/HResult.h"
#include "com/Unknown.h"

namespace regexp {

// Leaves `failure`'s description for the failing method of `interfaceId` and returns its code.
[[nodiscard]] inline com::HRESULT reportFailure(const Failure& failure,
                                                const com::IID& interfaceId) noexcept {
    return com::reportError(failure.code, failure.description, interfaceId);
}

[[nodiscard]] inline com::HRESULT reportNullPointer(const com::IID& interfaceId) noexcept {
    return com::reportError(com::E_POINTER, messages::nullPointer, interfaceId);
}

// A property that only reads a value: E_POINTER for a null target.
template <class Value>
[[nodiscard]] com::HRESULT giveValue(Value* target, Value value,
                                     const com::IID& interfaceId) noexcept {
    if (target == nullptr)
        return reportNullPointer(interfaceId);
    *target = value;
    return com::S_OK;
}

// get__NewEnum of the collections: no enumerator is offered; callers go by Count and Item.
[[nodiscard]] inline com::HRESULT refuseEnumerator(com::IUnknown** enumerator,
                                                   const com::IID& interfaceId) noexcept {
    if (enumerator == nullptr)
        return reportNullPointer(interfaceId);
    *enumerator = nullptr;
    return com::reportError(com::E_NOTIMPL, messages::notImplemented, interfaceId);
}

// Runs `body`, which returns an HRESULT, and turns what it throws into a reported failure.
template <class Body>
[[nodiscard]] com::HRESULT guardCall(const com::IID& interfaceId, Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return com::reportError(com::E_OUTOFMEMORY, messages::outOfMemory, interfaceId);
    } catch (...) {
        return com::reportError(com::E_UNEXPECTED, messages::unexpectedException, interfaceId);
    }
}

}  // namespace regexp
