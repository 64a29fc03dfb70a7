/*
 * Runs CoRegExp::Create and the checked call wrappers against a component registered under
 * CLASS_RegExp, and compares the text of the ComError that each failure raises. Most tests fill a
 * fake::Script, register it for their own scope and then steer later failures by changing that
 * same script. The fixture takes the class out of the registry afterwards, so a test starts
 * without a class left by the one before.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "CoRegExp.h"
#include "ComApartmentTest.h"
#include "ComError.h"
#include "FakeRegExp.h"
#include "RegExpCalls.h"
#include "com/Object.h"
#include "com/Runtime.h"

namespace {

using namespace VBScript_RegExp_55_TLB;

class CoRegExpTest : public comtest::ComApartmentTest<> {
  protected:
    // AClassWithoutTheInterfaceIsNotSupported registers its class without a Registration, so
    // nothing else would remove it. After the other tests the class is already gone, hence the
    // ignored result.
    void leaveApartment() override { (void)com::unregisterClass(CLASS_RegExp); }
};

// Gives "no failure" when the call returns, so a missing exception shows up as a text mismatch.
// Exceptions other than ComError pass through.
std::string messageOf(const auto& call) {
    try {
        call();
    } catch (const ComError& error) {
        return error.what();
    }
    return "no failure";
}

TEST_F(CoRegExpTest, CreatesAndHandsOutTheOnlyReference) {
    auto script = std::make_shared<fake::Script>();
    fake::Registration registration(script);
    com::ComPtr<IRegExp2> regExp = CoRegExp::Create();
    ASSERT_TRUE(regExp);
    EXPECT_EQ(objectsAtStart() + 1, com::liveObjectCount());
    regExp->AddRef();
    // Release answers the remaining count: 1 after the extra AddRef means regExp held the sole
    // reference.
    EXPECT_EQ(regExp->Release(), 1u);
}

TEST_F(CoRegExpTest, CreationFailuresHaveNoDescription) {
    EXPECT_EQ(messageOf([] { (void)CoRegExp::Create(); }), "Class not registered");

    auto script = std::make_shared<fake::Script>();
    script->failAt = "create";  // leaves a description, which must not be used
    fake::Registration registration(script);
    EXPECT_EQ(messageOf([] { (void)CoRegExp::Create(); }), "Unspecified error");

    // A new thread has not entered an apartment, so creation fails there although the class is
    // still registered.
    std::thread([] {
        EXPECT_EQ(messageOf([] { (void)CoRegExp::Create(); }), "CoInitialize has not been called");
    }).join();
}

TEST_F(CoRegExpTest, AClassWithoutTheInterfaceIsNotSupported) {
    class Plain final : public com::Object<com::IDispatch> {};
    ASSERT_EQ(com::registerClass(CLASS_RegExp,
                                 [](const com::IID& interfaceId, void** object) {
                                     // The temporary pointer drops its reference at the end of the
                                     // statement, so the refused Plain object does not outlive the
                                     // call.
                                     return com::makeObject<Plain>()->QueryInterface(interfaceId,
                                                                                     object);
                                 }),
              com::S_OK);
    EXPECT_EQ(messageOf([] { (void)CoRegExp::Create(); }), "Interface not supported");
}

TEST_F(CoRegExpTest, CheckedCallsCarryTheComponentsDescription) {
    auto script = std::make_shared<fake::Script>();
    script->matches = {{u"m0", {{com::VT_BSTR, u"g"}}, 3}};
    fake::Registration registration(script);
    com::ComPtr<IRegExp2> regExp = CoRegExp::Create();
    com::ComPtr<IMatchCollection2> matches = execute(*regExp, u"source");
    ASSERT_EQ(count(*matches), 1);
    com::ComPtr<IMatch2> match = item(*matches, 0);
    EXPECT_EQ(value(*match).view(), u"m0");
    EXPECT_EQ(firstIndex(*match), 3);
    EXPECT_EQ(length(*match), 2);
    com::ComPtr<ISubMatches> groups = subMatches(*match);
    EXPECT_EQ(item(*groups, 0).bstrView(), u"g");
    // The match has one group, so index 1 is out of range. The fake answers the bare code here,
    // and the text comes from that code.
    EXPECT_EQ(messageOf([&] { (void)item(*groups, 1); }), "Invalid index");

    // The objects already handed out share this script, so the change reaches the existing match.
    script->failAt = "Value(0)";
    EXPECT_EQ(messageOf([&] { (void)value(*match); }), "Fake failure at Value(0)");
    script->wrongObjectAt = "Item(0)";
    EXPECT_EQ(messageOf([&] { (void)item(*matches, 0); }), "Interface not supported");
    EXPECT_EQ(messageOf([] { (void)queryInterface<IMatch2>(nullptr); }), "Invalid pointer");
}

}  // namespace
