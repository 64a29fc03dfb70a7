// std::regex peer. libstdc++ has no regex_traits<char16_t>, so it searches a std::wstring
// holding one wchar_t per UTF-16 code unit (std::wregex, ECMAScript grammar).
#include <regex>

#include "CaseText.h"
#include "Engine.h"
#include "TextForms.h"

namespace bench {

namespace {

// Owns a widened copy of the text and searches it piece by piece. text_ must stay declared before
// pieces_, since members are built in that order and the views point into it.
class StandardEngine final : public Engine {
  public:
    explicit StandardEngine(std::u16string_view text)
        : text_(widenCodeUnits(text)), pieces_(splitPieces(std::wstring_view(text_))) {}

    std::string name() const override { return "std::regex"; }
    bool supports(const BenchCase& benchCase) const override { return benchCase.standardSupported; }

    // Compiles the expression afresh on each call, so that cost counts in the run. Returns the
    // length of the new text for a replacement, the number of matches otherwise.
    std::int64_t run(const BenchCase& benchCase) override {
        auto syntax = std::regex_constants::ECMAScript;
        if (benchCase.ignoreCase)
            syntax |= std::regex_constants::icase;
        if (benchCase.multiline)
            syntax |= std::regex_constants::multiline;
        const std::wregex expression(widenCodeUnits(benchCase.pattern), syntax);
        if (benchCase.operation == Operation::replace)
            return static_cast<std::int64_t>(
                std::regex_replace(text_, expression, benchCase.standardReplacement).size());
        std::int64_t count = 0;
        std::int64_t matchedUnits = 0;
        // Each piece is its own search range, so no match crosses from one into the next; the
        // replacement above works on the whole text.
        for (const std::wstring_view piece : pieces_)
            for (std::wcregex_iterator match(piece.data(), piece.data() + piece.size(), expression),
                 end;
                 match != end; ++match) {
                ++count;
                matchedUnits += match->length(0);
            }
        // Match lengths are not negative, so this returns the count; the test gives the summed
        // lengths a use.
        return matchedUnits >= 0 ? count : -1;
    }

  private:
    std::wstring text_;
    std::vector<std::wstring_view> pieces_;  // into text_
};

}  // namespace

std::unique_ptr<Engine> makeStandardEngine(std::u16string_view text) {
    return std::make_unique<StandardEngine>(text);
}

}  // namespace bench
