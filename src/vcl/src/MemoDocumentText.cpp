#include "MemoDocumentText.h"

#include <cstddef>

#include <QStringEncoder>
#include <QTextBlock>
#include <QTextCharFormat>

namespace vcl {
namespace {

constexpr int textLineSeparatorMark = QTextFormat::UserProperty + 1;

bool isBreak(QChar unit, bool lineSeparatorIsBreak) {
    return unit == QChar::ParagraphSeparator ||
           (lineSeparatorIsBreak && unit == QChar::LineSeparator);
}

// How many UTF-8 bytes `raw` takes, every break as CRLF; a lone surrogate becomes U+FFFD, as
// in Qt's conversion.
std::size_t narrowSize(QStringView raw, bool lineSeparatorIsBreak) {
    std::size_t size = 0;
    for (qsizetype index = 0; index < raw.size(); ++index) {
        const char16_t unit = raw[index].unicode();
        if (isBreak(raw[index], lineSeparatorIsBreak)) {
            size += 2;
        } else if (unit < 0x80) {
            size += 1;
        } else if (unit < 0x800) {
            size += 2;
        } else if (QChar::isHighSurrogate(unit) && index + 1 < raw.size() &&
                   raw[index + 1].isLowSurrogate()) {
            size += 4;
            ++index;
        } else {
            size += 3;
        }
    }
    return size;
}

// `raw` as UTF-8, every break as CRLF. Written once into a string of its final size:
// replacing in the document's text would move the rest of it at every break, and converting a
// copy would hold the text three times over.
std::string narrow(QStringView raw, bool lineSeparatorIsBreak) {
    std::string text(narrowSize(raw, lineSeparatorIsBreak), '\0');
    QStringEncoder encoder(QStringEncoder::Utf8);
    char* out = text.data();
    qsizetype runStart = 0;
    for (qsizetype index = 0; index <= raw.size(); ++index) {
        if (index == raw.size() || isBreak(raw[index], lineSeparatorIsBreak)) {
            out = encoder.appendToBuffer(out, raw.sliced(runStart, index - runStart));
            if (index < raw.size()) {
                *out++ = '\r';
                *out++ = '\n';
            }
            runStart = index + 1;
        }
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
    return text;
}

bool isMarked(const QTextCharFormat& format) {
    return format.boolProperty(textLineSeparatorMark);
}

}  // namespace

void insertLines(QTextCursor& cursor, const MemoFill& lines) {
    // Always in an unmarked format: text typed after a marked separator takes its format.
    QTextCharFormat plain = cursor.charFormat();
    plain.clearProperty(textLineSeparatorMark);
    const QString& text = lines.documentText();
    cursor.beginEditBlock();
    qsizetype runStart = 0;
    if (!lines.textLineSeparators().empty()) {
        QTextCharFormat marked = plain;
        marked.setProperty(textLineSeparatorMark, true);
        for (const qsizetype separator : lines.textLineSeparators()) {
            cursor.insertText(text.sliced(runStart, separator - runStart), plain);
            cursor.insertText(QString(QChar::LineSeparator), marked);
            runStart = separator + 1;
        }
    }
    cursor.insertText(text.sliced(runStart), plain);
    cursor.endEditBlock();
}

bool followsTextLineSeparator(const QTextCursor& cursor) {
    const QString block = cursor.block().text();
    const int offset = cursor.positionInBlock();
    return offset > 0 && block[offset - 1] == QChar::LineSeparator && isMarked(cursor.charFormat());
}

std::string narrowText(const QTextDocument& document, bool mayHoldTextLineSeparators) {
    if (!mayHoldTextLineSeparators) {
        return narrow(document.toRawText(), true);
    }
    // The memo's own line separators become paragraph separators; marked ones stay.
    QString text;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin()) {
            text += QChar::ParagraphSeparator;
        }
        for (QTextBlock::iterator fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            QString piece = fragment.fragment().text();
            if (!isMarked(fragment.fragment().charFormat())) {
                piece.replace(QChar::LineSeparator, QChar::ParagraphSeparator);
            }
            text += piece;
        }
    }
    return narrow(text, false);
}

}  // namespace vcl
