// The per-thread reuse of short BSTR blocks: a reused block must look exactly like a fresh
// one, and the blocks a thread keeps must be freed when it ends (LeakSanitizer reports them
// otherwise in the sanitizer build).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "com/Bstr.h"
#include "com/Text.h"

namespace {

std::u16string withEmbeddedNuls(std::uint32_t length) {
    std::u16string text;
    for (std::uint32_t index = 0; index < length; ++index)
        text.push_back(index % 2 == 0 ? u'\0' : static_cast<char16_t>(u'a' + index % 26));
    return text;
}

TEST(BstrReuse, ReusedBlocksCarryTheirNewLengthContentAndTerminator) {
    struct Case {
        std::uint32_t freedLength;
        std::uint32_t newLength;
    };
    // Class edges, a shorter string in a block left by a longer one, and an uncached size.
    const Case cases[] = {{7, 0},   {7, 7},   {8, 8},   {15, 9},  {16, 16},  {31, 17},
                          {32, 32}, {63, 33}, {63, 63}, {64, 64}, {100, 100}};
    for (const Case& item : cases) {
        SCOPED_TRACE(testing::Message() << item.freedLength << " then " << item.newLength);
        const std::u16string filler(item.freedLength, u'x');
        com::SysFreeString(com::SysAllocStringLen(filler.data(), item.freedLength));

        com::Bstr zeroed;
        zeroed.attach(com::SysAllocStringLen(nullptr, item.newLength));
        ASSERT_NE(zeroed.get(), nullptr);
        EXPECT_EQ(zeroed.view(), std::u16string(item.newLength, u'\0'));
        EXPECT_EQ(zeroed.get()[item.newLength], u'\0');
        zeroed.attach(nullptr);

        const std::u16string expected = withEmbeddedNuls(item.newLength);
        const com::Bstr copied(expected);
        EXPECT_EQ(copied.length(), item.newLength);
        EXPECT_EQ(copied.view(), expected);
        EXPECT_EQ(copied.get()[item.newLength], u'\0');
    }
}

TEST(BstrReuse, AFreedShortBlockIsHandedOutAgainOnItsThread) {
    com::BSTR first = com::allocateBstr(u"abc");
    com::SysFreeString(first);
    const com::Bstr second(u"defgh");  // the same class: up to 7 units
    EXPECT_EQ(second.get(), first);
    EXPECT_EQ(second.view(), u"defgh");
}

TEST(BstrReuse, AShrunkBlockServesItsNewClass) {
    // Sixteen bytes of UTF-8 give a block for sixteen units, shrunk to eight.
    com::BSTR shrunk = com::toBstr("\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9").detach();
    ASSERT_EQ(com::SysStringLen(shrunk), 8u);
    com::SysFreeString(shrunk);
    const std::u16string longest(15, u'y');  // fills the whole class the block now belongs to
    const com::Bstr reused(longest);
    EXPECT_EQ(reused.view(), longest);
}

// Frees its string from a thread_local destructor that runs after the cache has closed.
struct FreedAtThreadEnd {
    com::BSTR text = nullptr;
    ~FreedAtThreadEnd() { com::SysFreeString(text); }
};

TEST(BstrReuse, AnEndingThreadFreesWhatItKept) {
    com::BSTR madeHere = com::allocateBstr(u"made on the first thread");
    std::thread worker([madeHere] {
        thread_local FreedAtThreadEnd late;  // made before the cache opens, so destroyed after
        late.text = com::allocateBstr(u"freed late");
        std::vector<com::BSTR> texts;
        for (std::uint32_t length = 0; length < 80; ++length) {
            for (int copy = 0; copy < 20; ++copy)  // more than a class keeps
                texts.push_back(com::SysAllocStringLen(nullptr, length));
        }
        for (com::BSTR text : texts)
            com::SysFreeString(text);
        com::SysFreeString(madeHere);  // kept by this thread, not the one that made it
    });
    worker.join();
    const com::Bstr afterwards(u"still works");
    EXPECT_EQ(afterwards.view(), u"still works");
}

#if defined(__SANITIZE_ADDRESS__)
TEST(BstrReuseDeathTest, UseOfAKeptBlockIsStillReported) {
    EXPECT_DEATH(
        {
            com::BSTR text = com::allocateBstr(u"short");
            com::SysFreeString(text);
            [[maybe_unused]] volatile char16_t unit = text[0];
        },
        "use-after-poison");
}
#endif

}  // namespace
