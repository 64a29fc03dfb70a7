#include "MatchList.h"

#include <utility>

namespace regexp {

MatchList::MatchList(std::u16string subject, int groupCount)
    : subject_(std::move(subject)), groupCount_(groupCount) {}

std::u16string_view MatchList::text(std::size_t match, int group) const noexcept {
    const std::int32_t first = start(match, group);
    if (first < 0)
        return {};
    return subject().substr(static_cast<std::size_t>(first),
                            static_cast<std::size_t>(end(match, group) - first));
}

void MatchList::append(const PCRE2_SIZE* offsets) {
    const std::size_t count = stride();
    const std::size_t first = offsets_.size();
    offsets_.resize(first + count);
    std::int32_t* target = offsets_.data() + first;
    for (std::size_t i = 0; i < count; i += 2) {
        const bool set = offsets[i] != PCRE2_UNSET;
        target[i] = set ? static_cast<std::int32_t>(offsets[i]) : -1;
        target[i + 1] = set ? static_cast<std::int32_t>(offsets[i + 1]) : -1;
    }
}

}  // namespace regexp
