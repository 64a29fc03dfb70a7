// PCRE2 as the engine's first stage (regexp/engine/FirstStage.h): a pattern's PCRE2 code, and
// its anchored code where the strategy wants anchored tries, compiled once and owned by the
// pattern's Strategy; its cache holds a Pcre2Search for each, kept by the RegExp object.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "regexp/engine/FirstStage.h"
#include "regexp/pcre2/Pcre2.h"

namespace regexp::pcre2 {

class Pcre2FirstStage final : public engine::FirstStage {
  public:
    // The stage for `translated` compiled with `options` (and once more anchored where
    // `anchored`), or null when PCRE2 refuses it (too large for its compiled form, say), which
    // leaves the pattern to our program. An anchored code PCRE2 refuses is left out.
    // `handsOver`: a search that needs more than its small first match limit goes on with our
    // executors; else each search gets the operation's whole remaining budget (Pcre2Search.h).
    [[nodiscard]] static std::unique_ptr<const Pcre2FirstStage> make(std::u16string_view translated,
                                                                     std::uint32_t options,
                                                                     bool anchored,
                                                                     bool handsOver = true);

    [[nodiscard]] engine::Budget budgetFor(std::size_t length) const noexcept override;
    [[nodiscard]] bool hasAnchored() const noexcept override { return anchoredCode_ != nullptr; }
    [[nodiscard]] std::unique_ptr<Cache> makeCache() const override;

  private:
    Pcre2FirstStage() = default;
    // Compiles `translated` into `code`, JIT-compiled where the JIT takes it (`usesJit`); false
    // when PCRE2 refuses it.
    [[nodiscard]] static bool compile(std::u16string_view translated, std::uint32_t options,
                                      CodeHandle& code, bool& usesJit);

    CodeHandle code_;
    bool usesJit_ = false;
    CodeHandle anchoredCode_;
    bool anchoredUsesJit_ = false;
    bool handsOver_ = true;
};

}  // namespace regexp::pcre2
