#include "vcl/Memo.h"

#include <vector>

#include <QKeyEvent>
#include <QMetaObject>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "QtText.h"

namespace {

// The document keeps paragraphs; the box's text has CRLF between them. A CRLF given to the
// box becomes one paragraph break.
QString withParagraphBreaks(std::string_view text) {
    QString result = vcl::toQString(text);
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

TMemo::~TMemo() {
    std::erase(memosWithAddedLines(), this);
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

std::vector<TMemo*>& TMemo::memosWithAddedLines() {
    static std::vector<TMemo*> memos;
    return memos;
}

void TMemo::scheduleFlush() {
    if (!flushScheduled_) {
        flushScheduled_ = true;
        memosWithAddedLines().push_back(this);
        QMetaObject::invokeMethod(this, &TMemo::flushAddedLines, Qt::QueuedConnection);
    }
}

void TMemo::flushAddedLines() {
    if (flushScheduled_) {
        flushScheduled_ = false;
        std::erase(memosWithAddedLines(), this);
    }
    const bool added = !addedLines_.isEmpty();
    if (replaceOnFlush_) {
        replaceOnFlush_ = false;
        setPlainText(addedLines_);
    } else if (added) {
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        end.insertText(addedLines_);
    }
    addedLines_.clear();
    if (added) {
        // Added lines are what the user waits for: the caret goes after them, and the box
        // scrolls as far down as it goes so that the last of them shows.
        moveCursor(QTextCursor::End);
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    }
}

void TMemo::flushEveryMemo() {
    while (!memosWithAddedLines().empty()) {
        memosWithAddedLines().back()->flushAddedLines();
    }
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
