// The floor of the benchmark: reading the UTF-16 text once, as fast as the machine's memory
// gives it, with no search at all. Every engine's time over this one shows how far it is from
// the limit of reading its input.
#pragma once

#include <cstdint>
#include <string_view>

namespace bench {

// Every code unit of `text` ORed together, read in wide vectors with independent accumulators
// so that memory bandwidth, not the adds' latency, bounds the time.
[[nodiscard]] std::uint16_t readOnce(std::u16string_view text);

}  // namespace bench
