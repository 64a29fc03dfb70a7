/*
 * Reads a text from end to end and folds it into one 16-bit value. The main loop takes four
 * vectors per step into four separate accumulators, which are then merged and narrowed, and a
 * plain loop adds the units left over. The result depends on every unit, so the reads can't be
 * dropped as long as the caller uses it.
 */
#include "TextRead.h"

#include <cstring>

namespace bench {

namespace {

// 16 bytes of code units: the vector width every x86-64 and AArch64 machine has.
using Lanes = std::uint64_t __attribute__((vector_size(16)));

Lanes load(const char16_t* units) {
    Lanes lanes;
    // memcpy lets the load start at an address that is not aligned to 16 bytes.
    std::memcpy(&lanes, units, sizeof lanes);
    return lanes;
}

}  // namespace

std::uint16_t readOnce(std::u16string_view text) {
    constexpr std::size_t unitsPerLanes = sizeof(Lanes) / sizeof(char16_t);
    constexpr std::size_t unitsPerStep = 4 * unitsPerLanes;
    Lanes first{};
    Lanes second{};
    Lanes third{};
    Lanes fourth{};
    const char16_t* units = text.data();
    std::size_t index = 0;
    // A step is 4 * 8 = 32 units. A text of 70 units takes two steps and leaves 6 for the last
    // loop.
    for (; index + unitsPerStep <= text.size(); index += unitsPerStep) {
        first |= load(units + index);
        second |= load(units + index + unitsPerLanes);
        third |= load(units + index + 2 * unitsPerLanes);
        fourth |= load(units + index + 3 * unitsPerLanes);
    }
    const Lanes all = first | second | third | fourth;
    // Each 64-bit half holds four code units. The shifts by 32 and then 16 bring all of them into
    // the low 16 bits, which the cast keeps.
    std::uint64_t folded = all[0] | all[1];
    folded |= folded >> 32;
    folded |= folded >> 16;
    auto result = static_cast<std::uint16_t>(folded);
    for (; index < text.size(); ++index)
        result |= text[index];
    return result;
}

}  // namespace bench
