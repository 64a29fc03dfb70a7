/*
 * Turns the text of a pattern into an object that can hold three forms of it: the engine's own
 * program, PCRE2 code, and a second PCRE2 code anchored to the position where a match is tried.
 * The pattern is parsed to a tree, and both the program and the PCRE2 translation are made from
 * that tree. The program comes first and must exist. The PCRE2 forms are optional extras, so a
 * failure to make them is dropped and compilation still succeeds.
 */
#include "CompiledPattern.h"

#include <algorithm>
#include <variant>

#include "Limits.h"
#include "Messages.h"
#include "regexp/EngineOptions.h"
#include "regexp/ErrorCodes.h"
#include "regexp/dialect/Parser.h"
#include "regexp/dialect/Translator.h"
#include "regexp/engine/Compiler.h"
#include "regexp/engine/LinearExecutor.h"
#include "regexp/engine/Routing.h"
#include "regexp/engine/StartFinder.h"

namespace regexp {

Outcome<std::unique_ptr<CompiledPattern>> CompiledPattern::compile(std::u16string_view pattern,
                                                                   bool ignoreCase,
                                                                   bool multiline) {
    auto parsed = dialect::parse(pattern, ignoreCase, multiline);
    if (const auto* error = std::get_if<dialect::SyntaxError>(&parsed))
        return Failure{patternSyntaxErrorCode,
                       messages::syntaxError(error->position, error->message)};
    // A reference into `parsed`, which therefore has to stay alive and unchanged until the
    // translation below is done.
    const dialect::ParsedPattern& tree = std::get<dialect::ParsedPattern>(parsed);

    std::unique_ptr<CompiledPattern> compiled{new CompiledPattern};
    compiled->groupCount_ = static_cast<int>(tree.groupCount);
    for (const auto& [name, number] : tree.groupNames)
        compiled->groupNames_.emplace_back(name, static_cast<int>(number));
    // Built even for patterns that PCRE2 will take: it is what remains when PCRE2 refuses, and the
    // sequence recognition and start checks below read it.
    compiled->program_ = engine::compile(tree);
    if (!compiled->program_)
        return Failure{com::E_OUTOFMEMORY, std::u16string(messages::outOfMemory)};
    compiled->linearExecutorRuns_ = engine::LinearExecutor::canRun(*compiled->program_);

    if (!engineOptions().programOnly && engine::route(tree) == engine::Route::pcre2) {
        const dialect::Translation translation = dialect::translate(tree);
        // A translation PCRE2 refuses runs on our program, which has no such limits.
        if (translation.pcre2Pattern.size() <= limits::translatedPatternLength)
            (void)compileForPcre2(translation.pcre2Pattern, translation.compileOptions,
                                  compiled->pcre2Code_, compiled->pcre2UsesJit_);
        if (compiled->pcre2Code_)
            compiled->sequence_ = SequenceSearch::recognize(*compiled->program_);
        // Patterns whose candidates are few and exact get PCRE2's anchored code, tried at each:
        // those that begin at line starts, and those whose start a backreference repeats.
        const auto anchoredTries = [&] {
            const engine::StartFinder::Checks checks =
                engine::StartFinder(*compiled->program_).checks();
            return (multiline && checks.lineStart) || checks.echoedStart;
        };
        // The order of the tests matters: the start finder is built only once PCRE2 has taken the
        // pattern and no sequence was recognized. If the anchored compilation fails, its handle
        // stays empty and the unanchored code still stands.
        if (compiled->pcre2Code_ && !compiled->sequence_ && anchoredTries())
            (void)compileForPcre2(translation.pcre2Pattern,
                                  translation.compileOptions | PCRE2_ANCHORED,
                                  compiled->pcre2AnchoredCode_, compiled->pcre2AnchoredUsesJit_);
    }
    return compiled;
}

// True means `code` is filled, with or without JIT. On false `usesJit` is left as it was, so read
// it only when `code` is set.
bool CompiledPattern::compileForPcre2(std::u16string_view translated, std::uint32_t options,
                                      CodeHandle& code, bool& usesJit) {
    CompileContextHandle context{pcre2_compile_context_create_16(nullptr)};
    if (!context)
        return false;
    pcre2_set_parens_nest_limit_16(context.get(), limits::parenthesesNesting);
    // The limit equals the pattern's own length in 16-bit units, so this setting never refuses it;
    // the caller has already checked the length.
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

// Names are compared exactly, and the first equal entry wins. With entries (year, 1) and (day, 3),
// "day" gives 3 and "Day" gives 0, the answer for an unknown name.
int CompiledPattern::groupNumber(std::u16string_view name) const noexcept {
    const auto found = std::find_if(groupNames_.begin(), groupNames_.end(),
                                    [name](const auto& entry) { return entry.first == name; });
    return found == groupNames_.end() ? 0 : found->second;
}

}  // namespace regexp
