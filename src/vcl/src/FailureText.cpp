#include "vcl/FailureText.h"

namespace vcl {

std::string failureText(std::string_view message) {
    std::string text(message);
    // The last byte decides for UTF-8 too: a multi-byte character ends in a byte >= 0x80.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
        text += '.';
    }
    return text;
}

}  // namespace vcl
