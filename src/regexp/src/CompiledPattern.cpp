/*
 * Turns pattern text into an immutable matcher and looks up its named groups. Compilation runs in
 * one pass: parse to a tree, copy the group data out of it, compile the engine's own program, then
 * hand that program and an optional PCRE2 maker to the Strategy. The program is built even for
 * patterns routed to PCRE2, so there is something to run when the maker yields null.
 */
#include "CompiledPattern.h"

#include <algorithm>
#include <variant>

#include "Messages.h"
#include "regexp/ErrorCodes.h"
#include "regexp/dialect/Parser.h"
#include "regexp/engine/program/Compiler.h"
#include "regexp/pcre2/Limits.h"
#include "regexp/pcre2/Pcre2FirstStage.h"
#include "regexp/pcre2/Routing.h"
#include "regexp/pcre2/Translator.h"

namespace regexp {

Outcome<std::unique_ptr<CompiledPattern>> CompiledPattern::compile(std::u16string_view pattern,
                                                                   bool ignoreCase, bool multiline,
                                                                   const EngineOptions& options) {
    auto parsed = dialect::parse(pattern, ignoreCase, multiline);
    if (const auto* error = std::get_if<dialect::SyntaxError>(&parsed))
        return Failure{patternSyntaxErrorCode,
                       messages::syntaxError(error->position, error->message)};
    const dialect::ParsedPattern& tree = std::get<dialect::ParsedPattern>(parsed);

    // The constructor is private, so std::make_unique could not call it. strategy_ stays null
    // until the end, and strategy() dereferences it unchecked, so a failure on the way returns a
    // Failure and drops this object.
    std::unique_ptr<CompiledPattern> compiled{new CompiledPattern};
    compiled->groupCount_ = static_cast<int>(tree.groupCount);
    for (const auto& [name, number] : tree.groupNames)
        compiled->groupNames_.emplace_back(name, static_cast<int>(number));
    std::unique_ptr<engine::Program> program = engine::compile(tree);
    if (!program)
        return Failure{com::E_OUTOFMEMORY, std::u16string(messages::outOfMemory)};

    engine::Strategy::FirstStageMaker pcre2;
    if (!options.programOnly && pcre2::route(tree) == pcre2::Route::pcre2) {
        // Captures by reference, and tree lives inside the local parsed: the maker must not be
        // called after compile returns.
        pcre2 = [&tree, &options](bool anchored) -> std::unique_ptr<const engine::FirstStage> {
            const pcre2::Translation translation = pcre2::translate(tree);
            // A translation PCRE2 refuses runs on our program, which has no such limits.
            if (translation.pcre2Pattern.size() > pcre2::limits::translatedPatternLength)
                return nullptr;
            // A translation of exactly the limit's length still gets here.
            return pcre2::Pcre2FirstStage::make(translation.pcre2Pattern,
                                                translation.compileOptions, anchored,
                                                options.pcre2HandsOver);
        };
    }
    compiled->strategy_ = std::make_unique<engine::Strategy>(std::move(program), options, pcre2);
    return compiled;
}

int CompiledPattern::groupNumber(std::u16string_view name) const noexcept {
    // Linear and exact: case counts even when the pattern ignores it. With entries (a, 1) and (b,
    // 2), b gives 2 and B gives 0.
    const auto found = std::find_if(groupNames_.begin(), groupNames_.end(),
                                    [name](const auto& entry) { return entry.first == name; });
    return found == groupNames_.end() ? 0 : found->second;
}

}  // namespace regexp
