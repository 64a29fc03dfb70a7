// The libFuzzer target for the RegExp component: each input becomes a pattern, flags, a
// replace template and a source text (see FuzzInput.h), and drives one RegExp object through
// the binding the way the pages do, reading back everything the pages read. A rejected pattern
// or a failing call is a normal outcome. A crash, a sanitizer report, a hang, an object or an
// error object left alive, or a result that contradicts itself is a finding: the target aborts
// with a line saying which.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "CoRegExp.h"
#include "ComError.h"
#include "FuzzInput.h"
#include "RegExpCalls.h"
#include "VBScript_RegExp_55_TLB.h"
#include "com/Bstr.h"
#include "com/ComPtr.h"
#include "com/ErrorInfo.h"
#include "com/Object.h"
#include "com/Runtime.h"
#include "com/Variant.h"
#include "regexp/Registration.h"

namespace {

using namespace VBScript_RegExp_55_TLB;
using fuzz::FuzzInput;

// Printable ASCII as it is, every other code unit as \uXXXX, cut after `limit` units.
std::string escaped(std::u16string_view text, std::size_t limit = 200) {
    std::string result;
    for (std::size_t index = 0; index < text.size() && index < limit; ++index) {
        const char16_t unit = text[index];
        if (unit >= 0x20 && unit < 0x7F && unit != u'\\') {
            result.push_back(static_cast<char>(unit));
        } else {
            // A backslash, the u, four digits and the terminating null take seven of the eight
            // bytes.
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(unit));
            result += buffer;
        }
    }
    if (text.size() > limit)
        result += "...";
    return result;
}

// Ends the process instead of throwing, so no catch for ComError around a check can swallow a
// finding. The strings made by escaped live until the fprintf call is over, which keeps their
// c_str pointers valid.
[[noreturn]] void finding(const FuzzInput& input, std::string_view what) {
    std::fprintf(stderr,
                 "FINDING: %.*s\n  pattern:  \"%s\"\n  flags:    ignoreCase=%d global=%d "
                 "multiline=%d\n  template: \"%s\"\n  text:     \"%s\" (%zu units)\n",
                 static_cast<int>(what.size()), what.data(), escaped(input.pattern).c_str(),
                 input.ignoreCase, input.global, input.multiline,
                 escaped(input.replaceTemplate).c_str(), escaped(input.text).c_str(),
                 input.text.size());
    std::abort();
}

void require(bool holds, const FuzzInput& input, std::string_view what) {
    if (!holds)
        finding(input, what);
}

// A failure is expected; only a syntax error that points outside the pattern is wrong.
void inspectFailure(const ComError& error, const FuzzInput& input) {
    // Must match the component's message word for word: with any other wording the function
    // returns early and the position goes unchecked.
    static constexpr std::string_view prefix = "Syntax error in regular expression at position ";
    const std::string_view message = error.what();
    // A failing HRESULT has its top bit set, so as a signed number it is negative.
    require(error.code() < 0, input, "ComError with a success code");
    if (!message.starts_with(prefix))
        return;
    std::size_t position = 0;
    for (std::size_t index = prefix.size(); index < message.size(); ++index) {
        const char digit = message[index];
        if (digit < '0' || digit > '9')
            break;
        position = position * 10 + static_cast<std::size_t>(digit - '0');
        // Checked after each digit, which also keeps the number from overflowing on a long run of
        // digits. A position equal to the pattern's size is allowed, as an error may be noticed
        // only at the end.
        require(position <= input.pattern.size(), input,
                "syntax error position beyond the end of the pattern");
    }
}

// Passes only when the call throws a ComError; an exception of another type goes on to the caller.
// The finding is raised after the try block, when the call has returned normally.
template <class Call>
void expectFailure(const FuzzInput& input, std::string_view what, Call call) {
    try {
        call();
    } catch (const ComError&) {
        return;
    }
    finding(input, what);
}

com::Variant makeReplacement(const FuzzInput& input) {
    using fuzz::ReplacementKind;
    if (input.replacementKind == ReplacementKind::string)
        return com::Variant(input.replaceTemplate);
    // The empty kind falls to the default branch and hands over this variant just as it was
    // constructed.
    com::Variant replacement;
    com::VARIANT* slot = replacement.put();
    switch (input.replacementKind) {
        case ReplacementKind::null:
            slot->vt = com::VT_NULL;
            break;
        case ReplacementKind::integer:
            slot->vt = com::VT_I4;
            // The template's length serves as the number, so mutating the template still varies
            // this kind: a template of three units gives 3.
            slot->lVal = static_cast<std::int32_t>(input.replaceTemplate.size());
            break;
        case ReplacementKind::boolean:
            slot->vt = com::VT_BOOL;
            slot->boolVal = com::VARIANT_TRUE;
            break;
        default:
            break;
    }
    return replacement;
}

