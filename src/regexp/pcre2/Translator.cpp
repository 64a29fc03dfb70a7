/*
 * Runs parser, limit check and tree walk in turn, stopping at the first error; the overload for a
 * parsed tree does only the walk.
 */
#include "regexp/pcre2/Translator.h"

#include "regexp/dialect/Parser.h"
#include "regexp/pcre2/LimitBreach.h"
#include "regexp/pcre2/TreeTranslator.h"

namespace regexp::pcre2 {

// The parsed pattern is the dialect's; this file only reads it.
using namespace dialect;

std::variant<Translation, SyntaxError> translate(std::u16string_view pattern, bool ignoreCase,
                                                 bool multiline) {
    auto parsed = parse(pattern, ignoreCase, multiline);
    if (auto* error = std::get_if<SyntaxError>(&parsed)) {
        return std::move(*error);
    }
    const ParsedPattern& tree = std::get<ParsedPattern>(parsed);
    // Checked before the walk, because TreeTranslator has no way to report an error.
    if (auto breach = findPcre2LimitBreach(tree)) {
        return std::move(*breach);
    }
    return translate(tree);
}

Translation translate(const ParsedPattern& pattern) {
    // Each walk needs a fresh TreeTranslator, since translate() moves its output away.
    return TreeTranslator(pattern).translate();
}

}  // namespace regexp::pcre2
