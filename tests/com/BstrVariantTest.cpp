/*
 * Exercises the BSTR functions and the Bstr and Variant owners, with the stress on who frees what.
 * Strings with embedded NULs show that lengths come from the string itself and not from a search
 * for a terminator. Counter objects make ownership visible, through a flag set on destruction and
 * through their reference count.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "TestObjects.h"
#include "com/Bstr.h"
#include "com/Variant.h"

namespace {

using namespace std::string_view_literals;

TEST(Bstr, HoldsEmbeddedNulsAndTreatsNullAsEmpty) {
    // The sv literal keeps both NULs, giving four units. A plain pointer would end at the first
    // one.
    const std::u16string_view withNuls = u"a\0b\0"sv;
    com::BSTR text = com::allocateBstr(withNuls);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(com::SysStringLen(text), 4u);
    EXPECT_EQ(text[4], u'\0');  // terminated as well
    com::Bstr owner;
    // The owner takes over the string, so the test must not free it as well.
    owner.attach(text);
    EXPECT_EQ(owner.view(), withNuls);

    EXPECT_EQ(com::SysStringLen(nullptr), 0u);
    EXPECT_EQ(com::Bstr().view(), u"");
    EXPECT_EQ(com::SysAllocString(nullptr), nullptr);
    com::SysFreeString(nullptr);

    com::Bstr zeroed;
    zeroed.attach(com::SysAllocStringLen(nullptr, 3));
    EXPECT_EQ(zeroed.view(), u"\0\0\0"sv);
    com::Bstr fromTerminated;
    // Takes a terminated string, so copying stops at the NUL and "here" is lost.
    fromTerminated.attach(com::SysAllocString(u"stop\0here"));
    EXPECT_EQ(fromTerminated.view(), u"stop");
}

TEST(Bstr, PutFreesAndDetachHandsOver) {
    com::Bstr text(u"first");
    // Frees "first" and exposes the emptied slot. What is written there belongs to text, as with
    // an output parameter of a COM call.
    com::BSTR* slot = text.put();
    EXPECT_EQ(*slot, nullptr);
    *slot = com::allocateBstr(u"second");
    EXPECT_EQ(text.view(), u"second");
    com::Bstr other = std::move(text);
    EXPECT_EQ(text.view(), u"");
    // After detach() the string has no owner and must be freed by hand.
    com::BSTR given = other.detach();
    EXPECT_EQ(other.get(), nullptr);
    com::SysFreeString(given);
}

TEST(Variant, ClearFreesWhatItHolds) {
    bool destroyed = false;
    com::VARIANT value;
    com::VariantInit(&value);
    EXPECT_EQ(value.vt, com::VT_EMPTY);
    value.vt = com::VT_DISPATCH;
    // The variant receives the object's one reference, so clearing it must destroy the object and
    // set the flag.
    value.pdispVal = com::makeObject<comtest::Counter>(&destroyed).detach();
    EXPECT_EQ(com::VariantClear(&value), com::S_OK);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(value.vt, com::VT_EMPTY);

    value.vt = com::VT_BSTR;
    value.bstrVal = com::allocateBstr(u"text");
    EXPECT_EQ(com::VariantClear(&value), com::S_OK);  // leak checks under the sanitizer
    EXPECT_EQ(com::VariantClear(nullptr), com::E_INVALIDARG);
    value.vt = 0x7777;
    EXPECT_EQ(com::VariantClear(&value), com::E_INVALIDARG);
}

TEST(Variant, CopyIsDeep) {
    const com::Variant text(u"x\0y"sv);
    com::Variant copy;
    ASSERT_EQ(com::VariantCopy(copy.put(), &text.get()), com::S_OK);
    EXPECT_EQ(copy.type(), com::VT_BSTR);
    EXPECT_EQ(copy.bstrView(), u"x\0y"sv);
    // Two separate strings are needed because each variant frees its own.
    EXPECT_NE(copy.get().bstrVal, text.get().bstrVal);

    com::ComPtr<comtest::Counter> object = com::makeObject<comtest::Counter>();
    com::VARIANT dispatch;
    com::VariantInit(&dispatch);
    dispatch.vt = com::VT_DISPATCH;
    // Borrows the pointer without AddRef, and dispatch is never cleared. The count is thus 1
    // before the copy, 2 while held lives and 1 again after its scope.
    dispatch.pdispVal = object.get();
    {
        com::Variant held;
        ASSERT_EQ(com::VariantCopy(held.put(), &dispatch), com::S_OK);
        EXPECT_EQ(comtest::referencesOf(object.get()), 2u);
    }
    EXPECT_EQ(comtest::referencesOf(object.get()), 1u);

    com::Variant empty;
    EXPECT_EQ(empty.type(), com::VT_EMPTY);
    EXPECT_EQ(empty.bstrView(), u"");
    com::Variant moved = std::move(copy);
    // A moved-from variant must be empty, or both would free the same string.
    EXPECT_EQ(copy.type(), com::VT_EMPTY);
    EXPECT_EQ(moved.bstrView(), u"x\0y"sv);
}

}  // namespace
