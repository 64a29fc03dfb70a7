// Checked calls on the component's objects: each calls one method, throws ComError when it
// fails (see ComError.h) and returns what it got in an owning type, so that callers are
// straight-line code with no cleanup. Object-valued results are asked for their interface
// here; a missing interface fails with "Interface not supported".
#pragma once

#include <cstdint>
#include <string_view>

#include "ComError.h"
#include "VBScript_RegExp_55_TLB.h"
#include "com/Bstr.h"
#include "com/ComPtr.h"
#include "com/Variant.h"

namespace VBScript_RegExp_55_TLB {

// Asks `object` for Interface. A null `object` (a method that succeeded without giving its
// result) fails with E_POINTER.
template <class Interface>
[[nodiscard]] com::ComPtr<Interface> queryInterface(const com::ComPtr<IDispatch>& object) {
    com::ComPtr<Interface> result;
    check(object.as(result));
    return result;
}

void setPattern(IRegExp2& regExp, std::u16string_view pattern);
void setIgnoreCase(IRegExp2& regExp, bool on);
void setGlobal(IRegExp2& regExp, bool on);
void setMultiline(IRegExp2& regExp, bool on);
[[nodiscard]] com::ComPtr<IMatchCollection2> execute(IRegExp2& regExp, std::u16string_view source);
// For a source already in a BSTR (com::toBstr converts a large UTF-8 text straight into one).
[[nodiscard]] com::ComPtr<IMatchCollection2> execute(IRegExp2& regExp, const com::Bstr& source);
// `replacement` is passed as it is (the pages pass a VT_BSTR).
[[nodiscard]] com::Bstr replace(IRegExp2& regExp, std::u16string_view source,
                                const com::Variant& replacement);
[[nodiscard]] com::Bstr replace(IRegExp2& regExp, const com::Bstr& source,
                                const com::Variant& replacement);

[[nodiscard]] std::int32_t count(IMatchCollection2& matches);
[[nodiscard]] com::ComPtr<IMatch2> item(IMatchCollection2& matches, std::int32_t index);

[[nodiscard]] com::Bstr value(IMatch2& match);
[[nodiscard]] std::int32_t firstIndex(IMatch2& match);
[[nodiscard]] std::int32_t length(IMatch2& match);
[[nodiscard]] com::ComPtr<ISubMatches> subMatches(IMatch2& match);

[[nodiscard]] std::int32_t count(ISubMatches& subMatches);
[[nodiscard]] com::Variant item(ISubMatches& subMatches, std::int32_t index);

}  // namespace VBScript_RegExp_55_TLB
