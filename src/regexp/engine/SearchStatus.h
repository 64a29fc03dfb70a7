// What one search of an executor ended with.
#pragma once

namespace regexp::engine {

enum class SearchStatus {
    found,            // the slots hold the leftmost match and its groups
    notFound,         // no match starts at or after the start position
    budgetExhausted,  // the Budget ran out first; nothing is known
    memoryExhausted,  // the executor's memory bound was reached first; nothing is known
};

}  // namespace regexp::engine
