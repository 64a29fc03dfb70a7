// The search loop shared by Execute, Test and Replace. Global search goes as ECMAScript's
// does: after a match ending at e the next search starts at e, after an empty match at e + 1
// (one code unit on), and a search never starts again where a non-empty match was found, so
// "|b" over "b" gives two empty matches, at 0 and at 1. Without global it stops at the first.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "Failure.h"
#include "Matcher.h"

namespace regexp {

// Calls visit(offsets) for each match in order (offsets as Matcher::offsets()).
// Returns the failure that stopped the search, if any; matches visited before it stand.
template <class Visit>
[[nodiscard]] std::optional<Failure> forEachMatch(Matcher& matcher, std::u16string_view subject,
                                                  bool global, Visit&& visit) {
    std::size_t start = 0;
    while (start <= subject.size()) {
        const auto found = matcher.search(subject, start);
        if (found == Matcher::SearchResult::stopped)
            return matcher.failure();
        if (found == Matcher::SearchResult::notFound)
            break;
        const std::size_t* offsets = matcher.offsets();
        visit(offsets);
        if (!global)
            break;
        start = offsets[1] > offsets[0] ? offsets[1] : offsets[0] + 1;
    }
    return std::nullopt;
}

}  // namespace regexp