void checkFlag(const FuzzInput& input, com::HRESULT (IRegExp2::*getter)(VARIANT_BOOL*),
               IRegExp2& regExp, bool expected) {
    // 0x55 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so a getter that reports success
    // without writing its result is caught.
    VARIANT_BOOL value = 0x55;
    check((regExp.*getter)(&value), &regExp, IRegExp2::iid);
    require(value == (expected ? com::VARIANT_TRUE : com::VARIANT_FALSE), input,
            "a flag reads back other than it was set");
}

void configure(IRegExp2& regExp, const FuzzInput& input) {
    // A rejected pattern does not end the run: the flags are still set, and the later calls work
    // with whatever pattern the object then holds. A failure in the flag calls below is not caught
    // here and ends runOnce.
    try {
        setPattern(regExp, input.pattern);
        com::Bstr pattern;
        check(regExp.get_Pattern(pattern.put()), &regExp, IRegExp2::iid);
        require(pattern.view() == input.pattern, input, "the pattern reads back changed");
    } catch (const ComError& error) {
        inspectFailure(error, input);
    }
    setIgnoreCase(regExp, input.ignoreCase);
    setGlobal(regExp, input.global);
    setMultiline(regExp, input.multiline);
    checkFlag(input, &IRegExp2::get_IgnoreCase, regExp, input.ignoreCase);
    checkFlag(input, &IRegExp2::get_Global, regExp, input.global);
    checkFlag(input, &IRegExp2::get_Multiline, regExp, input.multiline);
}

// Gives nullopt when the call fails, so that runOnce compares Test with Execute only if Test gave
// an answer.
std::optional<bool> runTest(IRegExp2& regExp, const FuzzInput& input) {
    try {
        com::Bstr source(input.text);
        VARIANT_BOOL matched = 0x55;
        check(regExp.Test(source.get(), &matched), &regExp, IRegExp2::iid);
        require(matched == com::VARIANT_TRUE || matched == com::VARIANT_FALSE, input,
                "Test answered neither true nor false");
        return matched == com::VARIANT_TRUE;
    } catch (const ComError& error) {
        inspectFailure(error, input);
        return std::nullopt;
    }
}

void runReplace(IRegExp2& regExp, const FuzzInput& input) {
    const auto start = std::chrono::steady_clock::now();
    try {
        // The result is not looked at, since this replacement has no known right answer; the call
        // only has to end without a crash, a hang or a leak.
        const com::Bstr result = replace(regExp, input.text, makeReplacement(input));
    } catch (const ComError& error) {
        inspectFailure(error, input);
    }
    // Every match put back as itself leaves the text as it was. Skipped after a slow replace
    // (one near the component's time budget), so that slow inputs stay under the fuzzer's
    // timeout, which is for real hangs.
    if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(200))
        return;
    try {
        // This holds without the global flag too: then only the first match is replaced, again by
        // itself.
        const com::Bstr same = replace(regExp, input.text, com::Variant(u"$&"));
        require(same.view() == input.text, input, "replacing each match by $& changed the text");
    } catch (const ComError& error) {
        inspectFailure(error, input);
    }
}

// The caller passes groupCount as -1 before the first match. That match stores its own count
// there, and each later one must agree with it, whether or not its groups took part.
void walkSubMatches(IMatch2& match, const FuzzInput& input, std::int32_t& groupCount) {
    const com::ComPtr<ISubMatches> groups = subMatches(match);
    const std::int32_t total = count(*groups);
    require(total >= 0, input, "negative submatch count");
    if (groupCount < 0)
        groupCount = total;
    require(total == groupCount, input, "matches of one pattern differ in their group count");
    for (std::int32_t index = 0; index < total; ++index) {
        const com::Variant group = item(*groups, index);
        require(group.type() == com::VT_BSTR || group.type() == com::VT_EMPTY, input,
                "a submatch is neither a string nor empty");
        // A submatch carries no offset here, so the check is only that its text occurs somewhere
        // in the source; an empty string passes at once.
        if (group.type() == com::VT_BSTR)
            require(input.text.find(group.bstrView()) != std::u16string::npos, input,
                    "a submatch is not a part of the text");
    }
    // Valid indexes run from 0 to total - 1, so total and -1 are the nearest ones outside. With no
    // groups, total is 0 and even the first item must fail.
    expectFailure(input, "submatch item past the end succeeded",
                  [&] { (void)item(*groups, total); });
    expectFailure(input, "submatch item -1 succeeded", [&] { (void)item(*groups, -1); });
}

