// The text the failure display shows for a failure's message: the message with a full stop
// appended where it ends in a character whose code is above the full stop's (0x2E), so a
// letter, a digit, '?' or ':' gets one, while '.', a blank, a line break, any other control
// character or '!'..'-' keeps the message as it is. The empty message stays empty.
#pragma once

#include <string>
#include <string_view>

namespace vcl {

[[nodiscard]] std::string failureText(std::string_view message);

}  // namespace vcl
