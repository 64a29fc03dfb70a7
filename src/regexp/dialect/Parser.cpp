/*
 * Turns a pattern into a tree or a syntax error through a PatternParser that lives for this one
 * call.
 */
#include "regexp/dialect/Parser.h"

#include "regexp/dialect/PatternParser.h"

namespace regexp::dialect {

std::variant<ParsedPattern, SyntaxError> parse(std::u16string_view pattern, bool ignoreCase,
                                               bool multiline) {
    return PatternParser(pattern, ignoreCase, multiline).parse();
}

}  // namespace regexp::dialect
