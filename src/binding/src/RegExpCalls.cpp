// The checked calls: one method each, its code tested at once.
#include "RegExpCalls.h"

namespace VBScript_RegExp_55_TLB {
namespace {

// Turns raw interface calls into functions that return owning values. Each passes the call's code
// to check, with the object and interface id that errorMessage needs to look for a description.
// Results chain: execute gives a collection, item gives a match, and subMatches gives its list of
// groups.
VARIANT_BOOL variantBool(bool on) {
    // VARIANT_TRUE is -1, so a plain conversion from bool, giving 1, would not equal it.
    return on ? com::VARIANT_TRUE : com::VARIANT_FALSE;
}

}  // namespace

void setPattern(IRegExp2& regExp, std::u16string_view pattern) {
    // Owns the copy for the whole call, since get() only lends the pointer.
    const com::Bstr text(pattern);
    check(regExp.put_Pattern(text.get()), &regExp, IRegExp2::iid);
}

void setIgnoreCase(IRegExp2& regExp, bool on) {
    check(regExp.put_IgnoreCase(variantBool(on)), &regExp, IRegExp2::iid);
}

void setGlobal(IRegExp2& regExp, bool on) {
    check(regExp.put_Global(variantBool(on)), &regExp, IRegExp2::iid);
}

void setMultiline(IRegExp2& regExp, bool on) {
    check(regExp.put_Multiline(variantBool(on)), &regExp, IRegExp2::iid);
}

com::ComPtr<IMatchCollection2> execute(IRegExp2& regExp, const com::Bstr& source) {
    com::ComPtr<IDispatch> matches;
    check(regExp.Execute(source.get(), matches.put()), &regExp, IRegExp2::iid);
    // Execute hands back a plain IDispatch, so the typed interface has to be asked for.
    return queryInterface<IMatchCollection2>(matches);
}

com::ComPtr<IMatchCollection2> execute(IRegExp2& regExp, std::u16string_view source) {
    // The explicit Bstr selects the other overload; passing the view itself would recurse. The
    // temporary lives until that call returns.
    return execute(regExp, com::Bstr(source));
}

com::Bstr replace(IRegExp2& regExp, const com::Bstr& source, const com::Variant& replacement) {
    com::Bstr result;
    // put() exposes the slot of result, which then owns and frees the string written there.
    check(regExp.Replace(source.get(), replacement.get(), result.put()), &regExp, IRegExp2::iid);
    return result;
}

com::Bstr replace(IRegExp2& regExp, std::u16string_view source, const com::Variant& replacement) {
    return replace(regExp, com::Bstr(source), replacement);
}

std::int32_t count(IMatchCollection2& matches) {
    std::int32_t result = 0;
    check(matches.get_Count(&result), &matches, IMatchCollection2::iid);
    return result;
}

// The index goes to the collection unchecked; a refusal comes back as its code.
com::ComPtr<IMatch2> item(IMatchCollection2& matches, std::int32_t index) {
    com::ComPtr<IDispatch> match;
    check(matches.get_Item(index, match.put()), &matches, IMatchCollection2::iid);
    return queryInterface<IMatch2>(match);
}

com::Bstr value(IMatch2& match) {
    com::Bstr result;
    check(match.get_Value(result.put()), &match, IMatch2::iid);
    return result;
}

// Counted from 0 in UTF-16 units: with length, 4 and 3 cover units 4 to 6.
std::int32_t firstIndex(IMatch2& match) {
    std::int32_t result = 0;
    check(match.get_FirstIndex(&result), &match, IMatch2::iid);
    return result;
}

std::int32_t length(IMatch2& match) {
    std::int32_t result = 0;
    check(match.get_Length(&result), &match, IMatch2::iid);
    return result;
}

com::ComPtr<ISubMatches> subMatches(IMatch2& match) {
    com::ComPtr<IDispatch> list;
    check(match.get_SubMatches(list.put()), &match, IMatch2::iid);
    return queryInterface<ISubMatches>(list);
}

std::int32_t count(ISubMatches& subMatches) {
    std::int32_t result = 0;
    check(subMatches.get_Count(&result), &subMatches, ISubMatches::iid);
    return result;
}

com::Variant item(ISubMatches& subMatches, std::int32_t index) {
    com::Variant result;
    check(subMatches.get_Item(index, result.put()), &subMatches, ISubMatches::iid);
    return result;
}

}  // namespace VBScript_RegExp_55_TLB
