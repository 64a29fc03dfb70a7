/*
 * Gives each call its own temporary PatternTranslator, so position, output and open groups start
 * fresh for every pattern.
 */
#include "regexp/dialect/Translator.h"

#include "PatternTranslator.h"

namespace regexp::dialect {

std::variant<Translation, SyntaxError> translate(std::u16string_view pattern, bool ignoreCase,
                                                 bool multiline) {
    return PatternTranslator(pattern, ignoreCase, multiline).translate();
}

}  // namespace regexp::dialect
