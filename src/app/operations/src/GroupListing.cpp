// The group-listing operation. At most one match and one submatch list are held at a time:
// both are scoped to one turn of the outer loop.
#include "operations/GroupListing.h"

#include <cstdint>
#include <string>

#include "CoRegExp.h"
#include "ComError.h"
#include "RegExpCalls.h"
#include "com/Text.h"
#include "com/Variant.h"

namespace operations {
namespace {

using namespace VBScript_RegExp_55_TLB;

// A group's text: null and empty give nothing, a string its conversion. The component gives
// no other kinds; numbers and booleans are written as text all the same, anything else fails.
void appendGroupText(const com::Variant& group, std::string& line) {
    const com::VARIANT& value = group.get();
    switch (value.vt) {
        case com::VT_EMPTY:
        case com::VT_NULL:
            return;
        case com::VT_BSTR:
            com::appendNarrow(group.bstrView(), line);
            return;
        case com::VT_I4:
            line += std::to_string(value.lVal);
            return;
        case com::VT_BOOL:
            line += value.boolVal != com::VARIANT_FALSE ? "True" : "False";
            return;
        default:
            throwComError(com::DISP_E_TYPEMISMATCH, nullptr, ISubMatches::iid);
    }
}

}  // namespace

void listGroups(std::string_view sourceText, LineSink& results) {
    const com::ComPtr<IRegExp2> regExp = CoRegExp::Create();
    setPattern(*regExp, groupListingPattern);
    setIgnoreCase(*regExp, true);
    setGlobal(*regExp, true);
    const com::ComPtr<IMatchCollection2> matches = execute(*regExp, com::toBstr(sourceText));

    const std::int32_t matchCount = count(*matches);
    std::string line;
    for (std::int32_t matchIndex = 0; matchIndex < matchCount; ++matchIndex) {
        const com::ComPtr<IMatch2> match = item(*matches, matchIndex);
        line.clear();
        com::appendNarrow(value(*match).view(), line);
        results.appendLine(line);

        const com::ComPtr<ISubMatches> groups = subMatches(*match);
        const std::int32_t groupCount = count(*groups);
        for (std::int32_t groupIndex = 0; groupIndex < groupCount; ++groupIndex) {
            line.assign("    $");
            line += std::to_string(groupIndex + 1);
            const com::Variant group = item(*groups, groupIndex);
            line += " = ";
            appendGroupText(group, line);
            results.appendLine(line);
        }
    }
}

}  // namespace operations
