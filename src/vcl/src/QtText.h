// The one crossing of narrow text into Qt: the controls hold UTF-8, Qt holds UTF-16. Invalid
// bytes become U+FFFD; the text is borrowed for the call only.
#pragma once

#include <string_view>

#include <QString>

namespace vcl {

[[nodiscard]] inline QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace vcl
