/*
 * Counts matches or measures replacements with JIT-compiled PCRE2 patterns, directly on UTF-16
 * text. Each run compiles its pattern afresh. A replace then goes through substituteAll over the
 * whole text, while the other operations build one FindAll and pass it over the pieces in turn,
 * adding up the counts. pcre2FindAll takes the same path for a single text. PCRE2 failures become
 * std::runtime_error, and smart pointers release the library's objects on either way out.
 */
#include "Pcre2Engine.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "CaseText.h"
#include "Engine.h"
#include "TextForms.h"

namespace bench {

namespace {

struct CodeFree {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct CompileContextFree {
    void operator()(pcre2_compile_context* context) const { pcre2_compile_context_free(context); }
};
struct MatchDataFree {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct MatchContextFree {
    void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};
struct JitStackFree {
    void operator()(pcre2_jit_stack* stack) const { pcre2_jit_stack_free(stack); }
};
using Code = std::unique_ptr<pcre2_code, CodeFree>;

// The buffer size passed to PCRE2 counts code units, not bytes. The message ends at its zero unit
// and is converted to UTF-8 for what().
std::runtime_error pcre2Error(const char* what, int code) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(code, message, 256);
    std::u16string text;
    for (const PCRE2_UCHAR* unit = message; *unit != 0; ++unit)
        text.push_back(static_cast<char16_t>(*unit));
    return std::runtime_error(std::string(what) + ": " + toUtf8(text));
}

// The view need not end in a zero unit, so callers pass its length along with this pointer.
PCRE2_SPTR units(std::u16string_view text) {
    return reinterpret_cast<PCRE2_SPTR>(text.data());
}

// CR, LF and CRLF end lines, as in JavaScript ("." stops at both, "$" before either); the
// texts hold no U+2028 or U+2029, the only other line terminators JavaScript knows.
Code compile(std::u16string_view pattern, std::uint32_t options) {
    std::unique_ptr<pcre2_compile_context, CompileContextFree> context(
        pcre2_compile_context_create(nullptr));
    // The newline convention is fixed at compile time, so it has to be set before pcre2_compile;
    // the context is not needed once the pattern is compiled.
    pcre2_set_newline(context.get(), PCRE2_NEWLINE_ANYCRLF);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    Code code(pcre2_compile(units(pattern), pattern.size(), options, &errorCode, &errorOffset,
                            context.get()));
    if (!code)
        throw pcre2Error("pcre2_compile", errorCode);
    // A JIT failure is an error here because FindAll calls pcre2_jit_match, which runs only JIT
    // code and has no interpreter to fall back on.
    if (const int jitResult = pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE); jitResult != 0)
        throw pcre2Error("pcre2_jit_compile", jitResult);
    return code;
}

std::uint32_t optionsOf(const BenchCase& benchCase) {
    return (benchCase.ignoreCase ? PCRE2_CASELESS : 0u) |
           (benchCase.multiline ? PCRE2_MULTILINE : 0u);
}

std::int64_t substituteAll(std::u16string_view pattern, std::uint32_t options,
                           std::u16string_view replacement, std::u16string_view text) {
    const Code code = compile(pattern, options);
    // A first guess with room for growth: a text of 1000 units gets 1000 + 250 + 64 = 1314.
    std::u16string output(text.size() + text.size() / 4 + 64, u'\0');
    for (;;) {
        // Both input and output: the capacity going in, the result's length coming out, so it is
        // set again on each turn.
        PCRE2_SIZE outputLength = output.size();
        const int result =
            pcre2_substitute(code.get(), units(text), text.size(), 0,
                             PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH, nullptr,
                             nullptr, units(replacement), replacement.size(),
                             reinterpret_cast<PCRE2_UCHAR*>(output.data()), &outputLength);
        // With PCRE2_SUBSTITUTE_OVERFLOW_LENGTH, a buffer too small makes PCRE2 work out the size
        // it needs, including the closing zero, so the next turn fits. On success the length
        // leaves that zero out.
        if (result == PCRE2_ERROR_NOMEMORY) {
            output.resize(outputLength);
            continue;
        }
        if (result < 0)
            throw pcre2Error("pcre2_substitute", result);
        return static_cast<std::int64_t>(outputLength);
    }
}

// Match data and JIT stack made once for a compiled pattern, as a careful PCRE2 user makes
// them, for any number of find-all loops.
class FindAll {
  public:
    explicit FindAll(const pcre2_code* code);

