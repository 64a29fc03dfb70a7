// The RegExp object: a pattern and the ignore-case, global and multi-line flags (a new
// object has the empty pattern and all three off), and Execute, Test and Replace over them.
// It owns the compiled pattern and the cache of its searches' scratch, and keeps both until the
// pattern, ignore-case or multi-line changes; the global flag only steers the search loop. It
// matches as the engine options its class entry gave it say.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "CompiledPattern.h"
#include "Failure.h"
#include "VBScript_RegExp_55_TLB.h"
#include "com/ErrorInfo.h"
#include "com/Object.h"
#include "regexp/EngineOptions.h"
#include "regexp/engine/Search.h"
#include "regexp/engine/SearchCache.h"

namespace regexp {

class RegExp final : public com::Object<VBScript_RegExp_55_TLB::IRegExp2, com::ISupportErrorInfo> {
  public:
    explicit RegExp(const EngineOptions& options = {}) : options_(options) {}

    [[nodiscard]] com::HRESULT get_Pattern(com::BSTR* pattern) override;
    // Never fails for a bad pattern: the pattern is compiled by the first Execute, Test or
    // Replace, which report its syntax error where the caller is looking for results.
    [[nodiscard]] com::HRESULT put_Pattern(com::BSTR pattern) override;
    [[nodiscard]] com::HRESULT get_IgnoreCase(com::VARIANT_BOOL* ignoreCase) override;
    [[nodiscard]] com::HRESULT put_IgnoreCase(com::VARIANT_BOOL ignoreCase) override;
    [[nodiscard]] com::HRESULT get_Global(com::VARIANT_BOOL* global) override;
    [[nodiscard]] com::HRESULT put_Global(com::VARIANT_BOOL global) override;
    [[nodiscard]] com::HRESULT get_Multiline(com::VARIANT_BOOL* multiline) override;
    [[nodiscard]] com::HRESULT put_Multiline(com::VARIANT_BOOL multiline) override;
    [[nodiscard]] com::HRESULT Execute(com::BSTR source, com::IDispatch** matches) override;
    [[nodiscard]] com::HRESULT Test(com::BSTR source, com::VARIANT_BOOL* matched) override;
    [[nodiscard]] com::HRESULT Replace(com::BSTR source, com::VARIANT replacement,
                                       com::BSTR* result) override;

  private:
    // What Execute, Test and Replace each do first: check that the subject is not too long for
    // 32-bit offsets, compile the pattern for the current pattern and flags when needed, and
    // start the operation's search over the object's cache; then body(subject, pattern, search)
    // does the rest and answers. A failure on the way is reported and answered instead.
    template <class Body>
    [[nodiscard]] com::HRESULT operate(com::BSTR source, Body&& body);
    void setCompileFlag(bool& flag, com::VARIANT_BOOL value) noexcept;
    void dropCompiled() noexcept;

    std::u16string pattern_;
    bool ignoreCase_ = false;
    bool global_ = false;
    bool multiline_ = false;
    EngineOptions options_;
    std::unique_ptr<CompiledPattern> compiled_;   // null until needed and after a change
    std::unique_ptr<engine::SearchCache> cache_;  // for compiled_, made with it
};

}  // namespace regexp
