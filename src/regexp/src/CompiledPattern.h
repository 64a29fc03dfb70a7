// A pattern compiled for matching, shared by every operation of its RegExp object: the groups,
// and the engine's Strategy, which holds our program, PCRE2's code where PCRE2 carries the
// pattern exactly (as the strategy's first stage) and everything the executors learn of the
// program. The RegExp object owns one and keeps it until its pattern or a compile-time flag
// changes; the scratch of its searches lives in the object's engine::SearchCache.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Failure.h"
#include "regexp/EngineOptions.h"
#include "regexp/engine/Strategy.h"
#include "regexp/engine/program/Program.h"

namespace regexp {

class CompiledPattern {
  public:
    // Parses `pattern` as the dialect reads it with the two flags, routes it (as `options`
    // allow) and compiles it for its route. Fails with patternSyntaxErrorCode (the parser's
    // message and position) or E_OUTOFMEMORY.
    [[nodiscard]] static Outcome<std::unique_ptr<CompiledPattern>> compile(
        std::u16string_view pattern, bool ignoreCase, bool multiline,
        const EngineOptions& options = {});

    CompiledPattern(const CompiledPattern&) = delete;
    CompiledPattern& operator=(const CompiledPattern&) = delete;

    [[nodiscard]] int groupCount() const noexcept { return groupCount_; }
    [[nodiscard]] bool hasNamedGroups() const noexcept { return !groupNames_.empty(); }
    // The number of the group called `name`, or 0 when no group has that name.
    [[nodiscard]] int groupNumber(std::u16string_view name) const noexcept;

    [[nodiscard]] const engine::Strategy& strategy() const noexcept { return *strategy_; }
    [[nodiscard]] const engine::Program& program() const noexcept { return strategy_->program(); }

  private:
    CompiledPattern() = default;

    int groupCount_ = 0;
    std::vector<std::pair<std::u16string, int>> groupNames_;
    std::unique_ptr<const engine::Strategy> strategy_;
};

}  // namespace regexp
