/*
 * Drives a RegExp object through its COM interfaces and turns its answers into plain values that
 * tests can compare. Objects come from the class registration in force when they are created, so
 * registering precedes createRegExp, and configure then sets the pattern and flags before execute
 * or replace runs. A failing operation becomes a CallFailure, built from its code and the thread's
 * error information. Unexpected results are mostly recorded with EXPECT, which lets a helper run
 * on to its return.
 */
#include "ComponentFixture.h"

#include <utility>

#include "com/Bstr.h"
#include "com/ErrorInfo.h"
#include "com/Object.h"
#include "com/Runtime.h"
#include "com/Text.h"
#include "com/Variant.h"
#include "regexp/Registration.h"

namespace regexp::testing {

using VBScript_RegExp_55_TLB::CLASS_RegExp;
using VBScript_RegExp_55_TLB::IMatch2;
using VBScript_RegExp_55_TLB::IMatchCollection2;
using VBScript_RegExp_55_TLB::ISubMatches;

void ComponentTest::enterApartment() {
    ASSERT_EQ(registerRegExpClass(), com::S_OK);
}

// The options reach the object through the registration, so the class is registered with them just
// for the creation. The defaults go back even when creation fails, because EXPECT does not return;
// otherwise later objects in the test would inherit these options.
com::ComPtr<IRegExp2> ComponentTest::createRegExp(const EngineOptions& options) {
    EXPECT_EQ(registerRegExpClass(options), com::S_OK);
    com::ComPtr<IRegExp2> regExp = createRegExp();
    EXPECT_EQ(registerRegExpClass(), com::S_OK);
    return regExp;
}

com::ComPtr<IRegExp2> ComponentTest::createRegExp() {
    com::ComPtr<com::IUnknown> unknown;
    com::ComPtr<IRegExp2> regExp;
    EXPECT_EQ(com::CoCreateInstance(CLASS_RegExp, nullptr, com::CLSCTX_INPROC_SERVER,
                                    com::IUnknown::iid, unknown.putVoid()),
              com::S_OK);
    // A failed creation leaves this null and the result is a null pointer, which callers must
    // check before dereferencing.
    if (unknown) {
        EXPECT_EQ(unknown.as(regExp), com::S_OK);
    }
    return regExp;
}

void ComponentTest::configure(IRegExp2& regExp, std::u16string_view pattern,
                              std::string_view flags) {
    // Flags "gi" give Global and IgnoreCase true and Multiline false. All three are written on
    // each call, so a reused object keeps no flag from its previous configuration.
    const auto flag = [flags](char name) {
        return flags.find(name) == std::string_view::npos ? com::VARIANT_FALSE : com::VARIANT_TRUE;
    };
    com::Bstr text(pattern);
    EXPECT_EQ(regExp.put_Pattern(text.get()), com::S_OK);
    EXPECT_EQ(regExp.put_Global(flag('g')), com::S_OK);
    EXPECT_EQ(regExp.put_IgnoreCase(flag('i')), com::S_OK);
    EXPECT_EQ(regExp.put_Multiline(flag('m')), com::S_OK);
}

std::u16string takeErrorDescription() {
    com::ComPtr<com::IErrorInfo> errorInfo;
    if (com::GetErrorInfo(0, errorInfo.put()) != com::S_OK || !errorInfo)
        return {};
    com::Bstr description;
    EXPECT_EQ(errorInfo->GetDescription(description.put()), com::S_OK);
    return std::u16string(description.view());
}

// Call this straight after the failing call, since later COM calls on the thread may replace the
// error information it takes.
CallFailure failureOf(com::HRESULT code) {
    return CallFailure{code, takeErrorDescription()};
}

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages. A match of
// "bb" at 1 with one group prints as {1, "bb", ["bb" ]}.
void PrintTo(const FoundMatch& match, std::ostream* out) {
    *out << "{" << match.index << ", \"" << com::toNarrow(match.value) << "\", [";
    for (const auto& group : match.groups)
        *out << (group ? "\"" + com::toNarrow(*group) + "\"" : std::string("(empty)")) << " ";
    *out << "]}";
}

namespace {

FoundMatch readMatch(IMatch2& match) {
    FoundMatch found;
    com::Bstr value;
    EXPECT_EQ(match.get_Value(value.put()), com::S_OK);
    found.value = value.view();
    EXPECT_EQ(match.get_FirstIndex(&found.index), com::S_OK);
    // Starting at -1 makes the size comparison below fail too if the call writes nothing, as the
    // cast turns -1 into a huge value.
    std::int32_t length = -1;
    EXPECT_EQ(match.get_Length(&length), com::S_OK);
    EXPECT_EQ(static_cast<std::size_t>(length), found.value.size());

    com::ComPtr<com::IDispatch> dispatch;
    com::ComPtr<ISubMatches> subMatches;
    EXPECT_EQ(match.get_SubMatches(dispatch.put()), com::S_OK);
    EXPECT_EQ(dispatch.as(subMatches), com::S_OK);
    std::int32_t count = -1;
    EXPECT_EQ(subMatches->get_Count(&count), com::S_OK);
    for (std::int32_t i = 0; i < count; ++i) {
        com::VARIANT item;
        com::VariantInit(&item);
        EXPECT_EQ(subMatches->get_Item(i, &item), com::S_OK);
        // A null BSTR is a valid empty string, so a group that matched nothing but took part
        // becomes an empty value, distinct from nullopt. SysStringLen gives 0 for null and
        // otherwise keeps embedded zero units.
        if (item.vt == com::VT_BSTR)
            found.groups.emplace_back(std::u16string(item.bstrVal == nullptr ? u"" : item.bstrVal,
                                                     com::SysStringLen(item.bstrVal)));
        else {
            EXPECT_EQ(item.vt, com::VT_EMPTY);
            found.groups.emplace_back(std::nullopt);
        }
        // Frees the group's BSTR, whose text has been copied into found.groups by now.
        EXPECT_EQ(com::VariantClear(&item), com::S_OK);
    }
    return found;
}

}  // namespace

std::variant<std::vector<FoundMatch>, CallFailure> ComponentTest::execute(
    IRegExp2& regExp, std::u16string_view source) {
    com::Bstr text(source);
    com::ComPtr<com::IDispatch> dispatch;
    const com::HRESULT executed = regExp.Execute(text.get(), dispatch.put());
    if (com::failed(executed)) {
        EXPECT_FALSE(dispatch) << "a failing Execute handed out a collection";
        return failureOf(executed);
    }
    com::ComPtr<IMatchCollection2> matches;
    EXPECT_EQ(dispatch.as(matches), com::S_OK);
    std::int32_t count = -1;
    EXPECT_EQ(matches->get_Count(&count), com::S_OK);
    std::vector<FoundMatch> found;
    for (std::int32_t i = 0; i < count; ++i) {
        com::ComPtr<com::IDispatch> item;
        com::ComPtr<IMatch2> match;
        EXPECT_EQ(matches->get_Item(i, item.put()), com::S_OK);
        EXPECT_EQ(item.as(match), com::S_OK);
        // A null match is skipped after its failure is recorded, so the result can be shorter than
        // count.
        if (match)
            found.push_back(readMatch(*match));
    }
    return found;
}

std::variant<std::u16string, CallFailure> ComponentTest::replace(IRegExp2& regExp,
                                                                 std::u16string_view source,
                                                                 std::u16string_view replacement) {
    com::Bstr text(source);
    com::Variant value(replacement);
    com::Bstr result;
    const com::HRESULT replaced = regExp.Replace(text.get(), value.get(), result.put());
    if (com::failed(replaced))
        return failureOf(replaced);
    return std::u16string(result.view());
}

}  // namespace regexp::testing
