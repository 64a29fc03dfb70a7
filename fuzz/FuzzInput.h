// FuzzInput splits one fuzzer input into what a user of the RegExp object chooses: the
// pattern, the three flags, a replace template and a source text. The byte layout is kept
// readable so that seed files can be written by hand and dictionary words are plain text:
//
//   byte 0      options: bit 0 ignore-case, bit 1 global, bit 2 multi-line; bit 3 set makes
//               the replacement a non-string variant, whose kind bits 4-5 choose
//               (empty, null, 32-bit integer, boolean). '0'..'7' are the eight flag sets.
//   then        pattern 0xFF template 0xFF text   (missing parts are empty)
//
// Each part is decoded as UTF-8 extended so that every UTF-16 code unit can be written:
// three-byte forms of U+D800..U+DFFF give lone surrogates, and a byte that starts no valid
// sequence stands for the lone surrogate 0xDC00 + byte. So mutations that break UTF-8 still
// reach the component, as lone surrogates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace fuzz {

enum class ReplacementKind { string, empty, null, integer, boolean };

struct FuzzInput {
    bool ignoreCase = false;
    bool global = false;
    bool multiline = false;
    ReplacementKind replacementKind = ReplacementKind::string;
    std::u16string pattern;
    std::u16string replaceTemplate;
    std::u16string text;
};

// The byte that separates the parts; it never occurs in UTF-8.
inline constexpr std::uint8_t partSeparator = 0xFF;

[[nodiscard]] FuzzInput parseFuzzInput(std::span<const std::uint8_t> bytes);

// The extended UTF-8 decoding described above, for one part.
[[nodiscard]] std::u16string decodeCodeUnits(std::span<const std::uint8_t> bytes);

}  // namespace fuzz
