// The texts every engine of the benchmark searches: a deterministic mixed text of words,
// numbers, addresses and line breaks, and a plain list of numbers for counting matches by the
// million. Both are UTF-16, the component's own form; the engines make their copies from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace bench {

inline constexpr std::uint64_t mixedTextSeed = 20240611;
inline constexpr std::uint64_t numberListSeed = 1000003;
inline constexpr std::size_t millionMatches = 1000000;

// About `utf8Bytes` bytes of UTF-8 (it stops at the first line break past that size): prose
// made of words, numbers, e-mail addresses, URLs, IPv4 addresses, postcodes, "12-345" codes,
// quoted phrases, repeated words and some non-ASCII words, in lines ended by CRLF. The same
// seed always gives the same text.
[[nodiscard]] std::u16string generateMixedText(std::size_t utf8Bytes, std::uint64_t seed);

// `count` numbers of one to six digits separated by words and blanks, so "[0-9]+" matches
// exactly `count` times.
[[nodiscard]] std::u16string generateNumberList(std::size_t count, std::uint64_t seed);

}  // namespace bench
