// A Replace template read once, as ECMAScript's GetSubstitution reads it: $$ $& $` $' $n $nn,
// and $<name> when the pattern names groups; every other $ stands for itself ("$+" stays "$+").
// A group that took no part substitutes as the empty text. Replace measures every match's
// substitution first, so that it can write the result once, straight into its BSTR.
// Borrows the template text, which must outlive it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "CompiledPattern.h"

namespace regexp {

class ReplacementTemplate {
  public:
    ReplacementTemplate(std::u16string_view text, const CompiledPattern& pattern);

    // Offsets per match that length() and write() read: (start, end) of the whole match, then
    // of each group when the template names any, -1 for a group that took no part.
    [[nodiscard]] std::size_t offsetsPerMatch() const noexcept { return offsetsPerMatch_; }

    // The length of the substitution for the match `offsets` describes in `subject`.
    [[nodiscard]] std::size_t length(std::u16string_view subject,
                                     const std::int32_t* offsets) const noexcept;
    // Writes that substitution at `target`; returns the end of what it wrote.
    char16_t* write(std::u16string_view subject, const std::int32_t* offsets,
                    char16_t* target) const noexcept;

  private:
    enum class Kind : std::uint8_t { literal, group, textBefore, textAfter };
    struct Piece {
        Kind kind;
        int group;                // Kind::group: its number; 0 is the whole match
        std::size_t first;        // Kind::literal: where its text starts in the template
        std::size_t literalSize;  // Kind::literal: its length
    };
    void addLiteral(std::size_t first, std::size_t size);

    std::u16string_view text_;
    std::vector<Piece> pieces_;
    std::size_t offsetsPerMatch_ = 2;
};

}  // namespace regexp
