// A pattern compiled for matching, plain data shared by every operation of its RegExp object:
// the groups, the route chosen for it, the PCRE2 code when PCRE2 carries the pattern exactly,
// and always our program, on which the pattern runs when PCRE2 does not take it or when a
// search escalates. The RegExp object owns one and keeps it until its pattern or a
// compile-time flag changes; the state of a search lives in the operation's Matcher.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Failure.h"
#include "Pcre2.h"
#include "SequenceSearch.h"
#include "regexp/engine/Program.h"

namespace regexp {

class CompiledPattern {
  public:
    // Parses `pattern` as the dialect reads it with the two flags, routes it and compiles it
    // for its route. Fails with patternSyntaxErrorCode (the parser's message and position) or
    // E_OUTOFMEMORY.
    [[nodiscard]] static Outcome<std::unique_ptr<CompiledPattern>> compile(
        std::u16string_view pattern, bool ignoreCase, bool multiline);

    CompiledPattern(const CompiledPattern&) = delete;
    CompiledPattern& operator=(const CompiledPattern&) = delete;

    [[nodiscard]] int groupCount() const noexcept { return groupCount_; }
    [[nodiscard]] bool hasNamedGroups() const noexcept { return !groupNames_.empty(); }
    // The number of the group called `name`, or 0 when no group has that name.
    [[nodiscard]] int groupNumber(std::u16string_view name) const noexcept;

    // The PCRE2 code, or null when the pattern runs on our program from the start.
    [[nodiscard]] const pcre2_code_16* pcre2Code() const noexcept { return pcre2Code_.get(); }
    [[nodiscard]] bool pcre2UsesJit() const noexcept { return pcre2UsesJit_; }
    // The same translation compiled to match only at the start offset, for a pattern whose
    // matches all begin at line starts (PCRE2 reads the translated line start as a lookbehind,
    // which it tries at every position, so the matcher goes from line start to line start
    // itself), or whose first unit a backreference after a required literal repeats (the start
    // finder's candidates are then few, and PCRE2 alone would try every word of a text). Null
    // for other patterns.
    [[nodiscard]] const pcre2_code_16* pcre2AnchoredCode() const noexcept {
        return pcre2AnchoredCode_.get();
    }
    [[nodiscard]] bool pcre2AnchoredUsesJit() const noexcept { return pcre2AnchoredUsesJit_; }
    [[nodiscard]] const engine::Program& program() const noexcept { return *program_; }
    // True when the linear-time executor can run program() exactly.
    [[nodiscard]] bool linearExecutorRuns() const noexcept { return linearExecutorRuns_; }
    // For a pattern on PCRE2's route that has no choice to make, the search that takes its
    // matches without PCRE2; null otherwise.
    [[nodiscard]] const SequenceSearch* sequence() const noexcept {
        return sequence_ ? &*sequence_ : nullptr;
    }

  private:
    CompiledPattern() = default;
    // Compiles the translation for PCRE2 into `code`, JIT-compiled where the JIT takes it
    // (`usesJit`); false when PCRE2 refuses it (too large for its compiled form, say), which
    // leaves the pattern to our program, or the anchored code null.
    [[nodiscard]] static bool compileForPcre2(std::u16string_view translated, std::uint32_t options,
                                              CodeHandle& code, bool& usesJit);

    int groupCount_ = 0;
    std::vector<std::pair<std::u16string, int>> groupNames_;
    CodeHandle pcre2Code_;
    bool pcre2UsesJit_ = false;
    CodeHandle pcre2AnchoredCode_;
    bool pcre2AnchoredUsesJit_ = false;
    std::unique_ptr<engine::Program> program_;
    bool linearExecutorRuns_ = false;
    std::optional<SequenceSearch> sequence_;  // reads program_
};

}  // namespace regexp
