// A match's groups read the way the group-listing page reads them: its SubMatches, their Count,
// then each Item, released before the next. Shared by the benchmarks that time that reading.
#pragma once

#include <cstdint>

#include "RegExpCalls.h"
#include "VBScript_RegExp_55_TLB.h"

namespace bench {

// Throws ComError when a call fails. The number of units in the groups' texts.
inline std::int64_t readGroupUnits(VBScript_RegExp_55_TLB::IMatch2& match) {
    using namespace VBScript_RegExp_55_TLB;
    const com::ComPtr<ISubMatches> groups = subMatches(match);
    const std::int32_t groupCount = count(*groups);
    std::int64_t units = 0;
    for (std::int32_t index = 0; index < groupCount; ++index)
        units += static_cast<std::int64_t>(item(*groups, index).bstrView().size());
    return units;
}

}  // namespace bench
