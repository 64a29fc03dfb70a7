// Where the lazy DFA found the leftmost match, before any capture work: what LazyDfa::find
// answers and the linear-time executor hands on to whoever finds the groups. A plain value.
#pragma once

#include <cstddef>
#include <cstdint>

namespace regexp::engine::dfa {

struct MatchBounds {
    enum class Outcome : std::uint8_t { found, notFound, gaveUp };
    Outcome outcome = Outcome::gaveUp;
    // found: the leftmost match ends at `end` and starts at `begin` when `exact`, else at or
    // after it (no match starts between the search's start and `begin`).
    std::size_t begin = 0;
    std::size_t end = 0;
    bool exact = true;
};

}  // namespace regexp::engine::dfa
