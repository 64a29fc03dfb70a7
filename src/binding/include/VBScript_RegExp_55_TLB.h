// The four interfaces of the regular-expression component, version 5.5, with their ids and
// the RegExp class id. The method order is the component's vtable: slots 0-6 are IUnknown's
// and IDispatch's, the first method here is slot 7. The component (src/regexp) implements
// them; the program reaches them through CoRegExp and the checked calls of RegExpCalls.h.
#pragma once

#include <cstdint>

#include "com/Bstr.h"
#include "com/Guid.h"
#include "com/HResult.h"
#include "com/Unknown.h"
#include "com/Variant.h"

namespace VBScript_RegExp_55_TLB {

using com::BSTR;
using com::HRESULT;
using com::IDispatch;
using com::IID;
using com::IUnknown;
using com::VARIANT;
using com::VARIANT_BOOL;

inline constexpr com::CLSID CLASS_RegExp = com::guid("3F4DACA4-160D-11D2-A8E9-00104B365C9F");

// The RegExp object: a pattern and three flags, then execute, test or replace.
struct IRegExp2 : IDispatch {
    static constexpr IID iid = com::guid("3F4DACB0-160D-11D2-A8E9-00104B365C9F");

    [[nodiscard]] virtual HRESULT get_Pattern(BSTR* pattern) = 0;                // 7
    [[nodiscard]] virtual HRESULT put_Pattern(BSTR pattern) = 0;                 // 8
    [[nodiscard]] virtual HRESULT get_IgnoreCase(VARIANT_BOOL* ignoreCase) = 0;  // 9
    [[nodiscard]] virtual HRESULT put_IgnoreCase(VARIANT_BOOL ignoreCase) = 0;   // 10
    [[nodiscard]] virtual HRESULT get_Global(VARIANT_BOOL* global) = 0;          // 11
    [[nodiscard]] virtual HRESULT put_Global(VARIANT_BOOL global) = 0;           // 12
    [[nodiscard]] virtual HRESULT get_Multiline(VARIANT_BOOL* multiline) = 0;    // 13
    [[nodiscard]] virtual HRESULT put_Multiline(VARIANT_BOOL multiline) = 0;     // 14
    // *matches receives a match collection (ask it for IMatchCollection2).
    [[nodiscard]] virtual HRESULT Execute(BSTR source, IDispatch** matches) = 0;  // 15
    [[nodiscard]] virtual HRESULT Test(BSTR source, VARIANT_BOOL* matched) = 0;   // 16
    // `replacement` stays the caller's: the callee neither clears nor keeps it.
    [[nodiscard]] virtual HRESULT Replace(BSTR source, VARIANT replacement,
                                          BSTR* result) = 0;  // 17

  protected:
    ~IRegExp2() = default;
};

// The matches of one execute, in order of their position.
struct IMatchCollection2 : IDispatch {
    static constexpr IID iid = com::guid("3F4DACB2-160D-11D2-A8E9-00104B365C9F");

    // *match receives a match (ask it for IMatch2); DISP_E_BADINDEX outside 0..count-1.
    [[nodiscard]] virtual HRESULT get_Item(std::int32_t index, IDispatch** match) = 0;  // 7
    [[nodiscard]] virtual HRESULT get_Count(std::int32_t* count) = 0;                   // 8
    [[nodiscard]] virtual HRESULT get__NewEnum(IUnknown** enumerator) = 0;              // 9

  protected:
    ~IMatchCollection2() = default;
};

// One match: its text, where it starts and how long it is (in UTF-16 code units), its groups.
struct IMatch2 : IDispatch {
    static constexpr IID iid = com::guid("3F4DACB1-160D-11D2-A8E9-00104B365C9F");

    [[nodiscard]] virtual HRESULT get_Value(BSTR* value) = 0;                    // 7
    [[nodiscard]] virtual HRESULT get_FirstIndex(std::int32_t* firstIndex) = 0;  // 8
    [[nodiscard]] virtual HRESULT get_Length(std::int32_t* length) = 0;          // 9
    // *subMatches receives the submatch list (ask it for ISubMatches).
    [[nodiscard]] virtual HRESULT get_SubMatches(IDispatch** subMatches) = 0;  // 10

  protected:
    ~IMatch2() = default;
};

// The numbered groups of one match: item j is group j+1, a VT_BSTR, or VT_EMPTY for a group
// that took no part.
struct ISubMatches : IDispatch {
    static constexpr IID iid = com::guid("3F4DACB3-160D-11D2-A8E9-00104B365C9F");

    [[nodiscard]] virtual HRESULT get_Item(std::int32_t index, VARIANT* value) = 0;  // 7
    [[nodiscard]] virtual HRESULT get_Count(std::int32_t* count) = 0;                // 8
    [[nodiscard]] virtual HRESULT get__NewEnum(IUnknown** enumerator) = 0;           // 9

  protected:
    ~ISubMatches() = default;
};

}  // namespace VBScript_RegExp_55_TLB
