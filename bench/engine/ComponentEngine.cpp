// The component, driven through the binding the way the pages drive it: CoRegExp::Create,
// put_Pattern, the flags, Execute with global on, then Count and every Item's Value (and the
// groups' items where the case lists groups; nothing more where it only counts), or one Replace.
// Every object is held in a ComPtr and released when the next takes its place, as in the pages'
// loops. A text of pieces is searched piece by piece on one RegExp object, as a program that
// searches many small texts uses it. The engine for one of our executors registers the class with
// the engine options that choose it before each run, so the RegExp the run makes runs there.
#include <stdexcept>
#include <variant>

#include "CaseText.h"
#include "CoRegExp.h"
#include "ComError.h"
#include "Engine.h"
#include "GroupReading.h"
#include "RegExpCalls.h"
#include "Report.h"
#include "VBScript_RegExp_55_TLB.h"
#include "com/Bstr.h"
#include "com/ComPtr.h"
#include "com/Runtime.h"
#include "com/Variant.h"
#include "regexp/Registration.h"
#include "regexp/dialect/Parser.h"
#include "regexp/engine/linear/LinearExecutor.h"
#include "regexp/engine/program/Compiler.h"
#include "regexp/pcre2/Routing.h"

namespace bench {

namespace {

using ParseResult = std::variant<regexp::dialect::ParsedPattern, regexp::dialect::SyntaxError>;

ParseResult parseCase(const BenchCase& benchCase) {
    return regexp::dialect::parse(benchCase.pattern, benchCase.ignoreCase, benchCase.multiline);
}

// Whether the linear-time executor can run the case's pattern exactly: the component asks the
// same of the compiled program before it escalates to it.
bool linearExecutorRuns(const BenchCase& benchCase) {
    const ParseResult parsed = parseCase(benchCase);
    const auto* tree = std::get_if<regexp::dialect::ParsedPattern>(&parsed);
    if (tree == nullptr)
        return false;
    const auto program = regexp::engine::compile(*tree);
    return program && regexp::engine::LinearExecutor::canRun(*program);
}

regexp::EngineOptions optionsFor(ComponentExecutor executor) {
    regexp::EngineOptions options;
    if (executor != ComponentExecutor::asRouted)
        options.programOnly = true;
    // A budget of one step spends itself on the first search, and the operation moves on to
    // the linear-time executor for all of its searches.
    if (executor == ComponentExecutor::linear)
        options.backtrackingBudget = 1;
    return options;
}

class ComponentEngine final : public Engine {
  public:
    ComponentEngine(std::u16string_view text, ComponentExecutor executor) : executor_(executor) {
        for (const std::u16string_view piece : splitPieces(text))
            sources_.emplace_back(piece);
        if (com::failed(com::CoInitialize(nullptr)))
            throw std::runtime_error("CoInitialize failed");
    }
    ~ComponentEngine() override { com::CoUninitialize(); }

    std::string name() const override {
        switch (executor_) {
            case ComponentExecutor::asRouted:
                return componentName;
            case ComponentExecutor::backtracking:
                return backtrackingName;
            case ComponentExecutor::linear:
                return linearName;
        }
        return componentName;
    }
    bool supports(const BenchCase& benchCase) const override {
        return executor_ != ComponentExecutor::linear || linearExecutorRuns(benchCase);
    }

    std::int64_t run(const BenchCase& benchCase) override {
        // The engines of the three columns live side by side: the class entry each run makes
        // its object from is its own.
        if (com::failed(regexp::registerRegExpClass(optionsFor(executor_))))
            throw std::runtime_error("the RegExp class could not be registered");
        using namespace VBScript_RegExp_55_TLB;
        const com::ComPtr<IRegExp2> regExp = CoRegExp::Create();
        setPattern(*regExp, benchCase.pattern);
        setIgnoreCase(*regExp, benchCase.ignoreCase);
        setGlobal(*regExp, true);
        setMultiline(*regExp, benchCase.multiline);
        std::int64_t total = 0;
        for (const com::Bstr& source : sources_)
            total += runOver(*regExp, source, benchCase);
        return total;
    }

  private:
    static std::int64_t runOver(VBScript_RegExp_55_TLB::IRegExp2& regExp, const com::Bstr& source,
                                const BenchCase& benchCase) {
        using namespace VBScript_RegExp_55_TLB;
        if (benchCase.operation == Operation::replace)
            return replace(regExp, source, com::Variant(benchCase.replacement)).length();

        const com::ComPtr<IMatchCollection2> matches = execute(regExp, source);
        const std::int32_t matchCount = count(*matches);
        if (benchCase.operation == Operation::countMatches)
            return matchCount;
        std::int64_t valueUnits = 0;
        for (std::int32_t index = 0; index < matchCount; ++index) {
            const com::ComPtr<IMatch2> match = item(*matches, index);
            valueUnits += static_cast<std::int64_t>(value(*match).length());
            if (benchCase.operation == Operation::listGroups)
                valueUnits += readGroupUnits(*match);
        }
        return valueUnits >= 0 ? matchCount : -1;
    }

    ComponentExecutor executor_;
    std::vector<com::Bstr> sources_;  // one per piece
};

}  // namespace

std::unique_ptr<Engine> makeComponentEngine(std::u16string_view text, ComponentExecutor executor) {
    return std::make_unique<ComponentEngine>(text, executor);
}

std::string componentRoute(const BenchCase& benchCase) {
    const ParseResult parsed = parseCase(benchCase);
    const auto* tree = std::get_if<regexp::dialect::ParsedPattern>(&parsed);
    if (tree == nullptr)
        return {};
    return regexp::pcre2::route(*tree) == regexp::pcre2::Route::pcre2 ? "PCRE2" : "program";
}

}  // namespace bench
