/*
 * Parses one line of JSON into a Request, accepting just the shape the probe needs: a flat object
 * whose values are strings, booleans or null. parseRequest drives a Reader, which holds the text
 * and a single position that its methods move forward. Strings are checked as UTF-8 and converted
 * to UTF-16 while being read. The first problem throws BadRequest with the byte offset reached, so
 * a Request is returned only when the whole line was understood.
 */
#include "Request.h"

#include <cstdint>
#include <cstdio>

#include "com/Text.h"

namespace probe {
namespace {

// The length of the well-formed UTF-8 sequence that starts at `at`, or 0 when the byte there
// does not start one (a stray continuation, an overlong form, a surrogate, beyond U+10FFFF or
// cut short). The first byte gives the length; its bounds narrow the second byte's range.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at) {
    // Reads past the end as 0, which lies outside the ranges tested below, so a sequence cut short
    // is refused without a separate length check. For the same reason `at` itself must be inside
    // the text: at the end the lead would read as 0 and count as a one-byte character.
    const auto byte = [&](std::size_t index) {
        return at + index < text.size() ? static_cast<unsigned char>(text[at + index]) : 0u;
    };
    const unsigned lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xBF;  // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;  // no overlong forms
        if (lead == 0xED)
            high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;  // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    // Examples: E2 82 AC passes and gives 3, C3 28 fails because 28 is below 80, and ED A0 80
    // fails because A0 is above the narrowed limit 9F.
    if (byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t index = 2; index < length; ++index)
        if (byte(index) < 0x80 || byte(index) > 0xBF)
            return 0;
    return length;
}

// A cursor over the text. The position never exceeds the text's size, which substr and the
// subtraction in readHexUnit rely on.
class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    [[noreturn]] void fail(const std::string& what) const {
        throw BadRequest(what + " at byte " + std::to_string(position_));
    }
    void skipSpace() {
        while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\t' ||
                                            text_[position_] == '\r' || text_[position_] == '\n'))
            ++position_;
    }
    bool atEnd() const { return position_ == text_.size(); }
    // The end reads as '\0', so expect() and take() simply fail to match there and need no bounds
    // check of their own.
    char peek() const { return atEnd() ? '\0' : text_[position_]; }
    void expect(char wanted) {
        skipSpace();
        if (peek() != wanted)
            fail(std::string("expected '") + wanted + "'");
        ++position_;
    }
    bool take(char wanted) {
        skipSpace();
        if (peek() != wanted)
            return false;
        ++position_;
        return true;
    }
    // Compares a prefix and does not look at what follows: in "nullx" the word is taken, and
    // parseRequest then fails at the x, where it wants a comma or brace.
    bool takeWord(std::string_view word) {
        skipSpace();
        if (text_.substr(position_, word.size()) != word)
            return false;
        position_ += word.size();
        return true;
    }

    std::u16string readString() {
        expect('"');
        std::u16string result;
        std::size_t runStart = position_;
        auto flushRun = [&] {
            com::appendWide(text_.substr(runStart, position_ - runStart), result);
        };
        while (true) {
            if (atEnd())
                fail("unterminated string");
            const char character = text_[position_];
            if (character == '"') {
                // Flushed before stepping over the quote, so that the quote stays out of the run.
                flushRun();
                ++position_;
                return result;
            }
            // The cast matters where char is signed: bytes from 0x80 up would be negative and be
            // refused as control characters.
            if (static_cast<unsigned char>(character) < 0x20)
                fail("control character in string");
            if (character != '\\') {
                // Steps over whole sequences, so a run never ends in the middle of a character.
                const std::size_t length = utf8SequenceLength(text_, position_);
                if (length == 0)
                    failOnByte();
                position_ += length;
                continue;
            }
            flushRun();
            ++position_;
            if (atEnd())
                fail("unterminated escape");
            const char escape = text_[position_++];
            switch (escape) {
                case '"':
                case '\\':
                case '/':
                    result += static_cast<char16_t>(escape);
                    break;
                case 'b':
                    result += u'\b';
                    break;
                case 'f':
                    result += u'\f';
                    break;
                case 'n':
                    result += u'\n';
                    break;
                case 'r':
                    result += u'\r';
                    break;
                case 't':
                    result += u'\t';
                    break;
                case 'u':
                    // Surrogate escapes are added as single units: a pair written as two escapes
                    // joins up in the result, and a lone one is kept.
                    result += readHexUnit();
                    break;
                default:
                    fail(std::string("unknown escape \\") + escape);
            }
            runStart = position_;
        }
    }

  private:
    [[noreturn]] void failOnByte() const {
        // "0x" and two digits take five bytes with the terminator. The inner cast keeps a byte
        // such as 0xFF from being sign-extended into eight digits.
        char value[8];
        std::snprintf(value, sizeof value, "0x%02X",
                      static_cast<unsigned>(static_cast<unsigned char>(text_[position_])));
        fail(std::string("invalid UTF-8 byte ") + value);
    }

    char16_t readHexUnit() {
        // Counts what is left of the whole line, closing quote included, so a short escape
        // followed by enough text fails below as a bad digit.
        if (text_.size() - position_ < 4)
            fail("short \\u escape");
        std::uint32_t unit = 0;
        for (int index = 0; index < 4; ++index) {
            const char digit = text_[position_++];
            // Makes room for the next digit: 00e9 goes 0, 0, 0xE, 0xE9. Four digits give at most
            // 0xFFFF, which fits the unit.
            unit <<= 4;
            if (digit >= '0' && digit <= '9')
                unit |= static_cast<std::uint32_t>(digit - '0');
            else if (digit >= 'a' && digit <= 'f')
                unit |= static_cast<std::uint32_t>(digit - 'a' + 10);
            else if (digit >= 'A' && digit <= 'F')
                unit |= static_cast<std::uint32_t>(digit - 'A' + 10);
            else
                fail("bad hex digit in \\u escape");
        }
        return static_cast<char16_t>(unit);
    }

    // A view, so the line must outlive the Reader; the strings it returns own their text.
    std::string_view text_;
    std::size_t position_ = 0;
};

}  // namespace

