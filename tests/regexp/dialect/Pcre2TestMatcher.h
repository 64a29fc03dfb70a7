// Test helper: compiles a translation with PCRE2-16 and its JIT, and reports the first match as
// ECMAScript's exec would (index and captures, unset ones as nullopt). Owns its PCRE2 handles.
#pragma once

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "regexp/pcre2/Limits.h"
#include "regexp/pcre2/Translator.h"

namespace regexp::dialect::testing {

// The translator and PCRE2's limits are tested here with the parser whose trees they read.
using namespace regexp::pcre2;

struct FirstMatch {
    std::size_t index;
    std::vector<std::optional<std::u16string>> groups;  // groups[0] is the whole match
    bool operator==(const FirstMatch&) const = default;
};

class Pcre2TestMatcher {
  public:
    // Compiles with PCRE2's default limits, but for a nest limit that takes the deepest
    // translation, and JIT-compiles; on failure compileError() says why.
    explicit Pcre2TestMatcher(const Translation& translation) {
        std::unique_ptr<pcre2_compile_context, CompileContextDeleter> context(
            pcre2_compile_context_create(nullptr));
        pcre2_set_parens_nest_limit(context.get(), 2 * limits::groupNesting + 1);
        int errorCode = 0;
        PCRE2_SIZE errorOffset = 0;
        code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translation.pcre2Pattern.data()),
                                 translation.pcre2Pattern.size(), translation.compileOptions,
                                 &errorCode, &errorOffset, context.get()));
        if (!code) {
            PCRE2_UCHAR buffer[256];
            pcre2_get_error_message(errorCode, buffer, 256);
            error = std::u16string(reinterpret_cast<const char16_t*>(buffer));
            for (char digit : " at offset " + std::to_string(errorOffset)) {
                error.push_back(static_cast<char16_t>(digit));
            }
            return;
        }
        const int jitResult = pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE);
        if (jitResult != 0) {
            error = u"JIT compilation failed";
            code.reset();
        }
    }

    const std::u16string& compileError() const { return error; }
    bool compiled() const { return code != nullptr; }

    // The first match from the start of `subject` under the JIT; nullopt when there is none.
    // A matching error (never expected here) is reported as a match at SIZE_MAX.
    std::optional<FirstMatch> firstMatch(std::u16string_view subject) const {
        std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(
            pcre2_match_data_create_from_pattern(code.get(), nullptr));
        const int result = pcre2_jit_match(code.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()),
                                           subject.size(), 0, 0, data.get(), nullptr);
        if (result == PCRE2_ERROR_NOMATCH) {
            return std::nullopt;
        }
        if (result < 0) {
            return FirstMatch{SIZE_MAX, {}};
        }
        std::uint32_t groupCount = 0;
        pcre2_pattern_info(code.get(), PCRE2_INFO_CAPTURECOUNT, &groupCount);
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
        FirstMatch match{ovector[0], {}};
        for (std::uint32_t group = 0; group <= groupCount; ++group) {
            const PCRE2_SIZE start = ovector[2 * group];
            if (group >= static_cast<std::uint32_t>(result) || start == PCRE2_UNSET) {
                match.groups.emplace_back(std::nullopt);
            } else {
                match.groups.emplace_back(
                    std::u16string(subject.substr(start, ovector[2 * group + 1] - start)));
            }
        }
        return match;
    }

  private:
    struct CompileContextDeleter {
        void operator()(pcre2_compile_context* context) const {
            pcre2_compile_context_free(context);
        }
    };
    struct CodeDeleter {
        void operator()(pcre2_code* compiled) const { pcre2_code_free(compiled); }
    };
    struct MatchDataDeleter {
        void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
    };

    std::unique_ptr<pcre2_code, CodeDeleter> code;
    std::u16string error;
};

}  // namespace regexp::dialect::testing
