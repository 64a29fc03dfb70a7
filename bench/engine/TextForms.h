// Copies of the UTF-16 text in the forms the peer engines read: UTF-8 for RE2, Hyperscan and
// Node.js, wchar_t strings for std::wregex and boost::wregex. The wide copy widens each UTF-16
// code unit on its own (no surrogate decoding), so offsets and lengths stay those of the
// original; a UTF-8 result is measured back in UTF-16 code units.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bench {

[[nodiscard]] std::string toUtf8(std::u16string_view text);
// The size toUtf8 would give, without making the copy.
[[nodiscard]] std::size_t toUtf8Size(std::u16string_view text);
// The UTF-16 length of a UTF-8 text: one code unit per sequence, two for a four-byte one.
[[nodiscard]] std::int64_t utf16Length(std::string_view text);
[[nodiscard]] std::wstring widenCodeUnits(std::u16string_view text);

}  // namespace bench
