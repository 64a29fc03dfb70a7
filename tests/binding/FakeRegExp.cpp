/*
 * Plays the regular-expression component from a Script: creation, property writes, Execute, and
 * the matches and sub-matches reached from its result. Implemented calls pass through enter(),
 * which logs them and decides whether this is the one that fails, before any output is written.
 * Calls that return objects then go through handOut(), which can swap in an object of the wrong
 * kind. All objects share one Script and look their data up in it at each call, so a test can
 * change the answers while it holds them.
 */
#include "FakeRegExp.h"

#include <utility>

#include "VBScript_RegExp_55_TLB.h"
#include "com/Object.h"
#include "com/Runtime.h"
#include "com/Text.h"

namespace fake {
namespace {

using namespace VBScript_RegExp_55_TLB;
using ScriptPointer = std::shared_ptr<Script>;

// Builds the keys used in the log, failAt and wrongObjectAt: "Item" and 2 give "Item(2)".
std::string indexed(const char* name, int index) {
    return std::string(name) + "(" + std::to_string(index) + ")";
}

// Logs the call and answers the scripted failure when it is this one.
com::HRESULT enter(Script& script, const std::string& key, const std::string& argument = {}) {
    // Logged before the failure is decided, so the failing call is in the log too. An empty
    // argument leaves the bare key: an empty pattern logs "put_Pattern" without a trailing blank.
    script.calls.push_back(argument.empty() ? key : key + " " + argument);
    // The key is compared without its argument, so failAt "Execute" matches whatever the source
    // text is.
    if (script.failAt != key)
        return com::S_OK;
    // Returns the bare code and leaves the thread's error slot as it was.
    if (!script.describeFailure)
        return script.failure;
    return com::reportError(script.failure, com::toWide("Fake failure at " + key));
}

// Offers IDispatch alone, so it fits the output parameter, but asking it for a match or collection
// interface fails.
class Stranger final : public com::Object<com::IDispatch> {};

// Passes one reference to the caller through detach(). When the script asks for the wrong object,
// the real one stays in its by-value parameter and is released on return, while the call still
// reports success.
template <class Real>
com::HRESULT handOut(Script& script, const std::string& key, com::ComPtr<Real> real,
                     IDispatch** target) {
    if (script.wrongObjectAt == key) {
        *target = com::makeObject<Stranger>().detach();
        return com::S_OK;
    }
    *target = real.detach();
    return com::S_OK;
}

// Holds a match index rather than a copy of the groups. The shared script pointer keeps the data
// alive even when the match and the collection are already released.
class FakeSubMatches final : public com::Object<ISubMatches, com::ISupportErrorInfo> {
  public:
    FakeSubMatches(ScriptPointer script, int match) : script_(std::move(script)), match_(match) {}

    HRESULT get_Item(std::int32_t index, VARIANT* value) override {
        // Carries both indexes, match first: the second group of the first match is
        // "SubItem(0,1)".
        const std::string key =
            "SubItem(" + std::to_string(match_) + "," + std::to_string(index) + ")";
        if (const HRESULT result = enter(*script_, key); com::failed(result))
            return result;
        const auto& groups = script_->matches.at(match_).groups;
        // Checked after enter(), so a call with a bad index is still logged. The sign is tested
        // first because a negative index would turn into a huge unsigned number.
        if (index < 0 || static_cast<std::size_t>(index) >= groups.size())
            return com::DISP_E_BADINDEX;
        // The caller's variant counts as uninitialised: it is set to empty without freeing
        // anything it might hold.
        com::VariantInit(value);
        // For a type other than VT_BSTR the type alone is set and the group's text is ignored.
        value->vt = groups[index].type;
        if (value->vt == com::VT_BSTR)
            value->bstrVal = com::allocateBstr(groups[index].text);
        return com::S_OK;
    }
    HRESULT get_Count(std::int32_t* count) override {
        if (const HRESULT result = enter(*script_, indexed("SubCount", match_));
            com::failed(result))
            return result;
        *count = static_cast<std::int32_t>(script_->matches.at(match_).groups.size());
        return com::S_OK;
    }
    // Enumeration is not offered, so callers have to walk the items by count and index.
    HRESULT get__NewEnum(IUnknown**) override { return com::E_NOTIMPL; }

  private:
    ScriptPointer script_;
    int match_;
};

// Answers for the match at one position of the script. As with the sub-matches, values are read at
// the time of the call.
class FakeMatch final : public com::Object<IMatch2, com::ISupportErrorInfo> {
  public:
    FakeMatch(ScriptPointer script, int index) : script_(std::move(script)), index_(index) {}

    HRESULT get_Value(BSTR* value) override {
        if (const HRESULT result = enter(*script_, indexed("Value", index_)); com::failed(result))
            return result;
        *value = com::allocateBstr(script_->matches.at(index_).value);
        return com::S_OK;
    }
    HRESULT get_FirstIndex(std::int32_t* firstIndex) override {
        if (const HRESULT result = enter(*script_, indexed("FirstIndex", index_));
            com::failed(result))
            return result;
        *firstIndex = script_->matches.at(index_).firstIndex;
        return com::S_OK;
    }
    HRESULT get_Length(std::int32_t* length) override {
        // The length has no field in Script. It is the number of UTF-16 units in the scripted
        // value, so u"m0" gives 2.
        if (const HRESULT result = enter(*script_, indexed("Length", index_)); com::failed(result))
            return result;
        *length = static_cast<std::int32_t>(script_->matches.at(index_).value.size());
        return com::S_OK;
    }
    HRESULT get_SubMatches(IDispatch** subMatches) override {
        const std::string key = indexed("SubMatches", index_);
        if (const HRESULT result = enter(*script_, key); com::failed(result))
            return result;
        // The same key serves failAt and wrongObjectAt. A failure wins, since enter() has returned
        // before this point.
        return handOut(*script_, key, com::makeObject<FakeSubMatches>(script_, index_), subMatches);
    }

