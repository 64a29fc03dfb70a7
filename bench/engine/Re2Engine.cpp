// RE2 peer over the UTF-8 copy of the text. Only the overall match is asked for unless the
// case lists groups: RE2 is faster with fewer submatches and the other engines pay for the
// groups only where the case reads them.
#include <re2/re2.h>

#include <stdexcept>
#include <vector>

#include "CaseText.h"
#include "Engine.h"
#include "TextForms.h"

namespace bench {

namespace {

// Compiles the case's RE2 pattern on each run, then either rewrites a copy of the whole text or
// walks the pieces match by match. Offsets inside are in UTF-8 bytes; only the replace result is
// converted to UTF-16 length, to be comparable with the other engines.
class Re2Engine final : public Engine {
  public:
    explicit Re2Engine(std::u16string_view text)
        : text_(toUtf8(text)), pieces_(splitPieces(std::string_view(text_))) {}

    std::string name() const override { return "RE2"; }
    bool supports(const BenchCase& benchCase) const override {
        return benchCase.re2Pattern.has_value();
    }

    std::int64_t run(const BenchCase& benchCase) override {
        RE2::Options options;
        options.set_case_sensitive(!benchCase.ignoreCase);
        // Keeps RE2 from logging a bad pattern itself; the error is thrown below instead.
        options.set_log_errors(false);
        // In RE2's default syntax "^" and "$" hold only at the ends of the text unless the pattern
        // turns on (?m), so "^a" becomes "(?m)^a".
        const std::string pattern =
            (benchCase.multiline ? "(?m)" : "") + benchCase.re2Pattern.value();
        const RE2 expression(pattern, options);
        if (!expression.ok())
            throw std::runtime_error("RE2: " + expression.error());
        if (benchCase.operation == Operation::replace) {
            // GlobalReplace edits its string in place, so it works on a copy and text_ stays
            // unchanged for the next run.
            std::string result = text_;
            RE2::GlobalReplace(&result, expression, benchCase.re2Rewrite);
            return utf16Length(result);
        }
        // NumberOfCapturingGroups leaves out the overall match, hence the 1: a pattern with two
        // groups fills three entries.
        const int groups = benchCase.operation == Operation::listGroups
                               ? 1 + expression.NumberOfCapturingGroups()
                               : 1;
        std::vector<re2::StringPiece> matches(groups);
        std::int64_t count = 0;
        std::int64_t matchedBytes = 0;
        for (const std::string_view piece : pieces_) {
            const re2::StringPiece subject(piece.data(), piece.size());
            std::size_t start = 0;
            // The whole subject is passed with a start offset, rather than a shortened one, so "^"
            // and "\b" still see the text before start.
            while (start <= subject.size() &&
                   expression.Match(subject, start, subject.size(), RE2::UNANCHORED, matches.data(),
                                    groups)) {
                ++count;
                matchedBytes += static_cast<std::int64_t>(matches[0].size());
                // Matches point into the subject, so subtracting the pointers gives the offset:
                // three bytes found at byte 5 end at 8, where the next search starts.
                const auto end = static_cast<std::size_t>(matches[0].data() - subject.data()) +
                                 matches[0].size();
                start = matches[0].empty() ? end + 1 : end;
            }
        }
        return matchedBytes >= 0 ? count : -1;
    }

  private:
    // Must stay ahead of pieces_, whose views are made from it during construction.
    std::string text_;
    std::vector<std::string_view> pieces_;  // into text_
};

}  // namespace

std::unique_ptr<Engine> makeRe2Engine(std::u16string_view text) {
    return std::make_unique<Re2Engine>(text);
}

}  // namespace bench
