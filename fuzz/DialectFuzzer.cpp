// A second libFuzzer target, for the pattern translator alone: every pattern it accepts must
// compile in PCRE2 with exactly the capturing groups the translator counted. PCRE2 may still
// refuse a translation for its own limits (sizes, lookbehinds of varying length), which the
// component reports as errors; any other refusal means the translator emitted bad syntax.
// Inputs have the layout of FuzzInput.h, so both targets share one corpus.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <variant>

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include "FuzzInput.h"
#include "regexp/pcre2/Limits.h"
#include "regexp/pcre2/Translator.h"

namespace {

struct CompileContextFree {
    void operator()(pcre2_compile_context* context) const { pcre2_compile_context_free(context); }
};
struct CodeFree {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};

bool isPcre2Limit(int errorCode) {
    switch (errorCode) {
        case PCRE2_ERROR_PATTERN_TOO_LARGE:
        case PCRE2_ERROR_HEAP_FAILED:
        case PCRE2_ERROR_LOOKBEHIND_NOT_FIXED_LENGTH:
        case PCRE2_ERROR_LOOKBEHIND_TOO_COMPLICATED:
        case PCRE2_ERROR_PATTERN_TOO_COMPLICATED:
        case PCRE2_ERROR_QUERY_BARJX_NEST_TOO_DEEP:  // PCRE2 nests (?: only about 500 deep
        case PCRE2_ERROR_LOOKBEHIND_TOO_LONG:
        case PCRE2_ERROR_TOO_MANY_CAPTURES:
            return true;
        default:
            return false;
    }
}

[[noreturn]] void finding(const char* what, const fuzz::FuzzInput& input,
                          const regexp::pcre2::Translation& translation, int detail) {
    std::fprintf(stderr, "FINDING: %s (%d)\n  source units:", what, detail);
    for (std::size_t index = 0; index < input.pattern.size() && index < 100; ++index)
        std::fprintf(stderr, " %04X", static_cast<unsigned>(input.pattern[index]));
    std::fprintf(stderr, "\n  emitted: ");
    for (std::size_t index = 0; index < translation.pcre2Pattern.size() && index < 300; ++index) {
        const char16_t unit = translation.pcre2Pattern[index];
        std::fprintf(stderr, "%c", unit >= 0x20 && unit < 0x7F ? static_cast<char>(unit) : '?');
    }
    std::fprintf(stderr, "\n");
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::FuzzInput input = fuzz::parseFuzzInput(std::span(data, size));
    const auto result = regexp::pcre2::translate(input.pattern, input.ignoreCase, input.multiline);
    const auto* translation = std::get_if<regexp::pcre2::Translation>(&result);
    if (translation == nullptr) {
        const auto& error = std::get<regexp::dialect::SyntaxError>(result);
        if (error.position > input.pattern.size() || error.message.empty()) {
            std::fprintf(stderr, "FINDING: syntax error at %zu of a %zu-unit pattern\n",
                         error.position, input.pattern.size());
            std::abort();
        }
        return 0;
    }

    const std::unique_ptr<pcre2_compile_context, CompileContextFree> context(
        pcre2_compile_context_create(nullptr));
    pcre2_set_parens_nest_limit(context.get(), 2 * regexp::pcre2::limits::groupNesting + 1);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    const std::unique_ptr<pcre2_code, CodeFree> code(
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translation->pcre2Pattern.data()),
                      translation->pcre2Pattern.size(), translation->compileOptions, &errorCode,
                      &errorOffset, context.get()));
    if (!code) {
        if (!isPcre2Limit(errorCode))
            finding("PCRE2 rejects the translation", input, *translation, errorCode);
        return 0;
    }
    std::uint32_t captures = 0;
    pcre2_pattern_info(code.get(), PCRE2_INFO_CAPTURECOUNT, &captures);
    if (static_cast<int>(captures) != translation->groupCount)
        finding("PCRE2 counts other capturing groups than the translator", input, *translation,
                static_cast<int>(captures));
    return 0;
}
