/*
 * Implements the object's properties and its three operations around one lazily compiled pattern.
 * The setters that affect compilation drop the compiled state when a value really changes, and the
 * next operation rebuilds it through operate. Execute, Test and Replace check and clear their
 * output, then give operate a lambda that walks the matches with forEachMatch and fills the output
 * last, so a later failure leaves it cleared.
 */
#include "RegExp.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>
#include <variant>

#include "GrowableArray.h"
#include "InterfaceEdge.h"
#include "MatchCollection.h"
#include "MatchList.h"
#include "MatchSearch.h"
#include "Messages.h"
#include "ReplacementTemplate.h"
#include "com/Bstr.h"
#include "com/Text.h"
#include "com/Variant.h"

namespace regexp {
namespace {

using VBScript_RegExp_55_TLB::IRegExp2;

// Offsets and counts travel as 32-bit integers, so longer texts are refused up front.
constexpr std::size_t longestText = std::numeric_limits<std::int32_t>::max() - 1;

// A null BSTR reads as empty text. The length comes from the BSTR itself, not from a terminator,
// so embedded zero characters are kept. The view borrows the BSTR.
std::u16string_view textOf(com::BSTR text) noexcept {
    return text == nullptr ? std::u16string_view{}
                           : std::u16string_view{text, com::SysStringLen(text)};
}

// VARIANT_TRUE is -1, not 1, so a plain cast of the bool would be wrong.
com::VARIANT_BOOL toVariantBool(bool value) noexcept {
    return value ? com::VARIANT_TRUE : com::VARIANT_FALSE;
}

// The answer of the three flag getters.
com::HRESULT giveFlag(bool value, com::VARIANT_BOOL* answer) noexcept {
    if (answer == nullptr)
        return reportNullPointer(IRegExp2::iid);
    *answer = toVariantBool(value);
    return com::S_OK;
}

com::HRESULT reportTextTooLong() noexcept {
    return com::reportError(com::E_INVALIDARG, messages::textTooLong, IRegExp2::iid);
}

// Hands `text` out as a new BSTR in *target.
com::HRESULT giveText(std::u16string_view text, com::BSTR* target) {
    *target = com::allocateBstr(text);
    // Null is a failure only for non-empty text; for empty text a null BSTR is a valid answer,
    // since it reads as empty.
    if (*target == nullptr && !text.empty())
        throw std::bad_alloc();
    return com::S_OK;
}

// The replacement template a variant holds: text as it is, nothing for empty or null, and
// numbers and booleans as they are written.
Outcome<std::u16string> replacementTemplate(const com::VARIANT& replacement) {
    // An integer -5 becomes the text "-5", and a boolean with any non-zero value becomes "True".
    // Other types, floating-point ones included, are refused as a type mismatch.
    switch (replacement.vt) {
        case com::VT_BSTR:
            return std::u16string(textOf(replacement.bstrVal));
        case com::VT_EMPTY:
        case com::VT_NULL:
            return std::u16string();
        case com::VT_I4:
            return com::toWide(std::to_string(replacement.lVal));
        case com::VT_BOOL:
            return std::u16string(replacement.boolVal != com::VARIANT_FALSE ? u"True" : u"False");
        default:
            return Failure{com::DISP_E_TYPEMISMATCH, u"The replacement must be text"};
    }
}

}  // namespace

com::HRESULT RegExp::get_Pattern(com::BSTR* pattern) {
    return guardCall(IRegExp2::iid, [&] {
        if (pattern == nullptr)
            return reportNullPointer(IRegExp2::iid);
        return giveText(pattern_, pattern);
    });
}

com::HRESULT RegExp::put_Pattern(com::BSTR pattern) {
    return guardCall(IRegExp2::iid, [&] {
        const std::u16string_view text = textOf(pattern);
        if (text == pattern_)
            return com::S_OK;
        // Assigned before the drop: if the copy throws, the old text and its compiled form still
        // belong together.
        pattern_.assign(text);
        dropCompiled();
        return com::S_OK;
    });
}

void RegExp::setCompileFlag(bool& flag, com::VARIANT_BOOL value) noexcept {
    // Any non-zero value counts as true, so going from -1 to 1 is no change and keeps the compiled
    // pattern.
    const bool on = value != com::VARIANT_FALSE;
    if (flag == on)
        return;
    flag = on;
    dropCompiled();
}

void RegExp::dropCompiled() noexcept {
    cache_.reset();  // borrows compiled_'s strategy
    compiled_.reset();
}

com::HRESULT RegExp::get_IgnoreCase(com::VARIANT_BOOL* ignoreCase) {
    return giveFlag(ignoreCase_, ignoreCase);
}

com::HRESULT RegExp::put_IgnoreCase(com::VARIANT_BOOL ignoreCase) {
    setCompileFlag(ignoreCase_, ignoreCase);
    return com::S_OK;
}

com::HRESULT RegExp::get_Global(com::VARIANT_BOOL* global) {
    return giveFlag(global_, global);
}

com::HRESULT RegExp::put_Global(com::VARIANT_BOOL global) {
    global_ = global != com::VARIANT_FALSE;
    return com::S_OK;
}

com::HRESULT RegExp::get_Multiline(com::VARIANT_BOOL* multiline) {
    return giveFlag(multiline_, multiline);
}

com::HRESULT RegExp::put_Multiline(com::VARIANT_BOOL multiline) {
    setCompileFlag(multiline_, multiline);
    return com::S_OK;
}

template <class Body>
com::HRESULT RegExp::operate(com::BSTR source, Body&& body) {
    const std::u16string_view subject = textOf(source);
    if (subject.size() > longestText)
        return reportTextTooLong();
    // A pattern that fails to compile leaves compiled_ null, so the next operation compiles again
    // and reports the failure anew.
    if (!compiled_) {
        auto compiled = CompiledPattern::compile(pattern_, ignoreCase_, multiline_, options_);
        if (auto* failure = std::get_if<Failure>(&compiled))
            return reportFailure(*failure, IRegExp2::iid);
        compiled_ = std::move(std::get<std::unique_ptr<CompiledPattern>>(compiled));
        cache_ = std::make_unique<engine::SearchCache>(compiled_->strategy());
    }
    engine::Search search(*cache_, subject);
    return body(subject, *compiled_, search);
}

com::HRESULT RegExp::Execute(com::BSTR source, com::IDispatch** matches) {
    return guardCall(IRegExp2::iid, [&] {
        if (matches == nullptr)
            return reportNullPointer(IRegExp2::iid);
        *matches = nullptr;
        return operate(source, [&](std::u16string_view subject, const CompiledPattern& compiled,
                                   engine::Search& search) {
            MatchList list(compiled.groupCount());
            if (auto failure = forEachMatch(
                    search, subject, global_,
                    [&](const std::size_t* offsets) { list.append(offsets, subject); }))
                return reportFailure(*failure, IRegExp2::iid);
            list.finish();
            *matches = com::makeObject<MatchCollection>(std::move(list)).detach();
            return com::S_OK;
        });
    });
}

com::HRESULT RegExp::Test(com::BSTR source, com::VARIANT_BOOL* matched) {
    return guardCall(IRegExp2::iid, [&] {
        if (matched == nullptr)
            return reportNullPointer(IRegExp2::iid);
        *matched = com::VARIANT_FALSE;
        return operate(source, [&](std::u16string_view subject, const CompiledPattern&,
                                   engine::Search& search) {
            // The search below gets false whatever global_ says, since one match settles the
            // answer.
            bool found = false;
            if (auto failure =
                    forEachMatch(search, subject, false, [&](const std::size_t*) { found = true; }))
                return reportFailure(*failure, IRegExp2::iid);
            *matched = toVariantBool(found);
            return com::S_OK;
        });
    });
}

com::HRESULT RegExp::Replace(com::BSTR source, com::VARIANT replacement, com::BSTR* result) {
    return guardCall(IRegExp2::iid, [&] {
        if (result == nullptr)
            return reportNullPointer(IRegExp2::iid);
        *result = nullptr;
        // Converted before operate, so an unusable replacement is reported even when the pattern
        // is also invalid or the subject too long.
        auto replacementText = replacementTemplate(replacement);
        if (auto* failure = std::get_if<Failure>(&replacementText))
            return reportFailure(*failure, IRegExp2::iid);
        return operate(source, [&](std::u16string_view subject, const CompiledPattern& compiled,
                                   engine::Search& search) {
            // The matches first, with the length of the result; then the result, written once.
            const ReplacementTemplate substitution(std::get<std::u16string>(replacementText),
                                                   compiled);
            // At least 2, and more when the template names groups. Match k starts at k * stride in
            // found: with a stride of 4 the third match starts at index 8.
            const std::size_t stride = substitution.offsetsPerMatch();
            GrowableArray<std::int32_t> found;
            std::size_t resultLength = subject.size();
            if (auto failure =
                    forEachMatch(search, subject, global_, [&](const std::size_t* offsets) {
                        std::int32_t* kept = found.extend(stride);
                        // The narrowing cast cannot overflow, since operate has refused subjects
                        // longer than longestText; -1 marks a group that took no part, as length
                        // and write expect.
                        for (std::size_t i = 0; i < stride; ++i)
                            kept[i] = offsets[i] == engine::unset
                                          ? -1
                                          : static_cast<std::int32_t>(offsets[i]);
                        // Replacing each digit of "a1b2" with "##" takes the length from 4 to 5
                        // after the first match and to 6 after the second: each adds 2 and removes
                        // 1.
                        resultLength += substitution.length(subject, kept);
                        resultLength -= offsets[1] - offsets[0];
                    }))
                return reportFailure(*failure, IRegExp2::iid);
            if (found.empty())
                return giveText(subject, result);
            // Checked before the length is cast to 32 bits below. A subject within the limit can
            // still grow past it through its substitutions.
            if (resultLength > longestText)
                return reportTextTooLong();

            com::Bstr replaced;
            // Allocates the characters without filling them; the loop and the last copy below must
            // write exactly resultLength of them. The BSTR is freed with replaced unless detach
            // gives it away.
            replaced.attach(
                com::SysAllocStringLen(nullptr, static_cast<std::uint32_t>(resultLength)));
            if (replaced.get() == nullptr)
                throw std::bad_alloc();
            char16_t* target = replaced.get();
            std::size_t copiedUpTo = 0;  // the subject before this offset is in the result already
            // Each round copies the text between the previous match and this one, then the
            // substitution. For "a1b2" with "##" the rounds write "a##" and "b##", and the copy
            // after the loop adds an empty tail. Matches must come in order and not overlap.
            for (std::size_t match = 0; match < found.size(); match += stride) {
                const std::int32_t* offsets = found.data() + match;
                const auto start = static_cast<std::size_t>(offsets[0]);
                target = std::copy(subject.data() + copiedUpTo, subject.data() + start, target);
                target = substitution.write(subject, offsets, target);
                copiedUpTo = static_cast<std::size_t>(offsets[1]);
            }
            std::copy(subject.data() + copiedUpTo, subject.data() + subject.size(), target);
            *result = replaced.detach();
            return com::S_OK;
        });
    });
}

}  // namespace regexp
