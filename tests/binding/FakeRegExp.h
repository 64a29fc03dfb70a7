// A scripted stand-in for the regular-expression component, registered under CLASS_RegExp for
// the length of a test: it answers from a Script instead of matching, logs every call it gets,
// and fails the one call the script names, so tests can check the callers' order of calls and
// what they leave behind on each failure without the real engine.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "com/HResult.h"
#include "com/Variant.h"

namespace fake {

struct Group {
    com::VARTYPE type = com::VT_BSTR;  // VT_BSTR, VT_EMPTY or VT_NULL (or anything, to test)
    std::u16string text;
};

struct Match {
    std::u16string value;
    std::vector<Group> groups;
    int firstIndex = 0;
};

struct Script {
    std::vector<Match> matches;  // what every Execute answers
    std::u16string replaceResult;

    // The call that fails, named as in the log without its argument: "create", "put_Pattern",
    // "put_IgnoreCase", "put_Global", "put_Multiline", "Execute", "Replace", "Count",
    // "Item(i)", "Value(i)", "FirstIndex(i)", "Length(i)", "SubMatches(i)", "SubCount(i)",
    // "SubItem(i,j)". Empty: nothing fails.
    std::string failAt;
    com::HRESULT failure = com::E_FAIL;
    bool describeFailure = true;  // leave error information "Fake failure at <call>"
    // A call that succeeds but hands out an object lacking the interface asked next
    // ("Execute", "Item(i)", "SubMatches(i)").
    std::string wrongObjectAt;

    // Every call in order: the name, then a blank and the argument where there is one
    // ("put_Pattern [0-9]+", "put_Global -1", "Execute <source>", "Replace
    // <source>|<replacement>").
    std::vector<std::string> calls;
};

// Registers the fake under CLASS_RegExp while it lives; puts nothing back afterwards, so a
// test that needs the real component registers it again.
class Registration {
  public:
    explicit Registration(std::shared_ptr<Script> script);
    ~Registration();
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
};

}  // namespace fake
