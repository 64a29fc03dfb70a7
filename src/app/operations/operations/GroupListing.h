// The group-listing operation: each match of "(\d{2})-(\d{3})" (ignore-case and global on,
// multi-line left as a new object has it) followed by one line per numbered group,
// "    $<n> = <text>". Lines are appended as they are made; nothing is ever emptied.
#pragma once

#include <string_view>

#include "TextTargets.h"

namespace operations {

inline constexpr std::u16string_view groupListingPattern = u"(\\d{2})-(\\d{3})";

// Runs the operation over `sourceText` (UTF-8). A failure leaves the lines appended so far.
void listGroups(std::string_view sourceText, LineSink& results);

}  // namespace operations
