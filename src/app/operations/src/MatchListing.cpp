// The match-listing operation. Every object lives in a ComPtr declared in the order it is
// made, so each path out releases the last match, then the collection, then the RegExp.
#include "operations/MatchListing.h"

#include <cstdint>
#include <string>

#include "CoRegExp.h"
#include "RegExpCalls.h"
#include "com/Text.h"

namespace operations {

using namespace VBScript_RegExp_55_TLB;

void listMatches(std::u16string_view pattern, std::string_view sourceText, ResultsBox& results) {
    const com::ComPtr<IRegExp2> regExp = CoRegExp::Create();
    setPattern(*regExp, pattern);
    setGlobal(*regExp, true);
    setMultiline(*regExp, true);
    const com::ComPtr<IMatchCollection2> matches = execute(*regExp, com::toBstr(sourceText));

    results.clear();
    const std::int32_t matchCount = count(*matches);
    std::string line;  // reused, so a long list costs one conversion per value and no more
    for (std::int32_t index = 0; index < matchCount; ++index) {
        const com::ComPtr<IMatch2> match = item(*matches, index);  // the previous one is gone
        line.clear();
        com::appendNarrow(value(*match).view(), line);
        results.appendLine(line);
    }
}

}  // namespace operations
