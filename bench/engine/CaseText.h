// The texts the cases run over beside the mixed text: short pieces of it, a letter run for the
// end-anchored patterns, prose of made-up words for the literal sets and the single long
// lines of the quadratic-prone searches. main makes each text once; every engine of that text
// keeps its own copy. A text of pieces holds them joined by pieceSeparator, and every engine
// searches each piece on its own, the pattern compiled once per run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "BenchCase.h"
#include "Corpus.h"

namespace bench {

// No generated text holds it: it only joins pieces.
inline constexpr char16_t pieceSeparator = u'\0';

// The case text of `kind`; `mixedText` is the bench's mixed text, which main makes at the size
// asked for and the short pieces are cut from.
[[nodiscard]] std::u16string makeCaseText(TextKind kind, std::u16string_view mixedText);

// What the text is, in a few words, for the report's method section.
[[nodiscard]] std::string describeText(TextKind kind);

// The pieces of a text joined by pieceSeparator (the whole text when it holds none), as views
// into `text`, in any of the engines' code-unit forms.
template <class Char>
[[nodiscard]] std::vector<std::basic_string_view<Char>> splitPieces(
    std::basic_string_view<Char> text) {
    std::vector<std::basic_string_view<Char>> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(static_cast<Char>(pieceSeparator), start);
        if (end == std::basic_string_view<Char>::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// The words of the literal-set cases: `count` words of the script's vocabulary, taken evenly
// across it and longest first, so that a word that begins another comes after it and the
// first alternative that matches is also the longest (the peers that take the longest agree).
[[nodiscard]] std::vector<std::u16string> literalSetWords(Script script, std::size_t count);

}  // namespace bench
