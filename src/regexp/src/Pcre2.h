// The 16-bit PCRE2 library, and owning handles for its objects: each handle frees its object
// with the library's own free function when it goes, so no code path frees by hand.
#pragma once

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <memory>

namespace regexp {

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

}  // namespace regexp
