// Status codes of the object runtime: a 32-bit value whose sign says failure, made of a
// severity bit, a facility and a code, each code with its customary value so that it reads the
// same wherever it is printed.
// Each code says where it is declared when to use it; the texts in systemMessageText are ours.
#pragma once

#include <cstdint>
#include <string>

namespace com {

using HRESULT = std::int32_t;

// The call did what was asked.
inline constexpr HRESULT S_OK = 0;
// The call succeeded but had nothing to do or nothing to give (already initialised, no error
// information waiting, interface does not report error information).
inline constexpr HRESULT S_FALSE = 1;
// The method exists for the interface's sake but this object does not implement it.
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
// QueryInterface was asked for an interface the object does not have.
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
// A required pointer argument (usually an out parameter) was null, or a result was missing.
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
// A failure that no more specific code describes; give it a description.
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
// The object is in a state where the call cannot be made.
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
// An allocation failed.
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
// An argument has a value the method does not accept.
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
// CoCreateInstance was asked for a class that is not in the class table.
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
// CoCreateInstance was given an outer object; no class here supports aggregation.
inline constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
// The calling thread has not called CoInitialize.
inline constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);
// An index into a collection is out of range.
inline constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000Bu);
// A variant holds a kind of value the callee cannot use.
inline constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);

[[nodiscard]] constexpr bool succeeded(HRESULT code) {
    return code >= 0;
}
[[nodiscard]] constexpr bool failed(HRESULT code) {
    return code < 0;
}

// Facility numbers used with makeHresult.
inline constexpr std::uint16_t FACILITY_NULL = 0;
inline constexpr std::uint16_t FACILITY_ITF = 4;
inline constexpr std::uint16_t FACILITY_WIN32 = 7;

[[nodiscard]] constexpr HRESULT makeHresult(bool error, std::uint16_t facility,
                                            std::uint16_t code) {
    return static_cast<HRESULT>((error ? 0x80000000u : 0u) |
                                (static_cast<std::uint32_t>(facility & 0x7FF) << 16) | code);
}

// The runtime's message text for `code`, without a trailing full stop; empty when the code is
// not one this runtime knows. E_NOINTERFACE gives u"Interface not supported".
[[nodiscard]] std::u16string systemMessageText(HRESULT code);

}  // namespace com
