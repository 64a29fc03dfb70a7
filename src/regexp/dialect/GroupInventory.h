// The capturing groups of a whole pattern, found before translating it: a backreference \n is
// one only when n is at most the number of groups, forward ones included, and \k<name> may name
// a group that comes later.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace regexp::dialect {

struct GroupInventory {
    int captureCount = 0;
    bool hasNamedGroups = false;                 // then \k must be a named reference
    std::map<std::u16string, int> numberOfName;  // first group of each well-formed name
};

GroupInventory takeGroupInventory(std::u16string_view pattern);

}  // namespace regexp::dialect
