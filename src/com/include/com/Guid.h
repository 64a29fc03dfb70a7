// 128-bit identifiers of interfaces and classes, written the usual way as
// "3F4DACA4-160D-11D2-A8E9-00104B365C9F" and parsed at compile time by com::guid.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace com {

struct GUID {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::uint8_t data4[8];

    // Two 64-bit comparisons: QueryInterface compares ids on every call. std::bit_cast keeps
    // this usable in constant expressions.
    friend constexpr bool operator==(const GUID& left, const GUID& right) {
        struct Halves {
            std::uint64_t low;
            std::uint64_t high;
        };
        const auto leftHalves = std::bit_cast<Halves>(left);
        const auto rightHalves = std::bit_cast<Halves>(right);
        return ((leftHalves.low ^ rightHalves.low) | (leftHalves.high ^ rightHalves.high)) == 0;
    }
};

static_assert(sizeof(GUID) == 16, "a GUID has no padding, so it compares as two halves");

using IID = GUID;
using CLSID = GUID;

namespace detail {

consteval unsigned hexDigit(char character) {
    if (character >= '0' && character <= '9')
        return static_cast<unsigned>(character - '0');
    if (character >= 'a' && character <= 'f')
        return static_cast<unsigned>(character - 'a' + 10);
    if (character >= 'A' && character <= 'F')
        return static_cast<unsigned>(character - 'A' + 10);
    throw "not a hexadecimal digit in a GUID";  // only ever evaluated at compile time
}

consteval std::uint32_t hexField(std::string_view text, std::size_t start, std::size_t digits) {
    std::uint32_t value = 0;
    for (std::size_t index = 0; index < digits; ++index)
        value = value * 16 + hexDigit(text[start + index]);
    return value;
}

}  // namespace detail

// Parses "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" (braces optional). A malformed text does not
// compile.
consteval GUID guid(std::string_view text) {
    if (text.size() == 38 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, 36);
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' ||
        text[23] != '-')
        throw "a GUID is written XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX";
    GUID result{};
    result.data1 = detail::hexField(text, 0, 8);
    result.data2 = static_cast<std::uint16_t>(detail::hexField(text, 9, 4));
    result.data3 = static_cast<std::uint16_t>(detail::hexField(text, 14, 4));
    result.data4[0] = static_cast<std::uint8_t>(detail::hexField(text, 19, 2));
    result.data4[1] = static_cast<std::uint8_t>(detail::hexField(text, 21, 2));
    for (std::size_t index = 0; index < 6; ++index)
        result.data4[2 + index] =
            static_cast<std::uint8_t>(detail::hexField(text, 24 + 2 * index, 2));
    return result;
}

}  // namespace com
