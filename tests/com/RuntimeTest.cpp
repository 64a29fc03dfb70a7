/*
 * Tests per-thread initialisation and the table that leads from a class id to a factory function.
 * CoCreateInstance looks up the factory and passes on its answer; createCounter serves as a
 * working factory and a lambda as a failing one. The ClassTable fixture initialises the thread
 * before each test and removes testClass afterwards, so no entry reaches the next test.
 */
#include <gtest/gtest.h>

#include <thread>

#include "TestObjects.h"
#include "com/Runtime.h"

namespace {

using namespace comtest;

constexpr com::CLSID testClass = com::guid("0D5B8C10-0000-4000-8000-0000000000C1");

// Runs `body` on a thread of its own, which starts uninitialised.
template <class Body>
void onNewThread(Body body) {
    std::thread thread(body);
    // Joining here means the body's checks are finished, and locals it refers to are still alive,
    // when the call returns.
    thread.join();
}

com::HRESULT createCounter(const com::IID& interfaceId, void** object) {
    com::ComPtr<Counter> counter;
    if (const com::HRESULT made = com::createObject(counter); com::failed(made))
        return made;
    // The local pointer gives up its reference on return, so the caller is left with only the one
    // QueryInterface added. If the interface is missing, the new object dies here.
    return counter->QueryInterface(interfaceId, object);
}

class ClassTable : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(com::succeeded(com::CoInitialize(nullptr))); }
    // The result of the removal is dropped because a test may have left no entry, which answers
    // S_FALSE.
    void TearDown() override {
        (void)com::unregisterClass(testClass);
        com::CoUninitialize();
    }
};

TEST(Runtime, InitialisesPerThreadAndCounts) {
    onNewThread([] {
        com::ComPtr<com::IUnknown> object;
        EXPECT_FALSE(com::isInitialized());
        // testClass is not registered either, so this answer shows that initialisation is checked
        // before the class is looked up.
        EXPECT_EQ(com::CoCreateInstance(testClass, nullptr, com::CLSCTX_INPROC_SERVER,
                                        com::IUnknown::iid, object.putVoid()),
                  com::CO_E_NOTINITIALIZED);
        EXPECT_EQ(com::CoInitialize(nullptr), com::S_OK);
        // A repeated call answers S_FALSE but still counts, so it takes two CoUninitialize calls
        // to end the initialisation.
        EXPECT_EQ(com::CoInitialize(nullptr), com::S_FALSE);
        onNewThread([] { EXPECT_FALSE(com::isInitialized()); });
        com::CoUninitialize();
        EXPECT_TRUE(com::isInitialized());
        com::CoUninitialize();
        EXPECT_FALSE(com::isInitialized());
        com::CoUninitialize();  // one too many does nothing
        // S_OK rather than S_FALSE shows that the surplus call left the count at 0 and not below
        // it.
        EXPECT_EQ(com::CoInitialize(nullptr), com::S_OK);
        com::CoUninitialize();
    });
}

TEST_F(ClassTable, CreatesRegisteredClassesAndReplacesEntries) {
    const std::size_t liveBefore = com::liveObjectCount();
    com::ComPtr<com::IUnknown> object;
    EXPECT_EQ(com::CoCreateInstance(testClass, nullptr, com::CLSCTX_INPROC_SERVER,
                                    com::IUnknown::iid, object.putVoid()),
              com::REGDB_E_CLASSNOTREG);

    ASSERT_EQ(com::registerClass(testClass, createCounter), com::S_OK);
    // The context is a set of flags, and it is enough that the in-process one is among them.
    ASSERT_EQ(com::CoCreateInstance(testClass, nullptr,
                                    com::CLSCTX_INPROC_SERVER | com::CLSCTX_LOCAL_SERVER,
                                    com::IUnknown::iid, object.putVoid()),
              com::S_OK);
    // Only object holds the instance; the factory's own reference is already gone.
    EXPECT_EQ(referencesOf(object.get()), 1u);
    com::ComPtr<ICounter> counter;
    EXPECT_EQ(object.as(counter), com::S_OK);
    object = nullptr;
    counter = nullptr;
    EXPECT_EQ(com::liveObjectCount(), liveBefore);

    // A factory's failure reaches the caller; a second registration replaces the first.
    ASSERT_EQ(com::registerClass(testClass, [](const com::IID&, void**) { return com::E_FAIL; }),
              com::S_OK);
    EXPECT_EQ(com::CoCreateInstance(testClass, nullptr, com::CLSCTX_INPROC_SERVER,
                                    com::IUnknown::iid, object.putVoid()),
              com::E_FAIL);
    EXPECT_FALSE(object);

    EXPECT_EQ(com::unregisterClass(testClass), com::S_OK);
    EXPECT_EQ(com::unregisterClass(testClass), com::S_FALSE);
    EXPECT_EQ(com::registerClass(testClass, nullptr), com::E_INVALIDARG);
}

TEST_F(ClassTable, RefusesWhatNoClassHereOffers) {
    ASSERT_EQ(com::registerClass(testClass, createCounter), com::S_OK);
    com::ComPtr<com::IUnknown> object;
    com::ComPtr<Counter> outer = com::makeObject<Counter>();
    com::ComPtr<com::IUnknown> outerUnknown;
    ASSERT_EQ(outer.as(outerUnknown), com::S_OK);
    // A non-null outer object asks for aggregation, which is refused even though the class is
    // registered.
    EXPECT_EQ(com::CoCreateInstance(testClass, outerUnknown.get(), com::CLSCTX_INPROC_SERVER,
                                    com::IUnknown::iid, object.putVoid()),
              com::CLASS_E_NOAGGREGATION);
    // Without the in-process flag the class counts as not registered, although testClass is in the
    // table.
    EXPECT_EQ(com::CoCreateInstance(testClass, nullptr, com::CLSCTX_LOCAL_SERVER,
                                    com::IUnknown::iid, object.putVoid()),
              com::REGDB_E_CLASSNOTREG);
    // Here the factory does run and makes a Counter, and the failure comes from its
    // QueryInterface.
    EXPECT_EQ(com::CoCreateInstance(testClass, nullptr, com::CLSCTX_INPROC_SERVER, IAbsent::iid,
                                    object.putVoid()),
              com::E_NOINTERFACE);
    EXPECT_EQ(com::CoCreateInstance(testClass, nullptr, com::CLSCTX_INPROC_SERVER,
                                    com::IUnknown::iid, nullptr),
              com::E_POINTER);
}

}  // namespace