// Reads the collection as the pages do, each match replacing the previous one, then checks
// that the last match outlives the collection.
std::int32_t walkMatches(com::ComPtr<IMatchCollection2> matches, const FuzzInput& input) {
    const std::int32_t total = count(*matches);
    require(total >= 0, input, "negative match count");
    require(input.global || total <= 1, input, "more than one match without the global flag");
    // Signed and 64 bits wide, so that adding two 32-bit offsets below cannot overflow and the -1
    // starting values compare as expected.
    const auto textLength = static_cast<std::int64_t>(input.text.size());
    std::int64_t previousStart = -1;
    std::int64_t previousEnd = -1;
    std::int32_t groupCount = -1;
    com::ComPtr<IMatch2> match;
    std::u16string lastValue;
    for (std::int32_t index = 0; index < total; ++index) {
        match = item(*matches, index);
        const com::Bstr text = value(*match);
        const std::int64_t start = firstIndex(*match);
        const std::int64_t length = VBScript_RegExp_55_TLB::length(*match);
        // Has to come before the substr below, which throws std::out_of_range for a start beyond
        // the text; that is no ComError and would escape the handlers.
        require(start >= 0 && length >= 0 && start + length <= textLength, input,
                "a match lies outside the text");
        require(text.view() ==
                    std::u16string_view(input.text)
                        .substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length)),
                input, "a match's value is not the text at its index");
        // Matches may touch but not overlap, and after an empty match the next must start further
        // on. After 1..3 an empty match at 3 is fine; after an empty match at 3, one at 3..5 is a
        // finding, because the search did not advance.
        require(index == 0 || (start >= previousEnd &&
                               (previousEnd > previousStart || start > previousStart)),
                input, "matches overlap or go backwards");
        previousStart = start;
        previousEnd = start + length;
        lastValue = text.view();
        walkSubMatches(*match, input, groupCount);
    }
    expectFailure(input, "match item past the end succeeded", [&] { (void)item(*matches, total); });
    expectFailure(input, "match item -1 succeeded", [&] { (void)item(*matches, -1); });
    // The parameter was moved in by runOnce, so this drops the reference held here while match
    // still holds the last item.
    matches.reset();
    // Null when there were no matches, and then there is nothing to read again.
    if (match) {
        const com::Bstr again = value(*match);
        require(again.view() == lastValue, input, "a match changed after its collection went");
    }
    return total;
}

// Test, both replaces and Execute share one object, so state that one call wrongly leaves behind
// can show in the next. The references are locals, released by the time this returns or throws,
// which the live-object count in LLVMFuzzerTestOneInput relies on.
void runOnce(const FuzzInput& input) {
    com::ComPtr<IRegExp2> regExp = CoRegExp::Create();
    configure(*regExp, input);
    const std::optional<bool> tested = runTest(*regExp, input);
    runReplace(*regExp, input);
    try {
        com::ComPtr<IMatchCollection2> matches = execute(*regExp, input.text);
        // The collection must not depend on the object that made it.
        regExp.reset();
        // Runs after the RegExp object's reference is gone, so each read in the walk also tests
        // that the collection stands alone.
        const std::int32_t total = walkMatches(std::move(matches), input);
        if (tested)
            require(*tested == (total > 0), input, "Test and Execute disagree");
    } catch (const ComError& error) {
        inspectFailure(error, input);
    }
}

}  // namespace

// libFuzzer calls this once, before the first input. A failure aborts at once: if the class could
// not be created, each input would end in a caught ComError and the run would test nothing.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (com::failed(com::CoInitialize(nullptr)) || com::failed(regexp::registerRegExpClass())) {
        std::fprintf(stderr, "cannot initialise the runtime or register the RegExp class\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input = fuzz::parseFuzzInput(std::span(data, size));
    // The count is compared with this baseline, not with zero, so objects that live longer than
    // one input are not taken for leaks.
    const std::size_t liveBefore = com::liveObjectCount();
    try {
        runOnce(input);
    } catch (const ComError& error) {
        // Creating the object or setting a flag failed: unexpected, but a clean failure.
        inspectFailure(error, input);
    }
    // GetErrorInfo hands over the thread's error object and empties the slot; S_OK means there was
    // one. A ComError caught above must therefore have taken its error information out already.
    com::ComPtr<com::IErrorInfo> leftOver;
    require(com::GetErrorInfo(0, leftOver.put()) != com::S_OK, input,
            "error information left in the thread's slot");
    require(com::liveObjectCount() == liveBefore, input, "objects left alive after the input");
    return 0;
}
