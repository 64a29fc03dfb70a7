/*
 * Turns a request into calls on a regular expression object and writes the outcome as JSON text.
 * answer() checks the required fields, applies the settings, then either replaces or has
 * executeAnswer walk the matches and their groups. Component text and error messages both go
 * through appendJsonString, so quoting is decided in one place. A ComError thrown on the way
 * yields an error object, and the partly built answer is dropped.
 */
#include "Answer.h"

#include "CoRegExp.h"
#include "ComError.h"
#include "RegExpCalls.h"
#include "com/Text.h"
#include "com/Variant.h"

namespace probe {
namespace {

using namespace VBScript_RegExp_55_TLB;

std::string executeAnswer(IRegExp2& regExp, std::u16string_view input) {
    const com::ComPtr<IMatchCollection2> matches = execute(regExp, input);
    std::string json = "{\"matches\": [";
    const std::int32_t matchCount = count(*matches);
    for (std::int32_t index = 0; index < matchCount; ++index) {
        const com::ComPtr<IMatch2> match = item(*matches, index);
        const com::Bstr text = value(*match);
        const std::int32_t start = firstIndex(*match);
        const std::int32_t size = length(*match);
        // The separator goes in front of the second and later matches; with no matches the loop is
        // skipped and the answer is {"matches": []}.
        json += index == 0 ? "{\"index\": " : ", {\"index\": ";
        json += std::to_string(start);
        json += ", \"length\": ";
        json += std::to_string(size);
        json += ", \"value\": ";
        appendJsonString(text.view(), json);
        json += ", \"groups\": [";
        const com::ComPtr<ISubMatches> groups = subMatches(*match);
        const std::int32_t groupCount = count(*groups);
        for (std::int32_t group = 0; group < groupCount; ++group) {
            if (group > 0)
                json += ", ";
            const com::Variant groupValue = item(*groups, group);
            // An empty or null variant becomes null, which keeps it distinct from an empty string
            // value, written as "".
            if (groupValue.type() == com::VT_EMPTY || groupValue.type() == com::VT_NULL)
                json += "null";
            else if (groupValue.type() == com::VT_BSTR)
                appendJsonString(groupValue.bstrView(), json);
            else
                throwComError(com::DISP_E_TYPEMISMATCH, nullptr, ISubMatches::iid);
        }
        json += "]}";
    }
    json += "]}";
    return json;
}

}  // namespace

void appendJsonString(std::u16string_view text, std::string& json) {
    static constexpr char hexDigits[] = "0123456789abcdef";
    json += '"';
    for (const char16_t unit : text) {
        if (unit == u'"' || unit == u'\\') {
            json += '\\';
            json += static_cast<char>(unit);
        } else if (unit >= 0x20 && unit < 0x7F) {
            json += static_cast<char>(unit);
        } else {
            json += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                json += hexDigits[(unit >> shift) & 0xF];
        }
    }
    json += '"';
}

std::string errorAnswer(std::string_view message) {
    std::string json = "{\"error\": ";
    appendJsonString(com::toWide(message), json);
    json += '}';
    return json;
}

std::string answer(const Request& request) {
    // Running the empty pattern in place of a forgotten one would pass for a real answer.
    if (!request.pattern)
        return errorAnswer("the request has no \"pattern\"");
    if (!request.input)
        return errorAnswer("the request has no \"input\"");
    // ComError is the one type caught here; other exceptions leave answer().
    try {
        const com::ComPtr<IRegExp2> regExp = CoRegExp::Create();
        setPattern(*regExp, *request.pattern);
        // Tests presence, not the value: an absent setting makes no call, while a given false is
        // still passed on.
        if (request.ignoreCase)
            setIgnoreCase(*regExp, *request.ignoreCase);
        if (request.global)
            setGlobal(*regExp, *request.global);
        if (request.multiline)
            setMultiline(*regExp, *request.multiline);
        // An empty replacement string is still present, so it takes the replace path below.
        if (!request.replace)
            return executeAnswer(*regExp, *request.input);
        const com::Variant replacement(*request.replace);
        const com::Bstr result = replace(*regExp, *request.input, replacement);
        std::string json = "{\"result\": ";
        appendJsonString(result.view(), json);
        json += '}';
        return json;
    } catch (const ComError& error) {
        return errorAnswer(error.what());
    }
}

}  // namespace probe
