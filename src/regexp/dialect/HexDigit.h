// The value of one hexadecimal digit, shared by the pattern's \x and \u escapes and by the
// \u escapes of group names.
#pragma once

#include <cstdint>
#include <optional>

namespace regexp::dialect {

inline std::optional<std::uint32_t> hexDigitValue(char16_t unit) {
    if (unit >= u'0' && unit <= u'9')
        return unit - u'0';
    if (unit >= u'a' && unit <= u'f')
        return unit - u'a' + 10;
    if (unit >= u'A' && unit <= u'F')
        return unit - u'A' + 10;
    return std::nullopt;
}

}  // namespace regexp::dialect
