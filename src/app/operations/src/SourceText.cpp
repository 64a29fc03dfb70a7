/*
 * Joins lines into one string, ending each with a carriage return and line feed.
 */
#include "operations/SourceText.h"

namespace operations {

std::string sourceBoxText(std::span<const std::string_view> lines) {
    std::string text;
    for (const std::string_view line : lines) {
        text += line;
        // Added after the last line too: "a" and "b" give "a\r\nb\r\n", while an empty list gives
        // an empty string.
        text += "\r\n";
    }
    return text;
}

}  // namespace operations
