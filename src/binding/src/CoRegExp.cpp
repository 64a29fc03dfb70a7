// Creation of the RegExp object, as the type library's creator class does it.
#include "CoRegExp.h"

#include "ComError.h"
#include "com/Runtime.h"

namespace VBScript_RegExp_55_TLB {

com::ComPtr<IRegExp2> CoRegExp::Create() {
    com::ComPtr<IUnknown> unknown;
    check(com::CoCreateInstance(CLASS_RegExp, nullptr,
                                com::CLSCTX_INPROC_SERVER | com::CLSCTX_LOCAL_SERVER, IUnknown::iid,
                                unknown.putVoid()));
    if (!unknown)
        throwComError(com::E_POINTER, nullptr, IUnknown::iid);
    com::ComPtr<IRegExp2> regExp;
    check(unknown->QueryInterface(IRegExp2::iid, regExp.putVoid()));
    return regExp;  // `unknown`, the first reference, goes here
}

}  // namespace VBScript_RegExp_55_TLB
