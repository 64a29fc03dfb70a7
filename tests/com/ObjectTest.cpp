/*
 * Tests the object base class through Counter: reference counting, the per-thread count of live
 * objects, interface lookup, error-info support and late binding. It also covers parsing and
 * comparing GUIDs, and the texts and layout of result codes.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <thread>

#include "TestObjects.h"
#include "com/Object.h"

namespace {

using namespace comtest;

TEST(Object, CountsReferencesExactlyAndDiesWithTheLast) {
    const std::size_t liveBefore = com::liveObjectCount();
    // Counter's destructor writes to this flag, so it has to outlive the object; the inner block
    // ends the object first.
    bool destroyed = false;
    Counter* raw = nullptr;
    {
        com::ComPtr<Counter> counter = com::makeObject<Counter>(&destroyed);
        raw = counter.get();
        EXPECT_EQ(com::liveObjectCount(), liveBefore + 1);
        // AddRef and Release answer the new count. Creation left 1, so the calls give 2, 3, 2, 1,
        // and the last reference goes when counter leaves the block.
        EXPECT_EQ(raw->AddRef(), 2u);
        EXPECT_EQ(raw->AddRef(), 3u);
        EXPECT_EQ(raw->Release(), 2u);
        EXPECT_EQ(raw->Release(), 1u);
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(com::liveObjectCount(), liveBefore);
}

// Objects belong to the thread that made them, and each thread counts its own.
TEST(Object, CountsLiveObjectsPerThread) {
    const std::size_t liveBefore = com::liveObjectCount();
    com::ComPtr<Counter> here = com::makeObject<Counter>();
    std::thread([] {
        // The count starts at 0 here although the other thread has an object alive.
        EXPECT_EQ(com::liveObjectCount(), 0u);
        com::ComPtr<Counter> there = com::makeObject<Counter>();
        EXPECT_EQ(com::liveObjectCount(), 1u);
        there = nullptr;
        EXPECT_EQ(com::liveObjectCount(), 0u);
    }).join();
    EXPECT_EQ(com::liveObjectCount(), liveBefore + 1);
    here = nullptr;
    EXPECT_EQ(com::liveObjectCount(), liveBefore);
}

TEST(Object, QueryInterfaceFollowsTheIdentityAndCountingRules) {
    com::ComPtr<Counter> counter = com::makeObject<Counter>();
    com::ComPtr<ICounter> asCounter;
    ASSERT_EQ(counter.as(asCounter), com::S_OK);
    // counter holds one reference and asCounter the one that the lookup added.
    EXPECT_EQ(referencesOf(counter.get()), 2u);

    // IUnknown is the same pointer whichever interface is asked.
    com::ComPtr<com::IUnknown> viaCounter, viaNamed;
    com::ComPtr<INamed> named;
    ASSERT_EQ(counter.as(named), com::S_OK);
    ASSERT_EQ(asCounter.as(viaCounter), com::S_OK);
    ASSERT_EQ(named.as(viaNamed), com::S_OK);
    // COM clients compare IUnknown pointers to tell whether two interfaces belong to the same
    // object, so these must be equal.
    EXPECT_EQ(viaCounter.get(), viaNamed.get());

    com::ComPtr<com::IDispatch> dispatch;
    ASSERT_EQ(asCounter.as(dispatch), com::S_OK);
    // INamed derives from IDispatch, so the object's IDispatch is the one inside its INamed part,
    // at the same address.
    EXPECT_EQ(static_cast<void*>(dispatch.get()), static_cast<void*>(named.get()));
    EXPECT_EQ(named->number(), 42);

    // A missing interface answers E_NOINTERFACE, nulls the out parameter and adds nothing.
    const std::uint32_t before = referencesOf(counter.get());
    // The non-null start value is never dereferenced; it shows that the failed call really writes
    // null.
    void* absent = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(counter->QueryInterface(IAbsent::iid, &absent), com::E_NOINTERFACE);
    EXPECT_EQ(absent, nullptr);
    EXPECT_EQ(referencesOf(counter.get()), before);
    EXPECT_EQ(counter->QueryInterface(ICounter::iid, nullptr), com::E_POINTER);
}

TEST(Object, AnswersErrorInfoSupportAndLateBindingAsDocumented) {
    com::ComPtr<Counter> counter = com::makeObject<Counter>();
    com::ComPtr<com::ISupportErrorInfo> support;
    ASSERT_EQ(counter.as(support), com::S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(ICounter::iid), com::S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(INamed::iid), com::S_OK);
    // S_FALSE covers two situations: IAbsent is not implemented at all, while ISupportErrorInfo is
    // implemented but does not report errors itself.
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IAbsent::iid), com::S_FALSE);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(com::ISupportErrorInfo::iid), com::S_FALSE);

    com::ComPtr<com::IDispatch> dispatch;
    ASSERT_EQ(counter.as(dispatch), com::S_OK);
    // Starting from 7 shows that the call writes 0 even though it answers E_NOTIMPL.
    std::uint32_t count = 7;
    EXPECT_EQ(dispatch->GetTypeInfoCount(&count), com::E_NOTIMPL);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(dispatch->Invoke(0, com::GUID{}, 0, 0, nullptr, nullptr, nullptr, nullptr),
              com::E_NOTIMPL);
}

TEST(Guid, ParsesTheUsualFormAndCompares) {
    constexpr com::GUID parsed = com::guid("3F4DACA4-160D-11D2-A8E9-00104B365C9F");
    // The first three groups are read as whole numbers. The rest are single bytes in text order,
    // so data4 starts with A8, E9 and ends with 9F.
    static_assert(parsed.data1 == 0x3F4DACA4 && parsed.data2 == 0x160D && parsed.data3 == 0x11D2);
    static_assert(parsed.data4[0] == 0xA8 && parsed.data4[1] == 0xE9 && parsed.data4[7] == 0x9F);
    static_assert(parsed == com::guid("{3f4daca4-160d-11d2-a8e9-00104b365c9f}"));
    static_assert(!(parsed == com::guid("3F4DACA4-160D-11D2-A8E9-00104B365C9E")));

    // At run time too, a difference in any one byte makes ids unequal.
    const com::GUID same = parsed;
    EXPECT_TRUE(same == parsed);
    for (std::size_t byte = 0; byte < sizeof(com::GUID); ++byte) {
        com::GUID changed = parsed;
        // Flips the lowest bit of one byte. The loop reaches all the bytes of the id, including
        // those inside the wider fields.
        reinterpret_cast<unsigned char*>(&changed)[byte] ^= 0x01;
        EXPECT_FALSE(changed == parsed) << "byte " << byte;
    }
}

TEST(HResult, HasItsOwnMessageTexts) {
    EXPECT_EQ(com::systemMessageText(com::E_NOINTERFACE), u"Interface not supported");
    EXPECT_EQ(com::systemMessageText(com::REGDB_E_CLASSNOTREG), u"Class not registered");
    EXPECT_TRUE(com::systemMessageText(static_cast<com::HRESULT>(0x8004FFFFu)).empty());
    // The failure bit, facility 4 and code 0x0154 combine to 0x80040154.
    static_assert(com::makeHresult(true, com::FACILITY_ITF, 0x0154) == com::REGDB_E_CLASSNOTREG);
    static_assert(com::failed(com::E_FAIL) && com::succeeded(com::S_FALSE));
}

}  // namespace
