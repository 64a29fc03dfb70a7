// The runtime's per-thread life and object creation. A thread calls CoInitialize before it
// creates objects and CoUninitialize as often when it is done. CoCreateInstance looks the
// class up in an in-process class table that components (and tests) fill with registerClass.
#pragma once

#include <cstdint>
#include <functional>

#include "com/Guid.h"
#include "com/HResult.h"
#include "com/Unknown.h"

namespace com {

// S_OK the first time on a thread, S_FALSE for every further call (each still needs its
// CoUninitialize). The argument is reserved and ignored.
[[nodiscard]] HRESULT CoInitialize(void* reserved) noexcept;
// Undoes one CoInitialize; the last one also drops the thread's error information.
// Without a matching CoInitialize it does nothing.
void CoUninitialize() noexcept;
// Whether the calling thread is between CoInitialize and its last CoUninitialize.
[[nodiscard]] bool isInitialized() noexcept;

inline constexpr std::uint32_t CLSCTX_INPROC_SERVER = 1;
inline constexpr std::uint32_t CLSCTX_LOCAL_SERVER = 4;

// Creates an object of class `classId` and asks it for `interfaceId`; *object receives the
// reference or null. CO_E_NOTINITIALIZED on a thread that never initialised,
// REGDB_E_CLASSNOTREG for a class not in the table (or a context without
// CLSCTX_INPROC_SERVER: every class here is in-process), CLASS_E_NOAGGREGATION for an outer
// object, E_POINTER for a null `object`; otherwise what the class's factory answers.
[[nodiscard]] HRESULT CoCreateInstance(const CLSID& classId, IUnknown* outer, std::uint32_t context,
                                       const IID& interfaceId, void** object) noexcept;

// Makes a new object and answers like QueryInterface on it: on success *object holds the one
// reference the caller gets. It must not throw.
using ClassFactory = std::function<HRESULT(const IID& interfaceId, void** object)>;

// Puts `factory` in the class table under `classId`, replacing an existing entry.
// E_INVALIDARG for an empty factory. The table is process-wide.
[[nodiscard]] HRESULT registerClass(const CLSID& classId, ClassFactory factory) noexcept;
// Removes the entry; S_FALSE when there was none.
[[nodiscard]] HRESULT unregisterClass(const CLSID& classId) noexcept;

}  // namespace com
