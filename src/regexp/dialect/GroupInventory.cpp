/*
 * Scans the whole pattern once, ahead of the real parse, to count capturing groups and number
 * their names. It reports no errors: a malformed pattern still yields an inventory.
 */
#include "regexp/dialect/GroupInventory.h"

#include "regexp/dialect/GroupName.h"

namespace regexp::dialect {

GroupInventory takeGroupInventory(std::u16string_view pattern) {
    GroupInventory inventory;
    const std::size_t size = pattern.size();
    std::size_t position = 0;
    while (position < size) {
        switch (pattern[position]) {
            case u'\\':
                // Skips the escaped unit as well, so `\(` opens nothing. A trailing backslash
                // moves past `size`, which the `<` in the loop test allows for.
                position += 2;
                break;
            case u'[':
                // Inside a class nothing opens a group; `[]` is a whole class.
                for (++position; position < size && pattern[position] != u']';) {
                    position += pattern[position] == u'\\' ? 2 : 1;
                }
                ++position;
                break;
            case u'(':
                if (position + 1 < size && pattern[position + 1] == u'?') {
                    // `(?<` opens a named group unless `=` or `!` follows, which makes it a
                    // lookbehind. The group is counted even when its name turns out to be
                    // malformed.
                    if (position + 2 < size && pattern[position + 2] == u'<' &&
                        (position + 3 >= size ||
                         (pattern[position + 3] != u'=' && pattern[position + 3] != u'!'))) {
                        ++inventory.captureCount;
                        inventory.hasNamedGroups = true;
                        if (auto name = parseGroupName(pattern, position + 3)) {
                            inventory.numberOfName.emplace(std::move(name->name),
                                                           inventory.captureCount);
                        }
                    }
                } else {
                    ++inventory.captureCount;
                }
                ++position;
                break;
            default:
                ++position;
                break;
        }
    }
    return inventory;
}

}  // namespace regexp::dialect
