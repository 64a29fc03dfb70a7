// The message of a failing call, chosen as the failure display expects it.
#include "ComError.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "com/Bstr.h"
#include "com/ComPtr.h"
#include "com/ErrorInfo.h"
#include "com/Text.h"

namespace VBScript_RegExp_55_TLB {
namespace {

// Builds the text and the exception for a failing call. errorMessage tries the thread's error
// description, then the runtime's text for the code, then a hexadecimal fallback. Both texts are
// trimmed first, so one made only of spaces, control characters or full stops counts as missing
// and the next source is tried.
bool isCutAtEnd(char16_t unit) {
    return unit <= u' ' || unit == 0x7F || unit == u'.';
}

// Shortens only the view, so the result still points into the caller's buffer: u"Bad index.\r\n"
// becomes u"Bad index".
std::u16string_view withoutTrailingNoise(std::u16string_view text) {
    while (!text.empty() && isCutAtEnd(text.back()))
        text.remove_suffix(1);
    return text;
}

bool reportsErrorInfo(com::IUnknown* object, const com::IID& interfaceId) {
    if (object == nullptr)
        return false;
    com::ComPtr<com::ISupportErrorInfo> support;
    if (com::failed(object->QueryInterface(com::ISupportErrorInfo::iid, support.putVoid())) ||
        !support)
        return false;
    // Compared with S_OK because S_FALSE, the "no" answer, also passes succeeded().
    return support->InterfaceSupportsErrorInfo(interfaceId) == com::S_OK;
}

}  // namespace

ComError::ComError(com::HRESULT code, const std::string& message)
    : std::runtime_error(message), code_(code) {}

std::string errorMessage(com::HRESULT code, com::IUnknown* object, const com::IID& interfaceId) {
    // Taken before anything else is called, and taken even when unused, so that it cannot be
    // mistaken later for the description of another failure.
    com::ComPtr<com::IErrorInfo> errorInfo;
    (void)com::GetErrorInfo(0, errorInfo.put());

    if (errorInfo && reportsErrorInfo(object, interfaceId)) {
        com::Bstr description;
        if (com::succeeded(errorInfo->GetDescription(description.put()))) {
            const std::u16string_view text = withoutTrailingNoise(description.view());
            if (!text.empty())
                return com::toNarrow(text);
        }
    }
    const std::u16string systemText = com::systemMessageText(code);
    // systemText stays a named local because this view points into it.
    const std::u16string_view text = withoutTrailingNoise(systemText);
    if (!text.empty())
        return com::toNarrow(text);

    char fallback[32];
    // The cast gives %x its unsigned argument: E_FAIL prints as "OLE error 80004005", well within
    // the 32 bytes.
    std::snprintf(fallback, sizeof fallback, "OLE error %.8x", static_cast<std::uint32_t>(code));
    return fallback;
}

void throwComError(com::HRESULT code, com::IUnknown* object, const com::IID& interfaceId) {
    throw ComError(code, errorMessage(code, object, interfaceId));
}

}  // namespace VBScript_RegExp_55_TLB
