// Boost.Regex peer: boost::wregex over one wchar_t per UTF-16 code unit, Perl syntax (which
// Boost also calls ECMAScript). Boost's Perl mode makes "^" and "$" line anchors unless told
// no_mod_m, and "." crosses line breaks unless told match_not_dot_newline.
#include <boost/regex.hpp>

#include "CaseText.h"
#include "Engine.h"
#include "TextForms.h"

namespace bench {

namespace {

class BoostEngine final : public Engine {
  public:
    explicit BoostEngine(std::u16string_view text)
        : text_(widenCodeUnits(text)), pieces_(splitPieces(std::wstring_view(text_))) {}

    std::string name() const override { return "Boost.Regex"; }
    bool supports(const BenchCase& benchCase) const override { return benchCase.boostSupported; }

    std::int64_t run(const BenchCase& benchCase) override {
        boost::regex_constants::syntax_option_type syntax = boost::regex_constants::perl;
        if (benchCase.ignoreCase)
            syntax |= boost::regex_constants::icase;
        if (!benchCase.multiline)
            syntax |= boost::regex_constants::no_mod_m;
        const boost::wregex expression(widenCodeUnits(benchCase.peerPattern()), syntax);
        const auto flags = boost::match_default | boost::match_not_dot_newline;
        if (benchCase.operation == Operation::replace)
            return static_cast<std::int64_t>(
                boost::regex_replace(text_, expression, benchCase.boostReplacement, flags).size());
        std::int64_t count = 0;
        std::int64_t matchedUnits = 0;
        for (const std::wstring_view piece : pieces_)
            for (boost::wcregex_iterator
                     match(piece.data(), piece.data() + piece.size(), expression, flags),
                 end;
                 match != end; ++match) {
                ++count;
                matchedUnits += match->length(0);
            }
        return matchedUnits >= 0 ? count : -1;
    }

  private:
    std::wstring text_;
    std::vector<std::wstring_view> pieces_;  // into text_
};

}  // namespace

std::unique_ptr<Engine> makeBoostEngine(std::u16string_view text) {
    return std::make_unique<BoostEngine>(text);
}

}  // namespace bench
