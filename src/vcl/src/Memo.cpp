#include "vcl/Memo.h"

#include <QKeyEvent>
#include <QMetaObject>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// The document keeps paragraphs; the box's text has CRLF between them. A CRLF given to the
// box becomes one paragraph break.
QString withParagraphBreaks(std::string_view text) {
    QString result = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return result;
}

}  // namespace

void TMemoLines::Add(std::string_view line) {
    memo_.addLine(line);
}

void TMemoLines::Clear() {
    memo_.clearLines();
}

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
}

std::string TMemo::Text() {
    flushAddedLines();
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return text.toStdString();
}

void TMemo::SetText(std::string_view text) {
    addedLines_.clear();
    replaceOnFlush_ = false;
    setPlainText(withParagraphBreaks(text));
}

void TMemo::addLine(std::string_view line) {
    if (addedLines_.isEmpty() && !replaceOnFlush_ && !document()->lastBlock().text().isEmpty()) {
        addedLines_ += QLatin1Char('\n');  // the last line has no break yet
    }
    addedLines_ += withParagraphBreaks(line);
    addedLines_ += QLatin1Char('\n');
    scheduleFlush();
}

void TMemo::clearLines() {
    addedLines_.clear();
    replaceOnFlush_ = true;
    scheduleFlush();
}

void TMemo::scheduleFlush() {
    if (!flushScheduled_) {
        flushScheduled_ = true;
        QMetaObject::invokeMethod(this, &TMemo::flushAddedLines, Qt::QueuedConnection);
    }
}

void TMemo::flushAddedLines() {
    flushScheduled_ = false;
    if (replaceOnFlush_) {
        replaceOnFlush_ = false;
        setPlainText(addedLines_);
    } else if (!addedLines_.isEmpty()) {
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        end.insertText(addedLines_);
    }
    addedLines_.clear();
}

void TMemo::keyPressEvent(QKeyEvent* event) {
    // Shift+Enter would insert a line separator inside the paragraph; in this box every
    // Enter is a line break.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ShiftModifier)) {
        QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier,
                        event->text(), event->isAutoRepeat(), event->count());
        QPlainTextEdit::keyPressEvent(&plain);
        event->setAccepted(plain.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}
