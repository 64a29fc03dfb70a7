// The 16-bit PCRE2 library, and owning handles for its objects: each handle frees its object
// with the library's own free function when it goes, so no code path frees by hand.
#pragma once

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <memory>
#include <string_view>

namespace regexp::pcre2 {

template <class Handle, void (*free)(Handle*)>
struct Pcre2Free {
    void operator()(Handle* handle) const noexcept { free(handle); }
};

using CodeHandle = std::unique_ptr<pcre2_code_16, Pcre2Free<pcre2_code_16, pcre2_code_free_16>>;
using CompileContextHandle =
    std::unique_ptr<pcre2_compile_context_16,
                    Pcre2Free<pcre2_compile_context_16, pcre2_compile_context_free_16>>;
using MatchContextHandle =
    std::unique_ptr<pcre2_match_context_16,
                    Pcre2Free<pcre2_match_context_16, pcre2_match_context_free_16>>;
using MatchDataHandle =
    std::unique_ptr<pcre2_match_data_16, Pcre2Free<pcre2_match_data_16, pcre2_match_data_free_16>>;
using JitStackHandle =
    std::unique_ptr<pcre2_jit_stack_16, Pcre2Free<pcre2_jit_stack_16, pcre2_jit_stack_free_16>>;

// The code units of `text` as PCRE2 takes them: never null, even for an empty view.
inline PCRE2_SPTR16 codeUnits(std::u16string_view text) noexcept {
    static constexpr char16_t empty[] = u"";
    return reinterpret_cast<PCRE2_SPTR16>(text.data() == nullptr ? empty : text.data());
}

}  // namespace regexp::pcre2
