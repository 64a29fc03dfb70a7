// One probe request, read from a flat JSON object. Strings are decoded to exact UTF-16 code
// units: \uXXXX escapes, lone surrogates included, give those units (a general JSON library
// would refuse the lone ones), and raw bytes must be well-formed UTF-8.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace probe {

struct Request {
    std::optional<std::u16string> pattern;  // absent: the request is answered with an error
    std::optional<std::u16string> input;    // absent: likewise an error, not the empty text
    std::optional<bool> ignoreCase;
    std::optional<bool> global;
    std::optional<bool> multiline;
    std::optional<std::u16string> replace;  // present: Replace, else Execute
};

class BadRequest : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads `line` as {"name": value, ...} with string, boolean or null values (null = absent).
// Throws BadRequest naming what is wrong and where: a byte that is not well-formed UTF-8 is named
// by its value and offset, since decoding it to U+FFFD would answer for another text.
[[nodiscard]] Request parseRequest(std::string_view line);

}  // namespace probe
