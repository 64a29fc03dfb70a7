// The component, driven through the binding the way the pages drive it: CoRegExp::Create,
// put_Pattern, the flags, Execute with global on, then Count and every Item's Value (and the
// groups' items where the case lists groups; nothing more where it only counts), or one Replace.
// Every object is held in a ComPtr and released when the next takes its place, as in the pages'
// loops. The engine for one of our executors sets the component's engine switches around each
// run and puts them back afterwards.
#include <stdexcept>
#include <variant>

#include "CoRegExp.h"
#include "ComError.h"
#include "Engine.h"
#include "Report.h"
#include "ScopedEngineOptions.h"
#include "VBScript_RegExp_55_TLB.h"
#include "com/Bstr.h"
#include "com/ComPtr.h"
#include "com/Runtime.h"
#include "com/Variant.h"
#include "regexp/Registration.h"
#include "regexp/dialect/Parser.h"
#include "regexp/engine/Compiler.h"
#include "regexp/engine/LinearExecutor.h"
#include "regexp/engine/Routing.h"

namespace bench {

namespace {

using VBScript_RegExp_55_TLB::IMatch2;
using VBScript_RegExp_55_TLB::IMatchCollection2;
using VBScript_RegExp_55_TLB::IRegExp2;
using VBScript_RegExp_55_TLB::ISubMatches;

com::VARIANT_BOOL toVariantBool(bool value) {
    return value ? com::VARIANT_TRUE : com::VARIANT_FALSE;
}

template <class Interface>
com::ComPtr<Interface> queryInterface(const com::ComPtr<com::IDispatch>& object) {
    com::ComPtr<Interface> result;
    VBScript_RegExp_55_TLB::check(object.as(result));
    return result;
}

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
    ComponentEngine(std::u16string_view text, ComponentExecutor executor)
        : executor_(executor), source_(text) {
        if (com::failed(com::CoInitialize(nullptr)))
            throw std::runtime_error("CoInitialize failed");
        if (com::failed(regexp::registerRegExpClass()))
            throw std::runtime_error("the RegExp class could not be registered");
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
        // The switches are read when the pattern is compiled and when an operation starts,
        // both within this scope.
        const ScopedEngineOptions options(optionsFor(executor_));
        return runThroughBinding(benchCase);
    }

  private:
    std::int64_t runThroughBinding(const BenchCase& benchCase) {
        using VBScript_RegExp_55_TLB::check;
        const com::ComPtr<IRegExp2> regExp = VBScript_RegExp_55_TLB::CoRegExp::Create();
        const com::Bstr pattern(benchCase.pattern);
        check(regExp->put_Pattern(pattern.get()), regExp.get(), IRegExp2::iid);
        check(regExp->put_IgnoreCase(toVariantBool(benchCase.ignoreCase)), regExp.get(),
              IRegExp2::iid);
        check(regExp->put_Global(com::VARIANT_TRUE), regExp.get(), IRegExp2::iid);
        check(regExp->put_Multiline(toVariantBool(benchCase.multiline)), regExp.get(),
              IRegExp2::iid);

        if (benchCase.operation == Operation::replace) {
            const com::Variant replacement(benchCase.replacement);
            com::Bstr result;
            check(regExp->Replace(source_.get(), replacement.get(), result.put()), regExp.get(),
                  IRegExp2::iid);
            return result.length();
        }

        com::ComPtr<com::IDispatch> executed;
        check(regExp->Execute(source_.get(), executed.put()), regExp.get(), IRegExp2::iid);
        const auto matches = queryInterface<IMatchCollection2>(executed);
        std::int32_t count = 0;
        check(matches->get_Count(&count), matches.get(), IMatchCollection2::iid);
        if (benchCase.operation == Operation::countMatches)
            return count;
        std::int64_t valueUnits = 0;
        for (std::int32_t index = 0; index < count; ++index) {
            com::ComPtr<com::IDispatch> item;
            check(matches->get_Item(index, item.put()), matches.get(), IMatchCollection2::iid);
            const auto match = queryInterface<IMatch2>(item);
            com::Bstr value;
            check(match->get_Value(value.put()), match.get(), IMatch2::iid);
            valueUnits += value.length();
            if (benchCase.operation == Operation::listGroups)
                valueUnits += readGroups(match);
        }
        return valueUnits >= 0 ? count : -1;
    }

    static std::int64_t readGroups(const com::ComPtr<IMatch2>& match) {
        using VBScript_RegExp_55_TLB::check;
        com::ComPtr<com::IDispatch> list;
        check(match->get_SubMatches(list.put()), match.get(), IMatch2::iid);
        const auto groups = queryInterface<ISubMatches>(list);
        std::int32_t count = 0;
        check(groups->get_Count(&count), groups.get(), ISubMatches::iid);
        std::int64_t units = 0;
        for (std::int32_t index = 0; index < count; ++index) {
            com::Variant group;
            check(groups->get_Item(index, group.put()), groups.get(), ISubMatches::iid);
            units += static_cast<std::int64_t>(group.bstrView().size());
        }
        return units;
    }

    ComponentExecutor executor_;
    com::Bstr source_;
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
    return regexp::engine::route(*tree) == regexp::engine::Route::pcre2 ? "PCRE2" : "program";
}

}  // namespace bench
