/*
 * Converts UTF-16 text to UTF-8 or to wide strings, and measures one encoding in the units of the
 * other. The UTF-8 path joins surrogate pairs into code points before encoding them, while the
 * wide path copies code units one by one. The functions share no state and read their input
 * through views, so the caller's text must stay alive during the call.
 */
#include "TextForms.h"

namespace bench {

namespace {

bool isHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Picks the shortest form by range. The first byte carries the length mark and the top bits, and
// each later byte carries six bits under the mark 80. For example, E9 gives C3 A9.
void appendCodePoint(char32_t point, std::string& target) {
    if (point < 0x80) {
        target.push_back(static_cast<char>(point));
    } else if (point < 0x800) {
        target.push_back(static_cast<char>(0xC0 | (point >> 6)));
        target.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else if (point < 0x10000) {
        target.push_back(static_cast<char>(0xE0 | (point >> 12)));
        target.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
        target.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else {
        target.push_back(static_cast<char>(0xF0 | (point >> 18)));
        target.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
        target.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
        target.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    }
}

}  // namespace

std::string toUtf8(std::u16string_view text) {
    std::string result;
    result.reserve(text.size() + text.size() / 8);
    for (std::size_t index = 0; index < text.size(); ++index) {
        char32_t unit = text[index];
        if (isHighSurrogate(unit) && index + 1 < text.size() && isLowSurrogate(text[index + 1])) {
            // D83D DE00 gives 10000 + (3D << 10) + 200 = 1F600 in hexadecimal. The extra step of
            // the index skips the low half, which is already used.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (text[index + 1] - 0xDC00);
            ++index;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            // A surrogate without its partner has no valid UTF-8 form, so U+FFFD takes its place.
            unit = 0xFFFD;
        }
        appendCodePoint(unit, result);
    }
    return result;
}

std::size_t toUtf8Size(std::u16string_view text) {
    std::size_t size = 0;
    // Each half of a surrogate pair adds 2, so a pair comes to the four bytes of its UTF-8 form
    // without looking ahead.
    for (const char16_t unit : text)
        size += unit < 0x80                                     ? 1
                : unit < 0x800                                  ? 2
                : isHighSurrogate(unit) || isLowSurrogate(unit) ? 2
                                                                : 3;
    return size;
}

std::int64_t utf16Length(std::string_view text) {
    std::int64_t length = 0;
    for (const char byte : text) {
        const auto unit = static_cast<unsigned char>(byte);
        // Continuation bytes add nothing. A lead byte of F0 or more starts a code point above
        // FFFF, which takes a surrogate pair in UTF-16.
        if ((unit & 0xC0) != 0x80)
            length += unit >= 0xF0 ? 2 : 1;
    }
    return length;
}

std::wstring widenCodeUnits(std::u16string_view text) {
    return {text.begin(), text.end()};
}

}  // namespace bench
