/*
 * Checks which smart-pointer operations change an object's reference count and which only hand a
 * reference on. After each step referencesOf reads the count through a raw pointer, which stays
 * usable because owner keeps a reference throughout. The second test checks that a failed
 * conversion and leaving a scope leave no object alive.
 */
#include <gtest/gtest.h>

#include <utility>

#include "TestObjects.h"
#include "com/ComPtr.h"

namespace {

using namespace comtest;

TEST(ComPtr, NamesEveryTransferOfAReference) {
    com::ComPtr<ICounter> owner = com::makeObject<Counter>();
    ICounter* raw = owner.get();
    EXPECT_EQ(referencesOf(raw), 1u);

    com::ComPtr<ICounter> copy = owner;  // copy adds one
    EXPECT_EQ(referencesOf(raw), 2u);
    com::ComPtr<ICounter> moved = std::move(copy);  // a move adds none
    EXPECT_FALSE(copy);
    EXPECT_EQ(referencesOf(raw), 2u);

    ICounter* given = moved.detach();  // detach gives it away
    EXPECT_FALSE(moved);
    EXPECT_EQ(referencesOf(raw), 2u);
    com::ComPtr<ICounter> adopted;
    adopted.attach(given);  // attach takes it without adding
    EXPECT_EQ(referencesOf(raw), 2u);

    com::ComPtr<ICounter> shared;
    shared.copyFrom(raw);  // copyFrom adds one
    EXPECT_EQ(referencesOf(raw), 3u);
    (void)shared.put();  // put releases what was held
    EXPECT_EQ(referencesOf(raw), 2u);
    adopted = nullptr;
    EXPECT_EQ(referencesOf(raw), 1u);
    owner = owner;  // self-assignment keeps the one reference
    EXPECT_EQ(referencesOf(raw), 1u);
}

TEST(ComPtr, ReleasesOnEveryPathAndConvertsToABase) {
    const std::size_t liveBefore = com::liveObjectCount();
    {
        com::ComPtr<Counter> concrete = com::makeObject<Counter>();
        // Both pointers refer to one object, so the converted copy brings its count to 2.
        com::ComPtr<ICounter> base = concrete;
        EXPECT_EQ(referencesOf(base.get()), 2u);
        com::ComPtr<com::IUnknown> empty;
        com::ComPtr<ICounter> target = base;
        // Asking through an empty pointer answers E_POINTER and also clears target, which held
        // base's object until now.
        EXPECT_EQ(empty.as(target), com::E_POINTER);
        EXPECT_FALSE(target);
    }
    EXPECT_EQ(com::liveObjectCount(), liveBefore);
}

}  // namespace
