// CoRegExp makes a new RegExp object: CoCreateInstance of CLASS_RegExp for IUnknown, then
// QueryInterface for IRegExp2; the first reference is released and the caller owns the one
// returned. The thread must have called CoInitialize.
#pragma once

#include "VBScript_RegExp_55_TLB.h"
#include "com/ComPtr.h"

namespace VBScript_RegExp_55_TLB {

struct CoRegExp {
    // Throws ComError when the class cannot be created or lacks IRegExp2.
    static com::ComPtr<IRegExp2> Create();
};

}  // namespace VBScript_RegExp_55_TLB
