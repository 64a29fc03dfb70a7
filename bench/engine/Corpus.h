// The texts every engine of the benchmark searches: a deterministic mixed text of words,
// numbers, addresses and line breaks, and a plain list of numbers for counting matches by the
// million. Both are UTF-16, the component's own form; the engines make their copies from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// The letters of the made-up words of the literal-set cases.
enum class Script {
    latin,     // ASCII lower-case letters
    cyrillic,  // Russian lower-case letters (U+0430 to U+044F), none outside the basic block
};

inline constexpr std::uint64_t vocabularySeed = 777001;
inline constexpr std::size_t vocabularySize = 10'000;

// `count` distinct made-up words of three to ten letters, built from syllables of the script's
// letters; the same seed always gives the same words in the same order.
[[nodiscard]] std::vector<std::u16string> generateVocabulary(Script script, std::size_t count,
                                                             std::uint64_t seed);

// About `units` code units of prose over `vocabulary`: lines of six to eighteen words, the
// first of each sentence capitalised and one word in fifty in capitals, lines ended by CRLF.
[[nodiscard]] std::u16string generateWordText(const std::vector<std::u16string>& vocabulary,
                                              std::size_t units, std::uint64_t seed);

// `units` letters drawn from `alphabet`, then `tail`: a text only the tail of which an
// end-anchored pattern matches.
[[nodiscard]] std::u16string generateLetterRun(std::u16string_view alphabet, std::size_t units,
                                               std::u16string_view tail, std::uint64_t seed);

}  // namespace bench
