// The raw PCRE2 peer: the 16-bit library with its JIT, used as pcre2demo.c shows, with the
// newline convention chosen so that ".", "^" and "$" mean what they mean in JavaScript on
// CRLF text. Also used alone for the million-match section.
#pragma once

#include <cstdint>
#include <string_view>

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace bench {

// Compiles `pattern` (throws std::runtime_error when it does not compile) and counts the
// matches over `text` with pcre2_jit_match, the match data reused, summing the matched
// lengths into `matchedUnits` so that no match is skipped unseen.
[[nodiscard]] std::int64_t pcre2FindAll(std::u16string_view pattern, std::uint32_t options,
                                        std::u16string_view text, std::int64_t& matchedUnits);

}  // namespace bench
