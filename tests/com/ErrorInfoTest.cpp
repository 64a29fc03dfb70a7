/*
 * Tests the per-thread slot that carries an error description from a failing call to its caller.
 * reportError fills it, GetErrorInfo empties it by handing its reference over, and SetErrorInfo
 * replaces or clears what it holds. Reference counts show who owns the error object at each step.
 */
#include <gtest/gtest.h>

#include <thread>

#include "TestObjects.h"
#include "com/ErrorInfo.h"
#include "com/Runtime.h"

namespace {

std::u16string descriptionOf(com::IErrorInfo* errorInfo) {
    com::Bstr description;
    EXPECT_EQ(errorInfo->GetDescription(description.put()), com::S_OK);
    return std::u16string(description.view());
}

TEST(ErrorInfo, TheSlotIsTakenOnceAndIsPerThread) {
    const std::size_t liveBefore = com::liveObjectCount();
    // The code passed in comes back, so a caller can report and return in one expression.
    EXPECT_EQ(com::reportError(com::E_INVALIDARG, u"Bad pattern", comtest::ICounter::iid),
              com::E_INVALIDARG);
    // The new thread finds its own slot empty while this thread's slot still holds the report,
    // which is read below.
    std::thread([] {
        com::ComPtr<com::IErrorInfo> none;
        EXPECT_EQ(com::GetErrorInfo(0, none.put()), com::S_FALSE);
    }).join();

    com::ComPtr<com::IErrorInfo> errorInfo;
    ASSERT_EQ(com::GetErrorInfo(0, errorInfo.put()), com::S_OK);
    EXPECT_EQ(descriptionOf(errorInfo.get()), u"Bad pattern");
    com::GUID interfaceId{};
    EXPECT_EQ(errorInfo->GetGUID(&interfaceId), com::S_OK);
    EXPECT_EQ(interfaceId, comtest::ICounter::iid);
    EXPECT_EQ(comtest::referencesOf(errorInfo.get()), 1u);  // the slot gave its reference away

    com::ComPtr<com::IErrorInfo> again;
    EXPECT_EQ(com::GetErrorInfo(0, again.put()), com::S_FALSE);
    EXPECT_FALSE(again);

    // SetErrorInfo keeps a reference of its own; null empties the slot.
    ASSERT_EQ(com::SetErrorInfo(0, errorInfo.get()), com::S_OK);
    // One reference is errorInfo's and the other is the slot's.
    EXPECT_EQ(comtest::referencesOf(errorInfo.get()), 2u);
    ASSERT_EQ(com::SetErrorInfo(0, nullptr), com::S_OK);
    EXPECT_EQ(comtest::referencesOf(errorInfo.get()), 1u);
    EXPECT_EQ(com::SetErrorInfo(1, nullptr), com::E_INVALIDARG);
    errorInfo = nullptr;
    EXPECT_EQ(com::liveObjectCount(), liveBefore);
}

TEST(ErrorInfo, LastUninitialiseDropsTheSlot) {
    std::thread([] {
        ASSERT_EQ(com::CoInitialize(nullptr), com::S_OK);
        (void)com::reportError(com::E_FAIL, u"left behind");
        // This balances the thread's only CoInitialize, so it counts as the last one and the
        // stored error goes with it.
        com::CoUninitialize();
        com::ComPtr<com::IErrorInfo> none;
        EXPECT_EQ(com::GetErrorInfo(0, none.put()), com::S_FALSE);
    }).join();
}

}  // namespace
