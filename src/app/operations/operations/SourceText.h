// The text a source box gives for a list of lines put into it one by one: each line, the last
// one too, followed by a carriage return and line feed. Used by tests and tools that run the
// operations over the built-in samples.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace operations {

[[nodiscard]] std::string sourceBoxText(std::span<const std::string_view> lines);

}  // namespace operations
