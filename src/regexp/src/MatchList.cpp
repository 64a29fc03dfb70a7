#include "MatchList.h"

#include <algorithm>
#include <new>

namespace regexp {
namespace {

// Neighbouring spans closer than this are kept as one run with the text between them, which
// saves a shift change for little text.
constexpr std::int32_t mergeDistance = 64;

// A run of kept text: one stretch of the subject, copied as one.
struct Run {
    std::int32_t first = 0;
    std::int32_t last = -1;  // one past the end; below first while no run has started
};

}  // namespace

MatchList::MatchList(int groupCount)
    : groupCount_(groupCount), stride_(2 * (static_cast<std::size_t>(groupCount) + 1)) {}

std::u16string_view MatchList::text(std::size_t match, int group) const noexcept {
    const std::int32_t first = start(match, group);
    if (first < 0)
        return {};
    const std::int32_t shift = textShifts_.empty() ? 0 : textShifts_[match];
    return std::u16string_view(texts_).substr(static_cast<std::size_t>(first - shift),
                                              static_cast<std::size_t>(end(match, group) - first));
}

void MatchList::grow() {
    const std::size_t capacity = std::max<std::size_t>(64, capacity_ * 2);
    void* grown = std::realloc(offsets_.get(), capacity * stride_ * sizeof(std::int32_t));
    if (grown == nullptr)
        throw std::bad_alloc();
    static_cast<void>(offsets_.release());
    offsets_.reset(static_cast<std::int32_t*>(grown));
    capacity_ = capacity;
}

void MatchList::append(const PCRE2_SIZE* offsets) {
    if (size_ == capacity_)
        grow();
    std::int32_t* target = offsets_.get() + size_ * stride_;
    for (std::size_t i = 0; i < stride_; i += 2) {
        const bool set = offsets[i] != PCRE2_UNSET;
        target[i] = set ? static_cast<std::int32_t>(offsets[i]) : -1;
        target[i + 1] = set ? static_cast<std::int32_t>(offsets[i + 1]) : -1;
    }
    ++size_;
}

MatchList::Span MatchList::spanOf(std::size_t match) const noexcept {
    Span span{start(match, 0), end(match, 0)};
    for (int group = 1; group <= groupCount_; ++group) {
        if (start(match, group) < 0)
            continue;
        span.first = std::min(span.first, start(match, group));
        span.last = std::max(span.last, end(match, group));
    }
    return span;
}

void MatchList::keepTexts(std::u16string_view subject) {
    // Matches come in order, so their spans mostly follow one another; one that starts before
    // the run it would join (a lookbehind group) starts a run of its own.
    const auto extends = [](const Run& run, const Span& span) {
        return span.first >= run.first &&
               static_cast<std::int64_t>(span.first) <= std::int64_t{run.last} + mergeDistance;
    };
    std::size_t keptLength = 0;
    Run run;
    for (std::size_t match = 0; match < size_; ++match) {
        const Span span = spanOf(match);
        if (run.last >= run.first && extends(run, span)) {
            run.last = std::max(run.last, span.last);
            continue;
        }
        if (run.last >= run.first)
            keptLength += static_cast<std::size_t>(run.last - run.first);
        run = Run{span.first, span.last};
    }
    if (run.last >= run.first)
        keptLength += static_cast<std::size_t>(run.last - run.first);

    // Past half the subject, pieces save too little to pay for their shifts.
    if (keptLength >= subject.size() / 2) {
        texts_.assign(subject);
        return;
    }
    texts_.reserve(keptLength);
    textShifts_.resize(size_);
    run = Run{};
    std::int32_t shift = 0;
    for (std::size_t match = 0; match < size_; ++match) {
        const Span span = spanOf(match);
        if (run.last >= run.first && extends(run, span)) {
            if (span.last > run.last) {
                texts_.append(subject.substr(static_cast<std::size_t>(run.last),
                                             static_cast<std::size_t>(span.last - run.last)));
                run.last = span.last;
            }
        } else {
            shift = span.first - static_cast<std::int32_t>(texts_.size());
            texts_.append(subject.substr(static_cast<std::size_t>(span.first),
                                         static_cast<std::size_t>(span.last - span.first)));
            run = Run{span.first, span.last};
        }
        textShifts_[match] = shift;
    }
}

}  // namespace regexp
