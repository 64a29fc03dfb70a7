/*
 * Gathers text into one string, writing each break as a paragraph or a line separator. Line
 * separators already in the input stay, with their positions recorded to tell them from breaks
 * written here. The break counters run on across calls until Clear.
 */
#include "vcl/MemoFill.h"

#include "QtText.h"

namespace vcl {

namespace {

// Plain ASCII without line breaks goes into the text as it is, with no conversion of its own.
bool isPlainAscii(std::string_view line) {
    for (const char unit : line) {
        if (static_cast<unsigned char>(unit) >= 0x80 || unit == '\r' || unit == '\n') {
            return false;
        }
    }
    return true;
}

}  // namespace

void MemoFill::Add(std::string_view line) {
    if (isPlainAscii(line)) {
        text_ += QLatin1StringView(line.data(), static_cast<qsizetype>(line.size()));
    } else {
        appendText(toQString(line));
    }
    appendBreak();
}

void MemoFill::Clear() {
    *this = {};
    // Set after the assignment, which overwrites it.
    clears_ = true;
}

void MemoFill::appendText(QStringView text) {
    qsizetype runStart = 0;
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar unit = text[index];
        if (unit == QChar::LineSeparator) {
            // The pending run is not in text_ yet: with 10 units stored and runStart 0, a
            // separator at index 3 is recorded as 13.
            textLineSeparators_.push_back(text_.size() + (index - runStart));
            continue;
        }
        if (unit != u'\r' && unit != u'\n' && unit != QChar::ParagraphSeparator) {
            continue;
        }
        text_ += text.sliced(runStart, index - runStart);
        appendBreak();
        if (unit == u'\r' && index + 1 < text.size() && text[index + 1] == u'\n') {
            ++index;
        }
        runStart = index + 1;
    }
    text_ += text.sliced(runStart);
}

void MemoFill::appendBreak() {
    ++breaks_;
    ++paragraphLines_;
    // The equality test relies on paragraphLines_ restarting at 0 with every paragraph separator.
    if (breaks_ <= paragraphBreaks || paragraphLines_ == linesPerParagraph ||
        text_.size() - paragraphStart_ >= paragraphUnits) {
        text_ += QChar::ParagraphSeparator;
        paragraphLines_ = 0;
        paragraphStart_ = text_.size();
    } else {
        text_ += QChar::LineSeparator;
    }
}

}  // namespace vcl
