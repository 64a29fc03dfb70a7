// Boost.Regex peer: boost::wregex over one wchar_t per UTF-16 code unit, Perl syntax (which
// Boost also calls ECMAScript). Boost's Perl mode makes "^" and "$" line anchors unless told
// no_mod_m, and "." crosses line breaks unless told match_not_dot_newline.
#include <boost/regex.hpp>

#include "Engine.h"
#include "TextForms.h"

namespace bench {

namespace {

class BoostEngine final : public Engine {
  public:
    explicit BoostEngine(std::u16string_view text) : text_(widenCodeUnits(text)) {}

    std::string name() const override { return "Boost.Regex"; }
    bool supports(const BenchCase&) const override { return true; }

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
        for (boost::wsregex_iterator match(text_.begin(), text_.end(), expression, flags), end;
             match != end; ++match) {
            ++count;
            matchedUnits += match->length(0);
        }
        return matchedUnits >= 0 ? count : -1;
    }

  private:
    std::wstring text_;
};

}  // namespace

std::unique_ptr<Engine> makeBoostEngine(std::u16string_view text) {
    return std::make_unique<BoostEngine>(text);
}

}  // namespace bench
