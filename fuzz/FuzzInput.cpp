/*
 * Turns the raw bytes of one fuzzer input into a FuzzInput and has no failure result, so each byte
 * string gives some pattern, template and text. The parser takes the option byte, cuts the rest at
 * the first two separators and hands each piece to the decoder. The decoder reads one sequence at
 * a time and writes it as one or two UTF-16 units, moving on by at least one byte per round, so it
 * ends.
 */
#include "FuzzInput.h"

#include <algorithm>

namespace fuzz {
namespace {

bool isContinuation(std::uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// Decodes the sequence at bytes[0..]: how many bytes it takes and the scalar it gives, or 0
// bytes when it is not a valid (extended) sequence.
struct Sequence {
    std::size_t length = 0;
    char32_t value = 0;
};

// The lead byte is read unchecked, so bytes must not be empty; the loop in decodeCodeUnits sees to
// that.
Sequence decodeSequence(std::span<const std::uint8_t> bytes) {
    const std::uint8_t lead = bytes[0];
    if (lead < 0x80)
        return {1, lead};
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    // C0 and C1 could only start overlong forms of ASCII, so they are no leads here.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return {};
    }
    if (bytes.size() < length)
        return {};
    for (std::size_t index = 1; index < length; ++index) {
        if (!isContinuation(bytes[index]))
            return {};
        value = (value << 6) | (bytes[index] & 0x3F);
    }
    // The minimum refuses overlong forms: E0 80 80 gives 0, below 0x800. F4 90 80 80 gives
    // 0x110000 and is refused too, while ED A0 80 passes as the surrogate 0xD800.
    if (value < minimum || value > 0x10FFFF)
        return {};
    return {length, value};
}

}  // namespace

std::u16string decodeCodeUnits(std::span<const std::uint8_t> bytes) {
    std::u16string units;
    units.reserve(bytes.size());
    while (!bytes.empty()) {
        const Sequence sequence = decodeSequence(bytes);
        if (sequence.length == 0) {
            // ASCII bytes decode as themselves, so only 0x80 to 0xFF arrive here and give 0xDC80
            // to 0xDCFF. Just one byte is dropped, so the next one is tried as a lead again.
            units.push_back(static_cast<char16_t>(0xDC00 | bytes[0]));
            bytes = bytes.subspan(1);
            continue;
        }
        if (sequence.value >= 0x10000) {
            // For U+1F600 the offset is 0xF600, which gives the pair D83D DE00.
            const char32_t offset = sequence.value - 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 | (offset >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 | (offset & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(sequence.value));
        }
        bytes = bytes.subspan(sequence.length);
    }
    return units;
}

FuzzInput parseFuzzInput(std::span<const std::uint8_t> bytes) {
    FuzzInput input;
    if (bytes.empty())
        return input;
    const std::uint8_t options = bytes[0];
    input.ignoreCase = (options & 0x01) != 0;
    input.global = (options & 0x02) != 0;
    input.multiline = (options & 0x04) != 0;
    if ((options & 0x08) != 0) {
        static constexpr ReplacementKind kinds[] = {ReplacementKind::empty, ReplacementKind::null,
                                                    ReplacementKind::integer,
                                                    ReplacementKind::boolean};
        input.replacementKind = kinds[(options >> 4) & 0x03];
    }
    bytes = bytes.subspan(1);

    // The text is the last part, so a separator byte inside it is only an escaped unit.
    auto takePart = [&bytes]() {
        const auto end = std::find(bytes.begin(), bytes.end(), partSeparator);
        const auto length = static_cast<std::size_t>(end - bytes.begin());
        std::u16string part = decodeCodeUnits(bytes.first(length));
        // Without a separator, length + 1 would reach one past the end; the minimum then leaves
        // bytes empty, and the parts that follow are empty too.
        bytes = bytes.subspan(std::min(length + 1, bytes.size()));
        return part;
    };
    input.pattern = takePart();
    input.replaceTemplate = takePart();
    input.text = decodeCodeUnits(bytes);
    return input;
}

}  // namespace fuzz
