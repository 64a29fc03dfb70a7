// Test helper: text of the Node.js-computed JSON tables as UTF-16. A string is stored as
// UTF-8 text, or as an array of its code units when it holds a lone surrogate.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace regexp::dialect::testing {

inline std::u16string utf16FromUtf8(const std::string& text) {
    std::u16string result;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        std::uint32_t point = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int k = 1; k < length; ++k) {
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        i += length;
        if (point >= 0x10000) {
            point -= 0x10000;
            result.push_back(static_cast<char16_t>(0xD800 + (point >> 10)));
            result.push_back(static_cast<char16_t>(0xDC00 + (point & 0x3FF)));
        } else {
            result.push_back(static_cast<char16_t>(point));
        }
    }
    return result;
}

inline std::u16string textOf(const nlohmann::json& value) {
    if (value.is_string()) {
        return utf16FromUtf8(value.get<std::string>());
    }
    std::u16string units;
    for (const auto& unit : value) {
        units.push_back(static_cast<char16_t>(unit.get<int>()));
    }
    return units;
}

}  // namespace regexp::dialect::testing
