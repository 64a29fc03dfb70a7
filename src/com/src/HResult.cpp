// Message texts for the codes this runtime defines.
#include "com/HResult.h"

namespace com {

// Builds a new string on each call from the code alone, without looking at the thread's error
// information. It is not noexcept, as making the string may throw std::bad_alloc. Case values must
// be distinct, so a code equal to one listed here cannot get a case of its own.
std::u16string systemMessageText(HRESULT code) {
    switch (code) {
        case S_OK:
            return u"The operation succeeded";
        case S_FALSE:
            return u"The operation succeeded with nothing to do";
        case E_NOTIMPL:
            return u"Not implemented";
        case E_NOINTERFACE:
            return u"Interface not supported";
        case E_POINTER:
            return u"Invalid pointer";
        case E_FAIL:
            return u"Unspecified error";
        case E_UNEXPECTED:
            return u"Unexpected failure";
        case E_OUTOFMEMORY:
            return u"Not enough memory";
        case E_INVALIDARG:
            return u"Invalid argument";
        case REGDB_E_CLASSNOTREG:
            return u"Class not registered";
        case CLASS_E_NOAGGREGATION:
            return u"Class does not support aggregation";
        case CO_E_NOTINITIALIZED:
            return u"CoInitialize has not been called";
        case DISP_E_BADINDEX:
            return u"Invalid index";
        case DISP_E_TYPEMISMATCH:
            return u"Type mismatch";
        // A code without a text gives an empty string, which callers can test for.
        default:
            return {};
    }
}

}  // namespace com
