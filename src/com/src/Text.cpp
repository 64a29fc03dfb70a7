// UTF-8 <-> UTF-16. Ill-formed UTF-8 is replaced per maximal subpart (one U+FFFD for each
// longest prefix of a valid sequence, or for a single byte that starts none), the policy of
// the Unicode standard and of the web's decoders. Runs of ASCII are copied in blocks.
#include "com/Text.h"

#include "BstrStorage.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace com {
namespace {

constexpr char16_t replacementCharacter = 0xFFFD;

// Writes the UTF-16 of `utf8` at `out` (room for utf8.size() units is enough: no sequence
// makes more units than it has bytes) and returns the end.
char16_t* decodeUtf8(std::string_view utf8, char16_t* out) noexcept {
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = in + utf8.size();
    while (in != end) {
        // ASCII runs, eight bytes at a time.
        while (end - in >= 8) {
            std::uint64_t block;
            std::memcpy(&block, in, 8);
            if ((block & 0x8080808080808080ull) != 0)
                break;
            char16_t widened[8];  // a local array, so the compiler knows it aliases nothing
            for (int index = 0; index < 8; ++index)
                widened[index] = in[index];
            std::memcpy(out, widened, sizeof widened);
            in += 8;
            out += 8;
        }
        if (in == end)
            break;
        const unsigned lead = *in;
        if (lead < 0x80) {
            *out++ = static_cast<char16_t>(lead);
            ++in;
            continue;
        }
        // The sequence's length and the range its second byte must fall in.
        int continuationBytes;
        unsigned secondLow = 0x80, secondHigh = 0xBF;
        std::uint32_t codePoint;
        if (lead >= 0xC2 && lead <= 0xDF) {
            continuationBytes = 1;
            codePoint = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            continuationBytes = 2;
            codePoint = lead & 0x0F;
            if (lead == 0xE0)
                secondLow = 0xA0;  // no overlong forms
            else if (lead == 0xED)
                secondHigh = 0x9F;  // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            continuationBytes = 3;
            codePoint = lead & 0x07;
            if (lead == 0xF0)
                secondLow = 0x90;
            else if (lead == 0xF4)
                secondHigh = 0x8F;  // nothing above U+10FFFF
        } else {
            *out++ = replacementCharacter;
            ++in;
            continue;
        }
        ++in;
        bool complete = true;
        for (int index = 0; index < continuationBytes; ++index) {
            const unsigned low = index == 0 ? secondLow : 0x80;
            const unsigned high = index == 0 ? secondHigh : 0xBF;
            if (in == end || *in < low || *in > high) {
                complete = false;
                break;
            }
            codePoint = (codePoint << 6) | (*in & 0x3F);
            ++in;
        }
        if (!complete) {
            *out++ = replacementCharacter;  // the bytes read so far were the maximal subpart
        } else if (codePoint >= 0x10000) {
            codePoint -= 0x10000;
            *out++ = static_cast<char16_t>(0xD800 + (codePoint >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
        } else {
            *out++ = static_cast<char16_t>(codePoint);
        }
    }
    return out;
}

bool isHighSurrogate(char16_t unit) noexcept {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char16_t unit) noexcept {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Copies the leading ASCII units of `utf16` to `out` as bytes and tells how many there were.
// Whole blocks are tested and narrowed in simple fixed-length loops, which the compiler turns
// into vector code.
std::size_t copyAsciiPrefix(std::u16string_view utf16, char* out) noexcept {
    constexpr std::size_t block = 16;
    std::size_t done = 0;
    const char16_t* const in = utf16.data();
    for (; utf16.size() - done >= block; done += block) {
        char16_t units = 0;
        for (std::size_t index = 0; index < block; ++index)
            units |= in[done + index];
        if (units >= 0x80)
            break;
        char narrowed[block];  // a local array, so the compiler knows it aliases nothing
        for (std::size_t index = 0; index < block; ++index)
            narrowed[index] = static_cast<char>(in[done + index]);
        std::memcpy(out + done, narrowed, block);
    }
    for (; done != utf16.size() && in[done] < 0x80; ++done)
        out[done] = static_cast<char>(in[done]);
    return done;
}

// Whether the four units at `in` are all ASCII.
bool fourAscii(const char16_t* in) noexcept {
    std::uint64_t block;
    std::memcpy(&block, in, 8);
    return (block & 0xFF80FF80FF80FF80ull) == 0;
}

// The exact UTF-8 length of `utf16`, lone surrogates counted as U+FFFD.
std::size_t encodedLength(std::u16string_view utf16) noexcept {
    std::size_t length = 0;
    const char16_t* in = utf16.data();
    const char16_t* const end = in + utf16.size();
    while (in != end) {
        for (; end - in >= 4 && fourAscii(in); in += 4)
            length += 4;
        if (in == end)
            break;
        const char16_t unit = *in++;
        if (unit < 0x80) {
            length += 1;
        } else if (unit < 0x800) {
            length += 2;
        } else if (isHighSurrogate(unit) && in != end && isLowSurrogate(*in)) {
            length += 4;
            ++in;
        } else {
            length += 3;
        }
    }
    return length;
}

char* encodeUtf8(std::u16string_view utf16, char* out) noexcept {
    const char16_t* in = utf16.data();
    const char16_t* const end = in + utf16.size();
    while (in != end) {
        for (; end - in >= 4 && fourAscii(in); in += 4, out += 4) {
            for (int index = 0; index < 4; ++index)
                out[index] = static_cast<char>(in[index]);
        }
        if (in == end)
            break;
        std::uint32_t codePoint = *in++;
        if (codePoint < 0x80) {
            *out++ = static_cast<char>(codePoint);
            continue;
        }
        if (codePoint < 0x800) {
            *out++ = static_cast<char>(0xC0 | (codePoint >> 6));
            *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
            continue;
        }
        if (isHighSurrogate(static_cast<char16_t>(codePoint)) && in != end && isLowSurrogate(*in)) {
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (*in++ - 0xDC00);
            *out++ = static_cast<char>(0xF0 | (codePoint >> 18));
            *out++ = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
            continue;
        }
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
            codePoint = replacementCharacter;
        *out++ = static_cast<char>(0xE0 | (codePoint >> 12));
        *out++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return out;
}

}  // namespace

void appendWide(std::string_view utf8, std::u16string& target) {
    const std::size_t start = target.size();
    target.resize(start + utf8.size());
    char16_t* const end = decodeUtf8(utf8, target.data() + start);
    target.resize(static_cast<std::size_t>(end - target.data()));
}

void appendNarrow(std::u16string_view utf16, std::string& target) {
    // Sized for ASCII, which most text is, so that one pass does it all; only the part after
    // the first other unit is measured before it is encoded.
    const std::size_t start = target.size();
    target.resize(start + utf16.size());
    const std::size_t ascii = copyAsciiPrefix(utf16, target.data() + start);
    if (ascii == utf16.size())
        return;
    const std::u16string_view rest = utf16.substr(ascii);
    target.resize(start + ascii + encodedLength(rest));
    encodeUtf8(rest, target.data() + start + ascii);
}

Bstr toBstr(std::string_view utf8) {
    if (utf8.size() >= 0xFFFFFFF0u / sizeof(char16_t))
        throw std::bad_alloc();
    Bstr result;
    result.attach(detail::allocateUnfilledBstr(static_cast<std::uint32_t>(utf8.size())));
    if (result.get() == nullptr)
        throw std::bad_alloc();
    char16_t* const end = decodeUtf8(utf8, result.get());
    *end = u'\0';
    detail::shrinkBstr(result.get(), static_cast<std::uint32_t>(end - result.get()));
    return result;
}

std::u16string toWide(std::string_view utf8) {
    std::u16string result;
    appendWide(utf8, result);
    return result;
}

std::string toNarrow(std::u16string_view utf16) {
    std::string result;
    appendNarrow(utf16, result);
    return result;
}

}  // namespace com
