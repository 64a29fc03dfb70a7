// The search loop shared by Execute, Test and Replace. Global search goes as ECMAScript's
// does: after a match ending at e the next search starts at e, after an empty match at e + 1
// (one code unit on), and a search never starts again where a non-empty match was found, so
// "|b" over "b" gives two empty matches, at 0 and at 1. Without global it stops at the first.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "Failure.h"
#include "Messages.h"
#include "regexp/ErrorCodes.h"
#include "regexp/engine/Search.h"

namespace regexp {

// The failure a stopped search reports.
[[nodiscard]] inline Failure failureOf(const engine::Search& search) {
    switch (search.stop()) {
        case engine::Search::Stop::firstStageFailed:
            return Failure{matchFailedCode, messages::matchFailed(search.firstStageError())};
        case engine::Search::Stop::workLimit:
            return Failure{matchTooComplexCode, messages::workLimitReached()};
        case engine::Search::Stop::memoryLimit:
            break;
    }
    return Failure{matchTooComplexCode, messages::memoryLimitReached()};
}

// Calls visit(offsets) for each match of `search` over `subject` in order (offsets as
// engine::Search::offsets()). Returns the failure that stopped the search, if any; matches
// visited before it stand.
template <class Visit>
[[nodiscard]] std::optional<Failure> forEachMatch(engine::Search& search,
                                                  std::u16string_view subject, bool global,
                                                  Visit&& visit) {
    std::size_t start = 0;
    while (start <= subject.size()) {
        const auto found = search.next(start);
        if (found == engine::Search::Result::stopped)
            return failureOf(search);
        if (found == engine::Search::Result::notFound)
            break;
        const std::size_t* offsets = search.offsets();
        visit(offsets);
        if (!global)
            break;
        start = offsets[1] > offsets[0] ? offsets[1] : offsets[0] + 1;
    }
    return std::nullopt;
}

}  // namespace regexp
