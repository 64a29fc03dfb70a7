/*
 * Compiles a translated pattern into PCRE2 code, plus an optional anchored twin, and runs searches
 * over both. The stage owns the compiled codes and is immutable once made; each cache it makes
 * borrows them and holds the mutable match state. A search picks one of the two codes, and the
 * offsets and error code are then read from whichever ran last.
 */
#include "regexp/pcre2/Pcre2FirstStage.h"

#include <new>
#include <optional>

#include "regexp/pcre2/Limits.h"
#include "regexp/pcre2/Pcre2Search.h"

namespace regexp::pcre2 {
namespace {

class Pcre2Cache final : public engine::FirstStage::Cache {
  public:
    Pcre2Cache(const pcre2_code_16* code, bool usesJit, const pcre2_code_16* anchoredCode,
               bool anchoredUsesJit, bool handsOver)
        : plain_(code, usesJit, handsOver) {
        // Null handles are caught here because search() is noexcept and uses them unchecked.
        if (plain_.failed())
            throw std::bad_alloc();
        if (anchoredCode != nullptr) {
            anchored_.emplace(anchoredCode, anchoredUsesJit, handsOver);
            if (anchored_->failed())
                throw std::bad_alloc();
        }
    }

    void startOperation() noexcept override {
        plain_.startOperation();
        // Both searches restart at the first match limit, even if this operation ends up using
        // only one.
        if (anchored_)
            anchored_->startOperation();
        last_ = &plain_;
    }
    engine::SearchStatus search(std::u16string_view subject, std::size_t start, bool anchored,
                                engine::Budget& budget) noexcept override {
        // An anchored search requires hasAnchored(): without an anchored code the optional is
        // empty and must not be dereferenced.
        last_ = anchored ? &*anchored_ : &plain_;
        return last_->search(subject, start, budget);
    }
    const std::size_t* offsets() const noexcept override { return last_->offsets(); }
    int errorCode() const noexcept override { return last_->errorCode(); }

  private:
    Pcre2Search plain_;
    std::optional<Pcre2Search> anchored_;
    // Points into this object, so the cache must stay where it was built.
    Pcre2Search* last_ = &plain_;
};

}  // namespace

std::unique_ptr<const Pcre2FirstStage> Pcre2FirstStage::make(std::u16string_view translated,
                                                             std::uint32_t options, bool anchored,
                                                             bool handsOver) {
    std::unique_ptr<Pcre2FirstStage> stage{new Pcre2FirstStage};
    stage->handsOver_ = handsOver;
    if (!compile(translated, options, stage->code_, stage->usesJit_))
        return nullptr;
    // A refusal leaves anchoredCode_ null, so hasAnchored() answers false and caches get no
    // anchored search.
    if (anchored)
        (void)compile(translated, options | PCRE2_ANCHORED, stage->anchoredCode_,
                      stage->anchoredUsesJit_);
    return stage;
}

bool Pcre2FirstStage::compile(std::u16string_view translated, std::uint32_t options,
                              CodeHandle& code, bool& usesJit) {
    CompileContextHandle context{pcre2_compile_context_create_16(nullptr)};
    if (!context)
        return false;
    // At limits::groupNesting of 200 the translation can nest 2 * 200 + 1 = 401 deep, beyond
    // PCRE2's default of 250.
    pcre2_set_parens_nest_limit_16(context.get(), limits::parenthesesNesting);
    pcre2_set_max_pattern_length_16(context.get(), translated.size());
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    code.reset(pcre2_compile_16(codeUnits(translated), translated.size(), options, &errorCode,
                                &errorOffset, context.get()));
    if (!code)
        return false;
    // A pattern the JIT does not take (or cannot take for lack of memory) is still matched by
    // PCRE2's interpreter, which counts its work in the same units.
    usesJit = pcre2_jit_compile_16(code.get(), PCRE2_JIT_COMPLETE) == 0;
    return true;
}

engine::Budget Pcre2FirstStage::budgetFor(std::size_t length) const noexcept {
    // A text of 1,000 code units gets 100,000 + 16 * 1,000 = 116,000 units.
    return engine::Budget(limits::pcre2FixedUnits +
                          limits::pcre2UnitsPerCodeUnit * std::uint64_t{length});
}

std::unique_ptr<engine::FirstStage::Cache> Pcre2FirstStage::makeCache() const {
    // The cache receives raw pointers, so this stage must outlive it.
    return std::make_unique<Pcre2Cache>(code_.get(), usesJit_, anchoredCode_.get(),
                                        anchoredUsesJit_, handsOver_);
}

}  // namespace regexp::pcre2
