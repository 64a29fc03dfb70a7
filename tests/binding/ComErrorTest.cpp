/*
 * Checks how check() turns a failing HRESULT into a ComError: which text it picks and what it
 * leaves in the thread's error slot. Each table row fills or clears that slot, chooses an object
 * and interface as the source of the failure, and states the expected text. Two small COM objects
 * supply the sources, one answering ISupportErrorInfo and one lacking it. The last test covers
 * success codes and a message built without an object.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ComError.h"
#include "com/ErrorInfo.h"
#include "com/Object.h"

namespace {

using VBScript_RegExp_55_TLB::check;
using VBScript_RegExp_55_TLB::ComError;
using VBScript_RegExp_55_TLB::errorMessage;

// ITarget and IOther each derive from IUnknown on their own, so a Reporter has several IUnknown
// bases, and a pointer to it must be cast through one of the two.
struct ITarget : com::IUnknown {
    static constexpr com::IID iid = com::guid("6A1E0C3D-0000-4000-8000-0000000000A1");
    virtual void touch() = 0;
};
struct IOther : com::IUnknown {
    static constexpr com::IID iid = com::guid("6A1E0C3D-0000-4000-8000-0000000000A2");
    virtual void touch() = 0;
};

// Says that it reports error information for ITarget only.
class Reporter final : public com::Object<ITarget, IOther, com::ISupportErrorInfo> {
  public:
    void touch() override {}
    com::HRESULT InterfaceSupportsErrorInfo(const com::IID& interfaceId) override {
        // S_FALSE is the answer for an interface without error information. A description found in
        // the slot must then be ignored, as it may belong to another call.
        return interfaceId == ITarget::iid ? com::S_OK : com::S_FALSE;
    }
};
// Has no ISupportErrorInfo at all.
class Silent final : public com::Object<ITarget> {
  public:
    void touch() override {}
};

// Names the object and interface passed to check(), which decide whether the description in the
// slot may be used.
enum class Asked { noObject, silent, reporterForTarget, reporterForOther };

struct MessageCase {
    const char* name;
    Asked asked;
    std::optional<std::u16string> description;  // left in the thread's slot before the call
    com::HRESULT code;
    std::string expected;
};

// Has no text of its own, so the message falls back to "OLE error" and the code as eight lowercase
// hex digits.
const com::HRESULT unknownCode = static_cast<com::HRESULT>(0x8004FFFFu);

// Blanks, line ends, tabs and full stops are cut from the end of a description: "Pattern is bad.
// \r\n\t.. " becomes "Pattern is bad", while "a. b" stays whole. A description of nothing else
// ends up empty, and the code's text is used instead.
const MessageCase messageCases[] = {
    {"description preferred", Asked::reporterForTarget, u"Pattern is bad", com::E_FAIL,
     "Pattern is bad"},
    {"trailing noise cut", Asked::reporterForTarget, u"Pattern is bad. \r\n\t.. ", com::E_FAIL,
     "Pattern is bad"},
    {"inner full stops kept", Asked::reporterForTarget, u"a. b", com::E_FAIL, "a. b"},
    {"all noise falls through", Asked::reporterForTarget, u" .\r\n", com::E_FAIL,
     "Unspecified error"},
    {"unicode description", Asked::reporterForTarget, u"Fehler \u00FCber", unknownCode,
     "Fehler \xC3\xBC"
     "ber"},
    {"not for this interface", Asked::reporterForOther, u"ignored", com::E_INVALIDARG,
     "Invalid argument"},
    {"no ISupportErrorInfo", Asked::silent, u"ignored", com::E_INVALIDARG, "Invalid argument"},
    {"no object", Asked::noObject, u"ignored", com::REGDB_E_CLASSNOTREG, "Class not registered"},
    {"no error info", Asked::reporterForTarget, std::nullopt, com::E_NOINTERFACE,
     "Interface not supported"},
    {"unknown code", Asked::silent, std::nullopt, unknownCode, "OLE error 8004ffff"},
    {"unknown code, ignored description", Asked::reporterForOther, u"ignored",
     static_cast<com::HRESULT>(0x80000ABCu), "OLE error 80000abc"},
};

TEST(ComError, MessageFollowsThePreferenceRule) {
    com::ComPtr<Reporter> reporter = com::makeObject<Reporter>();
    com::ComPtr<Silent> silent = com::makeObject<Silent>();
    for (const MessageCase& testCase : messageCases) {
        SCOPED_TRACE(testCase.name);
        // The slot belongs to the thread, so a case without a description must clear it, or it
        // could see text from earlier code.
        if (testCase.description)
            (void)com::reportError(testCase.code, *testCase.description);
        else
            ASSERT_EQ(com::SetErrorInfo(0, nullptr), com::S_OK);

        com::IUnknown* object = nullptr;
        com::IID interfaceId = ITarget::iid;
        switch (testCase.asked) {
            case Asked::noObject:
                break;
            case Asked::silent:
                object = static_cast<ITarget*>(silent.get());
                break;
            case Asked::reporterForTarget:
                object = static_cast<ITarget*>(reporter.get());
                break;
            case Asked::reporterForOther:
                object = static_cast<IOther*>(reporter.get());
                // The interface id must change together with the pointer, as Reporter answers by
                // id and would otherwise vouch for the description.
                interfaceId = IOther::iid;
                break;
        }
        try {
            check(testCase.code, object, interfaceId);
            // Reached when check() returns. It records a failure without throwing, so the loop
            // goes on to the next case.
            ADD_FAILURE() << "no exception";
        } catch (const ComError& error) {
            EXPECT_EQ(error.what(), testCase.expected);
            EXPECT_EQ(error.code(), testCase.code);
        }
        // The slot is left empty whichever text was chosen.
        com::ComPtr<com::IErrorInfo> left;
        // S_FALSE means that no error object was waiting, so a stale description cannot attach
        // itself to a later failure.
        EXPECT_EQ(com::GetErrorInfo(0, left.put()), com::S_FALSE);
    }
}

TEST(ComError, SuccessCodesPass) {
    EXPECT_NO_THROW(check(com::S_OK));
    // S_FALSE is a success code although it is not S_OK, so check() must test for failure rather
    // than compare with S_OK.
    EXPECT_NO_THROW(check(com::S_FALSE));
    EXPECT_THROW(check(com::E_POINTER), ComError);
    EXPECT_EQ(errorMessage(com::E_OUTOFMEMORY, nullptr, ITarget::iid), "Not enough memory");
}

}  // namespace