  private:
    ScriptPointer script_;
    int index_;
};

class FakeMatches final : public com::Object<IMatchCollection2, com::ISupportErrorInfo> {
  public:
    explicit FakeMatches(ScriptPointer script) : script_(std::move(script)) {}

    HRESULT get_Item(std::int32_t index, IDispatch** match) override {
        const std::string key = indexed("Item", index);
        if (const HRESULT result = enter(*script_, key); com::failed(result))
            return result;
        // An index past the end gives DISP_E_BADINDEX without a description, unlike a scripted
        // failure, which can leave one.
        if (index < 0 || static_cast<std::size_t>(index) >= script_->matches.size())
            return com::DISP_E_BADINDEX;
        return handOut(*script_, key, com::makeObject<FakeMatch>(script_, index), match);
    }
    HRESULT get_Count(std::int32_t* count) override {
        if (const HRESULT result = enter(*script_, "Count"); com::failed(result))
            return result;
        *count = static_cast<std::int32_t>(script_->matches.size());
        return com::S_OK;
    }
    HRESULT get__NewEnum(IUnknown**) override { return com::E_NOTIMPL; }

  private:
    ScriptPointer script_;
};

// Logs the raw number, so VARIANT_TRUE appears as -1 and a caller that wrongly passes 1 can be
// told apart.
std::string flag(VARIANT_BOOL value) {
    return std::to_string(value);
}

// Property writes are logged but not stored, and the getters and Test answer E_NOTIMPL. Settings
// therefore have no effect on what Execute and Replace return.
class FakeRegExp final : public com::Object<IRegExp2, com::ISupportErrorInfo> {
  public:
    explicit FakeRegExp(ScriptPointer script) : script_(std::move(script)) {}

    HRESULT get_Pattern(BSTR*) override { return com::E_NOTIMPL; }
    HRESULT put_Pattern(BSTR pattern) override {
        // A null BSTR stands for an empty string, so a literal takes its place. The explicit
        // length keeps embedded NULs in the log.
        return enter(
            *script_, "put_Pattern",
            com::toNarrow({pattern == nullptr ? u"" : pattern, com::SysStringLen(pattern)}));
    }
    HRESULT get_IgnoreCase(VARIANT_BOOL*) override { return com::E_NOTIMPL; }
    HRESULT put_IgnoreCase(VARIANT_BOOL on) override {
        return enter(*script_, "put_IgnoreCase", flag(on));
    }
    HRESULT get_Global(VARIANT_BOOL*) override { return com::E_NOTIMPL; }
    HRESULT put_Global(VARIANT_BOOL on) override { return enter(*script_, "put_Global", flag(on)); }
    HRESULT get_Multiline(VARIANT_BOOL*) override { return com::E_NOTIMPL; }
    HRESULT put_Multiline(VARIANT_BOOL on) override {
        return enter(*script_, "put_Multiline", flag(on));
    }
    HRESULT Execute(BSTR source, IDispatch** matches) override {
        if (const HRESULT result = enter(*script_, "Execute", narrow(source)); com::failed(result))
            return result;
        // Each call makes a new collection, but all of them read the same scripted matches
        // whatever the source was.
        return handOut(*script_, "Execute", com::makeObject<FakeMatches>(script_), matches);
    }
    HRESULT Test(BSTR, VARIANT_BOOL*) override { return com::E_NOTIMPL; }
    // Substitutes nothing: the answer is replaceResult as scripted. Source "abc" with replacement
    // "x" logs "Replace abc|x", and a replacement that is no string is logged by its type number,
    // as in "<vt 0>" for VT_EMPTY.
    HRESULT Replace(BSTR source, VARIANT replacement, BSTR* result) override {
        const std::string replacementText = replacement.vt == com::VT_BSTR
                                                ? narrow(replacement.bstrVal)
                                                : "<vt " + std::to_string(replacement.vt) + ">";
        if (const HRESULT failure =
                enter(*script_, "Replace", narrow(source) + "|" + replacementText);
            com::failed(failure))
            return failure;
        *result = com::allocateBstr(script_->replaceResult);
        return com::S_OK;
    }

  private:
    static std::string narrow(BSTR text) {
        return com::toNarrow({text == nullptr ? u"" : text, com::SysStringLen(text)});
    }

    ScriptPointer script_;
};

}  // namespace

// The factory keeps its own share of the script, so the test's pointer need not outlive the
// registration.
Registration::Registration(std::shared_ptr<Script> script) {
    (void)com::registerClass(CLASS_RegExp, [script](const com::IID& interfaceId, void** object) {
        // A failure scripted for "create" ends here, before an object exists. The attempt is
        // logged all the same.
        if (const HRESULT result = enter(*script, "create"); com::failed(result))
            return result;
        com::ComPtr<FakeRegExp> regExp;
        if (const HRESULT made = com::createObject(regExp, script); com::failed(made))
            return made;
        // QueryInterface adds the caller's reference and regExp drops its own on return. If the
        // interface is not supported, that last release destroys the object.
        return regExp->QueryInterface(interfaceId, object);
    });
}

// Stops further creation. Objects already handed out go on working, as each holds the script
// itself.
Registration::~Registration() {
    (void)com::unregisterClass(CLASS_RegExp);
}

}  // namespace fake
