// BSTR blocks: one made after another of another length must carry exactly its own length,
// content and terminator, also when copied with a read-ahead past its text; short ones held
// together keep their own blocks; a BSTR shrunk after filling reads its new length; and a BSTR
// may be freed on another thread than the one that made it, also from a thread-end destructor.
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

TEST(BstrBlock, ABlockMadeAfterAnotherCarriesItsOwnLengthContentAndTerminator) {
    struct Case {
        std::uint32_t freedLength;
        std::uint32_t newLength;
    };
    // Short and longer strings, each after a longer or equal one was freed; and the longest
    // string whose block is reused after the shortest one's, and around that length.
    const Case cases[] = {{7, 0},     {7, 7},   {8, 8},   {15, 9},  {16, 16},
                          {31, 17},   {32, 32}, {63, 33}, {63, 63}, {64, 64},
                          {100, 100}, {0, 29},  {29, 29}, {30, 29}, {0, 30}};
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

// A text copied from a buffer with slack after it, of every length around what a short block
// holds, each after a longer string's block was freed: the copy holds exactly the text and its
// terminator, whatever the slack and the reused block held.
TEST(BstrBlock, ATextCopiedWithReadAheadCarriesOnlyItself) {
    std::u16string buffer(40, u'\0');
    for (std::size_t index = 0; index < buffer.size(); ++index)
        buffer[index] = static_cast<char16_t>(u'a' + index % 26);
    buffer.append(com::bstrReadAheadUnits, u'#');  // the slack, which must not show
    for (std::uint32_t length = 0; length <= 40; ++length) {
        SCOPED_TRACE(testing::Message() << "length " << length);
        const std::u16string filler(29, u'x');
        com::SysFreeString(com::SysAllocStringLen(filler.data(), 29));
        const std::u16string_view text(buffer.data() + 40 - length, length);
        com::Bstr copied;
        copied.attach(com::allocateBstrFromPadded(text));
        ASSERT_NE(copied.get(), nullptr);
        EXPECT_EQ(copied.view(), text);
        EXPECT_EQ(copied.get()[length], u'\0');
    }
}

// Short strings reuse the blocks freed before them: strings held at the same time must each
// keep their own block.
TEST(BstrBlock, ShortStringsHeldTogetherKeepTheirOwnContent) {
    std::vector<com::BSTR> freed;
    for (std::uint32_t length = 0; length < 40; ++length)
        freed.push_back(com::SysAllocStringLen(nullptr, length % 30));
    for (com::BSTR text : freed)
        com::SysFreeString(text);
    std::vector<com::Bstr> held;
    std::vector<std::u16string> expected;
    for (int index = 0; index < 40; ++index) {
        expected.push_back(com::toWide("value " + std::to_string(index)));
        held.emplace_back(expected.back());
    }
    for (std::size_t index = 0; index < held.size(); ++index)
        EXPECT_EQ(held[index].view(), expected[index]) << "string " << index;
}

TEST(BstrBlock, AShrunkBstrReadsItsNewLength) {
    // Sixteen bytes of UTF-8 give a block for sixteen units, shrunk to eight.
    com::BSTR shrunk = com::toBstr("\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9").detach();
    ASSERT_EQ(com::SysStringLen(shrunk), 8u);
    com::SysFreeString(shrunk);
    const std::u16string longest(15, u'y');
    const com::Bstr reused(longest);
    EXPECT_EQ(reused.view(), longest);
}

// Frees its string from a thread_local destructor, late in the thread's end.
struct FreedAtThreadEnd {
    com::BSTR text = nullptr;
    ~FreedAtThreadEnd() { com::SysFreeString(text); }
};

TEST(BstrBlock, AThreadFreesStringsMadeElsewhereAndAtItsEnd) {
    com::BSTR madeHere = com::allocateBstr(u"made on the first thread");
    std::thread worker([madeHere] {
        thread_local FreedAtThreadEnd late;
        late.text = com::allocateBstr(u"freed late");
        std::vector<com::BSTR> texts;
        for (std::uint32_t length = 0; length < 80; ++length) {
            for (int copy = 0; copy < 20; ++copy)
                texts.push_back(com::SysAllocStringLen(nullptr, length));
        }
        for (com::BSTR text : texts)
            com::SysFreeString(text);
        com::SysFreeString(madeHere);  // made by the other thread
    });
    worker.join();
    const com::Bstr afterwards(u"still works");
    EXPECT_EQ(afterwards.view(), u"still works");
}

}  // namespace
