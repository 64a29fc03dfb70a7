// The RegExp object and its results as objects: initial state, when the pattern is compiled
// again, lifetimes, indexes, null pointers, the replacement's kinds and error information.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ComponentFixture.h"
#include "com/Bstr.h"
#include "com/ErrorInfo.h"
#include "com/Object.h"
#include "com/Runtime.h"
#include "com/Text.h"
#include "com/Variant.h"
#include "regexp/ErrorCodes.h"

namespace regexp::testing {
namespace {

using VBScript_RegExp_55_TLB::IMatch2;
using VBScript_RegExp_55_TLB::IMatchCollection2;
using VBScript_RegExp_55_TLB::ISubMatches;

// Each test drives the objects through their COM interfaces: it creates a RegExp, configures it,
// runs it and checks what comes back. matchCount goes through the shared execute helper and keeps
// just the number of matches, while collectionOf calls Execute itself and hands out the live
// collection, for tests that hold, release or misuse matches and submatch lists. Results arrive as
// IDispatch and are converted with as before use. Where a call is meant to fail,
// takeErrorDescription is read after it, so the text belongs to that failure.
class ObjectTest : public ComponentTest {
  protected:
    // A failed execution counts as 0 matches but also fails the EXPECT, so a test that wants 0
    // cannot pass because of an error.
    std::size_t matchCount(IRegExp2& regExp, std::u16string_view source) {
        const auto found = execute(regExp, source);
        EXPECT_TRUE(std::holds_alternative<std::vector<FoundMatch>>(found));
        return std::holds_alternative<std::vector<FoundMatch>>(found)
                   ? std::get<std::vector<FoundMatch>>(found).size()
                   : 0;
    }
    // Uses EXPECT because ASSERT returns without a value and does not compile in a function that
    // returns one. Callers therefore check the returned pointer before using it. The source text
    // is a local that is gone when this returns, so the collection has to answer without it.
    com::ComPtr<IMatchCollection2> collectionOf(IRegExp2& regExp, std::u16string_view source) {
        com::Bstr text(source);
        com::ComPtr<com::IDispatch> dispatch;
        com::ComPtr<IMatchCollection2> matches;
        EXPECT_EQ(regExp.Execute(text.get(), dispatch.put()), com::S_OK);
        EXPECT_EQ(dispatch.as(matches), com::S_OK);
        return matches;
    }
};

TEST_F(ObjectTest, NewObjectHasEmptyPatternAndEveryFlagOff) {
    auto regExp = createRegExp();
    ASSERT_TRUE(regExp);
    // Starts with other text, so that a getter that succeeds without writing anything is noticed.
    com::Bstr pattern(u"not yet read");
    ASSERT_EQ(regExp->get_Pattern(pattern.put()), com::S_OK);
    EXPECT_EQ(pattern.view(), u"");
    // 1 is neither VARIANT_FALSE (0) nor VARIANT_TRUE (-1), so the comparisons below hold only if
    // each getter wrote its answer.
    com::VARIANT_BOOL ignoreCase = 1, global = 1, multiline = 1;
    ASSERT_EQ(regExp->get_IgnoreCase(&ignoreCase), com::S_OK);
    ASSERT_EQ(regExp->get_Global(&global), com::S_OK);
    ASSERT_EQ(regExp->get_Multiline(&multiline), com::S_OK);
    EXPECT_EQ(ignoreCase, com::VARIANT_FALSE);
    EXPECT_EQ(global, com::VARIANT_FALSE);
    EXPECT_EQ(multiline, com::VARIANT_FALSE);
    // The empty pattern without global: one empty match at the start.
    const auto found = execute(*regExp, u"ab");
    ASSERT_TRUE(std::holds_alternative<std::vector<FoundMatch>>(found));
    EXPECT_EQ(std::get<std::vector<FoundMatch>>(found), (std::vector<FoundMatch>{{0, u"", {}}}));
}

TEST_F(ObjectTest, PropertiesReadBackWhatWasSet) {
    auto regExp = createRegExp();
    ASSERT_TRUE(regExp);
    // The length 3 is given explicitly because a view made from the bare literal would end at the
    // zero unit and hold only "a".
    configure(*regExp, std::u16string_view(u"a\0b", 3), "gim");
    com::Bstr pattern;
    ASSERT_EQ(regExp->get_Pattern(pattern.put()), com::S_OK);
    EXPECT_EQ(pattern.view(), std::u16string_view(u"a\0b", 3));
    com::VARIANT_BOOL flag = 0;
    ASSERT_EQ(regExp->put_IgnoreCase(1), com::S_OK);  // any non-zero value is true
    ASSERT_EQ(regExp->get_IgnoreCase(&flag), com::S_OK);
    // The 1 that was put reads back as -1: the flag is normalised, not returned as it was given.
    EXPECT_EQ(flag, com::VARIANT_TRUE);
}

TEST_F(ObjectTest, ChangingPatternOrFlagTakesEffectAtTheNextCall) {
    auto regExp = createRegExp();
    ASSERT_TRUE(regExp);
    // The same object serves every call below. Settings change between the calls, so a compiled
    // pattern kept from the previous settings would give the previous count.
    configure(*regExp, u"^b", "");
    EXPECT_EQ(matchCount(*regExp, u"a\r\nb\nB"), 0u);
    ASSERT_EQ(regExp->put_Multiline(com::VARIANT_TRUE), com::S_OK);
    // Multiline lets ^ match after the line feed at index 2, which finds the b at 3. The B at 5
    // has to wait for ignoreCase, and for global to be counted as well.
    EXPECT_EQ(matchCount(*regExp, u"a\r\nb\nB"), 1u);
    ASSERT_EQ(regExp->put_Global(com::VARIANT_TRUE), com::S_OK);
    ASSERT_EQ(regExp->put_IgnoreCase(com::VARIANT_TRUE), com::S_OK);
    EXPECT_EQ(matchCount(*regExp, u"a\r\nb\nB"), 2u);
    ASSERT_EQ(regExp->put_Multiline(com::VARIANT_FALSE), com::S_OK);
    EXPECT_EQ(matchCount(*regExp, u"a\r\nb\nB"), 0u);
    com::Bstr pattern(u"B$");
    ASSERT_EQ(regExp->put_Pattern(pattern.get()), com::S_OK);
    // With ignoreCase on and multiline off, $ holds only at the end of the text, so B at 5 counts
    // and b at 3 does not.
    EXPECT_EQ(matchCount(*regExp, u"a\r\nb\nB"), 1u);
    ASSERT_EQ(regExp->put_IgnoreCase(com::VARIANT_FALSE), com::S_OK);
    ASSERT_EQ(regExp->put_Multiline(com::VARIANT_TRUE), com::S_OK);
    // Global is still on, so this count shows that ignoreCase is really off: otherwise the b
    // before the line break would match too and give 2.
    EXPECT_EQ(matchCount(*regExp, u"b\r\nB"), 1u);
}

TEST_F(ObjectTest, MatchOutlivesItsCollectionAndRegExp) {
    // Declared outside the block, so it is the one reference left once the item, the collection
    // and the RegExp are released.
    com::ComPtr<IMatch2> match;
    {
        auto regExp = createRegExp();
        ASSERT_TRUE(regExp);
        configure(*regExp, u"(\\d+)", "g");
        auto matches = collectionOf(*regExp, u"ab 12 345");
        ASSERT_TRUE(matches);
        com::ComPtr<com::IDispatch> item;
        // Item 1 is the second match, "345", which starts after the six units of "ab 12 ".
        ASSERT_EQ(matches->get_Item(1, item.put()), com::S_OK);
        ASSERT_EQ(item.as(match), com::S_OK);
    }
    com::Bstr value;
    ASSERT_EQ(match->get_Value(value.put()), com::S_OK);
    EXPECT_EQ(value.view(), u"345");
    std::int32_t firstIndex = -1;
    ASSERT_EQ(match->get_FirstIndex(&firstIndex), com::S_OK);
    EXPECT_EQ(firstIndex, 6);
}

// The collection keeps a released match and a released submatch list for the next one asked
// for: a reused object answers for its new match only, also once the collection and the RegExp
// are released.
TEST_F(ObjectTest, ReusedMatchesAndSubmatchListsAnswerForTheirNewMatch) {
    struct Expected {
        std::int32_t firstIndex;
        std::u16string value;
        std::vector<std::optional<std::u16string>> groups;  // nullopt: VT_EMPTY
    };
    // /(\d)(\d)?/g over "1 23 4", as Node.js answers.
    const std::vector<Expected> expected = {
        {0, u"1", {u"1", std::nullopt}}, {2, u"23", {u"2", u"3"}}, {5, u"4", {u"4", std::nullopt}}};
    // The ASSERTs return from this lambda only, so after a failure the caller goes on with its
    // next item.
    const auto expectMatch = [](IMatch2& match, const Expected& item) {
        com::Bstr value;
        std::int32_t firstIndex = -1;
        ASSERT_EQ(match.get_Value(value.put()), com::S_OK);
        ASSERT_EQ(match.get_FirstIndex(&firstIndex), com::S_OK);
        EXPECT_EQ(value.view(), item.value);
        EXPECT_EQ(firstIndex, item.firstIndex);
        // Both references to the submatch list end with this call, so the list is free for reuse
        // when the next match is checked.
        com::ComPtr<com::IDispatch> dispatch;
        com::ComPtr<ISubMatches> groups;
        ASSERT_EQ(match.get_SubMatches(dispatch.put()), com::S_OK);
        ASSERT_EQ(dispatch.as(groups), com::S_OK);
        for (std::int32_t index = 0; index < 2; ++index) {
            com::Variant group;
            ASSERT_EQ(groups->get_Item(index, group.put()), com::S_OK);
            const auto& wanted = item.groups[static_cast<std::size_t>(index)];
            // The type tells a group that took no part (VT_EMPTY) from one that matched, which is
            // why the text is read only for the latter.
            EXPECT_EQ(group.type(), wanted ? com::VT_BSTR : com::VT_EMPTY) << "group " << index;
            if (wanted) {
                EXPECT_EQ(group.bstrView(), *wanted) << "group " << index;
            }
        }
    };
    com::ComPtr<IMatch2> kept;
    {
        auto regExp = createRegExp();
        ASSERT_TRUE(regExp);
        configure(*regExp, u"(\\d)(\\d)?", "g");
        auto matches = collectionOf(*regExp, u"1 23 4");
        ASSERT_TRUE(matches);
        // In order and back again, each object released before the next is asked for.
        for (const std::int32_t index : {0, 1, 2, 1, 0, 2}) {
            SCOPED_TRACE(::testing::Message() << "item " << index);
            // Both pointers refer to the match and go at the end of each round. Moving from item 1
            // to item 2 is the telling step: group 2 goes from "3" to no part, so a value left
            // over from the earlier match would show.
            com::ComPtr<com::IDispatch> item;
            com::ComPtr<IMatch2> match;
            ASSERT_EQ(matches->get_Item(index, item.put()), com::S_OK);
            ASSERT_EQ(item.as(match), com::S_OK);
            expectMatch(*match, expected[static_cast<std::size_t>(index)]);
        }
        com::ComPtr<com::IDispatch> item;
        ASSERT_EQ(matches->get_Item(1, item.put()), com::S_OK);
        ASSERT_EQ(item.as(kept), com::S_OK);
    }
    SCOPED_TRACE("kept after its collection was released");
    // The submatch list of this match is asked for only here, after the collection and the RegExp
    // are gone.
    expectMatch(*kept, expected[1]);
}

// Match objects reuse the storage of released ones: every object held at once keeps its own
// match, and a thread that read matches and ends gives back what it kept.
TEST_F(ObjectTest, HeldMatchesStayDistinctWhileReleasedOnesAreReused) {
    // Runs once on the test's thread and once on a worker. Everything it creates is local, so all
    // its references are released when it returns.
    const auto readOnThisThread = [this] {
        auto regExp = createRegExp();
        ASSERT_TRUE(regExp);
        configure(*regExp, u"\\d+", "g");
        // Item n is the number n, so a value read back names the match it came from.
        const std::u16string source = u"0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19";
        auto matches = collectionOf(*regExp, source);
        ASSERT_TRUE(matches);
        std::vector<com::ComPtr<IMatch2>> held;
        // Converts straight into a new slot at the end of held; slots already there are left as
        // they are.
        const auto hold = [&](std::int32_t index) {
            com::ComPtr<com::IDispatch> item;
            ASSERT_EQ(matches->get_Item(index, item.put()), com::S_OK);
            ASSERT_EQ(item.as(held.emplace_back()), com::S_OK);
        };
        for (std::int32_t index = 0; index < 20; ++index)
            hold(index);
        // Empties the ten even slots and keeps the odd ones, so released and held objects
        // alternate.
        for (std::size_t index = 0; index < held.size(); index += 2)
            held[index].reset();  // their storage goes back for reuse
        // Asks again for the ten released numbers. They are appended, so held now has 30 slots, 20
        // of them in use.
        for (std::int32_t index = 0; index < 20; index += 2)
            hold(index);
        std::vector<std::u16string> values;
        for (const auto& match : held) {
            if (!match)
                continue;
            com::Bstr value;
            ASSERT_EQ(match->get_Value(value.put()), com::S_OK);
            values.emplace_back(value.view());
        }
        // The held order is the odd numbers, then the even ones. Both lists are sorted as text
        // ("1", "10", "11", ..., "2"), so they compare equal whatever the order; a match that took
        // over another's storage would show as a duplicate and a missing number.
        std::sort(values.begin(), values.end());
        std::vector<std::u16string> expected;
        for (int number = 0; number < 20; ++number)
            expected.push_back(com::toWide(std::to_string(number)));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(values, expected);
    };
    readOnThisThread();
    std::thread worker([&] {
        // COM is initialised per thread, so the worker needs its own call, paired with
        // CoUninitialize below.
        ASSERT_TRUE(com::succeeded(com::CoInitialize(nullptr)));
        readOnThisThread();
        // The run on the first thread ended before this one started, and that thread now waits in
        // join, so no object from either run should be left.
        EXPECT_EQ(com::liveObjectCount(), 0u);
        com::CoUninitialize();
    });
    // The worker uses the local lambda by reference, and destroying a thread that is still
    // joinable ends the program, so it must finish here.
    worker.join();
}

TEST_F(ObjectTest, IndexOutOfRangeIsReportedWithADescription) {
    auto regExp = createRegExp();
    ASSERT_TRUE(regExp);
    configure(*regExp, u"(a)(b)?", "g");
    auto matches = collectionOf(*regExp, u"a a a");
    ASSERT_TRUE(matches);
    // Valid indexes are 0 to 2. The values tried are the one just below, the one equal to the
    // count, and the largest 32-bit integer.
    for (const std::int32_t index : {-1, 3, 0x7FFFFFFF}) {
        com::ComPtr<com::IDispatch> item;
        EXPECT_EQ(matches->get_Item(index, item.put()), com::DISP_E_BADINDEX) << index;
        EXPECT_FALSE(item);
        EXPECT_EQ(takeErrorDescription(), u"Index " + com::toWide(std::to_string(index)) +
                                              u" is out of range: the collection holds 3 matches");
    }

    com::ComPtr<com::IDispatch> item;
    com::ComPtr<IMatch2> match;
    com::ComPtr<com::IDispatch> dispatch;
    com::ComPtr<ISubMatches> subMatches;
    ASSERT_EQ(matches->get_Item(2, item.put()), com::S_OK);
    ASSERT_EQ(item.as(match), com::S_OK);
    ASSERT_EQ(match->get_SubMatches(dispatch.put()), com::S_OK);
    ASSERT_EQ(dispatch.as(subMatches), com::S_OK);
    com::Variant value;
    // Index 2 equals the number of groups in the pattern. The list counts both groups although the
    // second took no part in this match.
    EXPECT_EQ(subMatches->get_Item(2, value.put()), com::DISP_E_BADINDEX);
    EXPECT_EQ(value.type(), com::VT_EMPTY);
    EXPECT_EQ(takeErrorDescription(), u"Index 2 is out of range: the match has 2 submatches");
    EXPECT_EQ(subMatches->get_Item(-1, value.put()), com::DISP_E_BADINDEX);
    // Index 1 is in range, so the call succeeds and answers VT_EMPTY: a group without a match is
    // not an error.
    EXPECT_EQ(subMatches->get_Item(1, value.put()), com::S_OK);
    EXPECT_EQ(value.type(), com::VT_EMPTY) << "group 2 took no part";
}

TEST_F(ObjectTest, NullOutPointersAnswerEPointer) {
    auto regExp = createRegExp();
    ASSERT_TRUE(regExp);
    configure(*regExp, u"(a)", "");
    // The source and the replacement are valid, so the null out pointer is the only thing wrong in
    // the calls below.
    com::Bstr source(u"a");
    com::Variant replacement(u"b");
    EXPECT_EQ(regExp->get_Pattern(nullptr), com::E_POINTER);
    EXPECT_EQ(regExp->get_IgnoreCase(nullptr), com::E_POINTER);
    EXPECT_EQ(regExp->get_Global(nullptr), com::E_POINTER);
    EXPECT_EQ(regExp->get_Multiline(nullptr), com::E_POINTER);
    EXPECT_EQ(regExp->Execute(source.get(), nullptr), com::E_POINTER);
    EXPECT_EQ(regExp->Test(source.get(), nullptr), com::E_POINTER);
    EXPECT_EQ(regExp->Replace(source.get(), replacement.get(), nullptr), com::E_POINTER);
    // Read once, after the last call of the group, so it checks the description for Replace.
    EXPECT_EQ(takeErrorDescription(), u"A required pointer argument is null");

    auto matches = collectionOf(*regExp, u"a");
    ASSERT_TRUE(matches);
    EXPECT_EQ(matches->get_Item(0, nullptr), com::E_POINTER);
    EXPECT_EQ(matches->get_Count(nullptr), com::E_POINTER);
    EXPECT_EQ(matches->get__NewEnum(nullptr), com::E_POINTER);
    com::ComPtr<com::IDispatch> item;
    com::ComPtr<IMatch2> match;
    ASSERT_EQ(matches->get_Item(0, item.put()), com::S_OK);
    ASSERT_EQ(item.as(match), com::S_OK);
    EXPECT_EQ(match->get_Value(nullptr), com::E_POINTER);
    EXPECT_EQ(match->get_FirstIndex(nullptr), com::E_POINTER);
    EXPECT_EQ(match->get_Length(nullptr), com::E_POINTER);
    EXPECT_EQ(match->get_SubMatches(nullptr), com::E_POINTER);
    com::ComPtr<com::IDispatch> dispatch;
    com::ComPtr<ISubMatches> subMatches;
    ASSERT_EQ(match->get_SubMatches(dispatch.put()), com::S_OK);
    ASSERT_EQ(dispatch.as(subMatches), com::S_OK);
    EXPECT_EQ(subMatches->get_Item(0, nullptr), com::E_POINTER);
    EXPECT_EQ(subMatches->get_Count(nullptr), com::E_POINTER);
}

TEST_F(ObjectTest, EnumerationIsNotImplemented) {
    auto regExp = createRegExp();
    ASSERT_TRUE(regExp);
    // The pattern was never set, and the empty pattern matches the empty text once, so the
    // collection is not empty.
    auto matches = collectionOf(*regExp, u"");
    ASSERT_TRUE(matches);
    com::ComPtr<com::IUnknown> enumerator;
    // With a valid out pointer the answer is E_NOTIMPL; a null one answers E_POINTER, as the null
    // pointer test expects.
    EXPECT_EQ(matches->get__NewEnum(enumerator.put()), com::E_NOTIMPL);
    EXPECT_FALSE(enumerator);
    EXPECT_FALSE(takeErrorDescription().empty());
}

TEST_F(ObjectTest, ReplacementKindsOtherThanText) {
    auto regExp = createRegExp();
    ASSERT_TRUE(regExp);
    configure(*regExp, u"b", "g");
    com::Bstr source(u"abcb");
    // Returns a copy of the text, since the result string is freed on return. After a failed call
    // the result is expected to be empty.
    const auto replaceWith = [&](const com::VARIANT& replacement, com::HRESULT expectedCode) {
        com::Bstr result;
        EXPECT_EQ(regExp->Replace(source.get(), replacement, result.put()), expectedCode);
        return std::u16string(result.view());
    };
    // A plain VARIANT lets the test set the type and the value by hand. It never owns anything
    // here (a null string, a number, a null object), so it needs no clearing.
    com::VARIANT value;
    com::VariantInit(&value);
    // VariantInit leaves VT_EMPTY, which replaces like empty text: "abcb" loses both b and becomes
    // "ac".
    EXPECT_EQ(replaceWith(value, com::S_OK), u"ac");
    value.vt = com::VT_NULL;
    EXPECT_EQ(replaceWith(value, com::S_OK), u"ac");
    value.vt = com::VT_BSTR;
    value.bstrVal = nullptr;  // a null BSTR is the empty text
    EXPECT_EQ(replaceWith(value, com::S_OK), u"ac");
    value.vt = com::VT_I4;
    value.lVal = -42;
    // The number is turned into decimal text with its sign and put in place of each b.
    EXPECT_EQ(replaceWith(value, com::S_OK), u"a-42c-42");
    value.vt = com::VT_DISPATCH;
    value.pdispVal = nullptr;
    EXPECT_EQ(replaceWith(value, com::DISP_E_TYPEMISMATCH), u"");
    EXPECT_EQ(takeErrorDescription(), u"The replacement must be text");
}

TEST_F(ObjectTest, EveryObjectReportsErrorInformationForItsInterface) {
    auto regExp = createRegExp();
    ASSERT_TRUE(regExp);
    configure(*regExp, u"(a)", "");
    auto matches = collectionOf(*regExp, u"a");
    ASSERT_TRUE(matches);
    com::ComPtr<com::IDispatch> item;
    com::ComPtr<IMatch2> match;
    ASSERT_EQ(matches->get_Item(0, item.put()), com::S_OK);
    ASSERT_EQ(item.as(match), com::S_OK);
    com::ComPtr<com::IDispatch> dispatch;
    com::ComPtr<ISubMatches> subMatches;
    ASSERT_EQ(match->get_SubMatches(dispatch.put()), com::S_OK);
    ASSERT_EQ(dispatch.as(subMatches), com::S_OK);

    // Asks the object itself for ISupportErrorInfo, then whether it covers the given interface.
    // The null check keeps a failed query from being dereferenced.
    const auto reportsFor = [](com::IUnknown& object, const com::IID& interfaceId) {
        com::ComPtr<com::IUnknown> unknown;
        unknown.copyFrom(&object);
        com::ComPtr<com::ISupportErrorInfo> support;
        EXPECT_EQ(unknown.as(support), com::S_OK);
        return support && support->InterfaceSupportsErrorInfo(interfaceId) == com::S_OK;
    };
    EXPECT_TRUE(reportsFor(*regExp, IRegExp2::iid));
    EXPECT_TRUE(reportsFor(*matches, IMatchCollection2::iid));
    EXPECT_TRUE(reportsFor(*match, IMatch2::iid));
    EXPECT_TRUE(reportsFor(*subMatches, ISubMatches::iid));
}

}  // namespace
}  // namespace regexp::testing