// An empty object parses and leaves the fields unset; answer() is what insists on a pattern and an
// input. When a field is given twice with values, the later one stays.
Request parseRequest(std::string_view line) {
    Reader reader(line);
    Request request;
    reader.expect('{');
    if (!reader.take('}')) {
        do {
            const std::string name = com::toNarrow(reader.readString());
            reader.expect(':');
            reader.skipSpace();
            // In a do-while, continue jumps to the condition, so the comma after null is still
            // consumed and the field stays as it was.
            if (reader.takeWord("null"))
                continue;
            auto readBool = [&](std::optional<bool>& target) {
                if (reader.takeWord("true"))
                    target = true;
                else if (reader.takeWord("false"))
                    target = false;
                else
                    reader.fail("\"" + name + "\" must be true, false or null");
            };
            // Checks for the quote itself so that the message names the field; readString would
            // just report a missing quote.
            auto readText = [&](std::optional<std::u16string>& target) {
                if (reader.peek() != '"')
                    reader.fail("\"" + name + "\" must be a string or null");
                target = reader.readString();
            };
            if (name == "pattern") {
                readText(request.pattern);
            } else if (name == "replace") {
                readText(request.replace);
            } else if (name == "input") {
                readText(request.input);
            } else if (name == "ignoreCase") {
                readBool(request.ignoreCase);
            } else if (name == "global") {
                readBool(request.global);
            } else if (name == "multiline") {
                readBool(request.multiline);
            } else {
                reader.fail("unknown field \"" + name + "\"");
            }
        } while (reader.take(','));
        // A trailing comma does not get here: the loop goes round again and readString fails on
        // the brace.
        reader.expect('}');
    }
    reader.skipSpace();
    if (!reader.atEnd())
        reader.fail("text after the object");
    return request;
}

}  // namespace probe