    // The matches over `text`, their lengths added to `matchedUnits`.
    std::int64_t over(std::u16string_view text, std::int64_t& matchedUnits);

  private:
    // Not owned: the compiled pattern must outlive this object.
    const pcre2_code* code_;
    std::unique_ptr<pcre2_match_data, MatchDataFree> data_;
    std::unique_ptr<pcre2_match_context, MatchContextFree> context_;
    std::unique_ptr<pcre2_jit_stack, JitStackFree> stack_;
};

FindAll::FindAll(const pcre2_code* code)
    : code_(code),
      data_(pcre2_match_data_create_from_pattern(code, nullptr)),
      context_(pcre2_match_context_create(nullptr)),
      stack_(pcre2_jit_stack_create(32 * 1024, 1024 * 1024, nullptr)) {
    // The context keeps only a pointer to the stack, so both live as members here. The stack
    // starts at 32 KiB and may grow to 1 MiB; a match that needs more returns an error, which
    // over() throws.
    pcre2_jit_stack_assign(context_.get(), nullptr, stack_.get());
}

std::int64_t FindAll::over(std::u16string_view text, std::int64_t& matchedUnits) {
    // The pointer stays good for the life of the match data; each match overwrites the offsets
    // behind it, so one fetch serves the whole loop.
    const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(data_.get());
    std::int64_t count = 0;
    PCRE2_SIZE start = 0;
    // The end itself is a valid start, since an empty match may lie there. For "a*" over "baa" the
    // matches are empty at 0, 1 to 3, and empty at 3; start then becomes 4 and the loop ends with
    // a count of 3 and 2 units added.
    while (start <= text.size()) {
        const int result =
            pcre2_jit_match(code_, units(text), text.size(), start, 0, data_.get(), context_.get());
        if (result == PCRE2_ERROR_NOMATCH)
            break;
        if (result < 0)
            throw pcre2Error("pcre2_jit_match", result);
        ++count;
        matchedUnits += static_cast<std::int64_t>(offsets[1] - offsets[0]);
        // As in JavaScript, an empty match moves the search on by one code unit.
        start = offsets[1] == offsets[0] ? offsets[1] + 1 : offsets[1];
    }
    return count;
}

class Pcre2Engine final : public Engine {
  public:
    explicit Pcre2Engine(std::u16string_view text)
        : text_(text), pieces_(splitPieces(std::u16string_view(text_))) {}

    std::string name() const override { return "PCRE2 JIT"; }
    bool supports(const BenchCase&) const override { return true; }

    std::int64_t run(const BenchCase& benchCase) override {
        if (benchCase.operation == Operation::replace)
            return substituteAll(benchCase.peerPattern(), optionsOf(benchCase),
                                 benchCase.pcre2Replacement, text_);
        std::int64_t matchedUnits = 0;
        const Code code = compile(benchCase.peerPattern(), optionsOf(benchCase));
        FindAll findAll(code.get());
        std::int64_t count = 0;
        // Each piece is a subject of its own, so offsets restart at 0 and no match or assertion
        // sees across a piece's edge.
        for (const std::u16string_view piece : pieces_)
            count += findAll.over(piece, matchedUnits);
        return count;
    }

  private:
    // Declared before pieces_, because members are initialised in this order and the views point
    // into this string.
    std::u16string text_;
    std::vector<std::u16string_view> pieces_;  // into text_
};

}  // namespace

std::int64_t pcre2FindAll(std::u16string_view pattern, std::uint32_t options,
                          std::u16string_view text, std::int64_t& matchedUnits) {
    // Named so that it outlives the temporary FindAll, which only points to it. matchedUnits is
    // added to, not reset, so the caller sets its starting value.
    const Code code = compile(pattern, options);
    return FindAll(code.get()).over(text, matchedUnits);
}

std::unique_ptr<Engine> makePcre2Engine(std::u16string_view text) {
    return std::make_unique<Pcre2Engine>(text);
}

}  // namespace bench
