// Test helper: UTF-16 text shown in failure messages as ASCII, other units as \uXXXX.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace regexp::dialect::testing {

inline std::string printable(std::u16string_view text) {
    std::string shown;
    for (char16_t unit : text) {
        if (unit >= 0x20 && unit < 0x7F) {
            shown.push_back(static_cast<char>(unit));
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(unit));
            shown += escape;
        }
    }
    return shown;
}

}  // namespace regexp::dialect::testing
