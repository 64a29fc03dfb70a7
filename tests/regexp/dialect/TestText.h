// Test helpers: UTF-16 text shown in failure messages as ASCII, other units as \uXXXX; and
// texts of units from an alphabet in a fixed pseudo-random order, for tests over many texts.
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

// `length` units of `alphabet` (not empty), in an order fixed by `seed`.
inline std::u16string pseudoRandomText(std::u16string_view alphabet, std::size_t length,
                                       std::size_t seed) {
    std::u16string text;
    std::size_t state = seed * 2654435761u + 1;
    for (std::size_t i = 0; i < length; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        text += alphabet[(state >> 33) % alphabet.size()];
    }
    return text;
}

}  // namespace regexp::dialect::testing
