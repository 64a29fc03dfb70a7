// The fixture base of every test that talks to COM objects: each test runs inside a COM
// apartment of its own on the test's thread and must end with every object it made released.
// Error information that a failing call left behind belongs to the runtime, not to the test,
// and is dropped before the objects are counted. Base is ::testing::Test or a parameterised
// test's base.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

#include "com/ComPtr.h"
#include "com/ErrorInfo.h"
#include "com/Object.h"
#include "com/Runtime.h"

namespace comtest {

template <class Base = ::testing::Test>
class ComApartmentTest : public Base {
  protected:
    void SetUp() override {
        ASSERT_TRUE(com::succeeded(com::CoInitialize(nullptr)));
        enterApartment();
        dropErrorInfo();
        objectsAtStart_ = com::liveObjectCount();
    }
    void TearDown() override {
        dropErrorInfo();
        EXPECT_EQ(com::liveObjectCount(), objectsAtStart_)
            << "an object outlived its last reference";
        leaveApartment();
        com::CoUninitialize();
    }

    // What a fixture sets up inside the apartment before the count starts (a class
    // registration, say), and takes down after the count.
    virtual void enterApartment() {}
    virtual void leaveApartment() {}

    // How many objects were alive when the test began.
    [[nodiscard]] std::size_t objectsAtStart() const { return objectsAtStart_; }

    static void dropErrorInfo() {
        com::ComPtr<com::IErrorInfo> errorInfo;
        static_cast<void>(com::GetErrorInfo(0, errorInfo.put()));
    }

  private:
    std::size_t objectsAtStart_ = 0;
};

}  // namespace comtest
