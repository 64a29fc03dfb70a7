// What the component's tests share: a fixture that registers the RegExp class in the test's
// COM apartment (which checks that every object made during a test is gone at its end), and helpers
// that drive a RegExp object through its interfaces.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ComApartmentTest.h"
#include "VBScript_RegExp_55_TLB.h"
#include "com/ComPtr.h"
#include "com/HResult.h"
#include "regexp/EngineOptions.h"

namespace regexp::testing {

using VBScript_RegExp_55_TLB::IRegExp2;

struct FoundMatch {
    std::int32_t index = 0;
    std::u16string value;
    std::vector<std::optional<std::u16string>> groups;  // nullopt: VT_EMPTY, took no part

    bool operator==(const FoundMatch&) const = default;
};
void PrintTo(const FoundMatch& match, std::ostream* out);

// A failed call's code and the description it left in the thread's error information.
struct CallFailure {
    com::HRESULT code = com::S_OK;
    std::u16string description;
};

class ComponentTest : public comtest::ComApartmentTest<> {
  protected:
    void enterApartment() override;

    // A new RegExp object, made by CoCreateInstance for IUnknown and asked for IRegExp2.
    [[nodiscard]] com::ComPtr<IRegExp2> createRegExp();
    // The same, from the class registered with `options` for it (then with the defaults again).
    [[nodiscard]] com::ComPtr<IRegExp2> createRegExp(const EngineOptions& options);
    // Sets the pattern and the flags named in `flags` ("g", "i", "m"), the others off.
    void configure(IRegExp2& regExp, std::u16string_view pattern, std::string_view flags);

    // Execute, with every match read back through Item, Value, FirstIndex, Length and
    // SubMatches. A failing Execute answers its failure.
    [[nodiscard]] std::variant<std::vector<FoundMatch>, CallFailure> execute(
        IRegExp2& regExp, std::u16string_view source);
    [[nodiscard]] std::variant<std::u16string, CallFailure> replace(
        IRegExp2& regExp, std::u16string_view source, std::u16string_view replacement);
};

// Takes the description out of the thread's error information (empty when there is none).
[[nodiscard]] std::u16string takeErrorDescription();
[[nodiscard]] CallFailure failureOf(com::HRESULT code);

}  // namespace regexp::testing
