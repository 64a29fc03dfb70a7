#include "vcl/Memo.h"

#include <vector>

#include <QKeyEvent>
#include <QMetaObject>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "QtText.h"

namespace {

// While the program writes, the document records no undo steps and forgets the ones it had:
// the program's output is what the user's undo goes back to, never something it removes.
class ProgramWriting {
  public:
    explicit ProgramWriting(QTextDocument& document) : document_(document) {
        document_.setUndoRedoEnabled(false);
    }
    ~ProgramWriting() { document_.setUndoRedoEnabled(true); }
    ProgramWriting(const ProgramWriting&) = delete;
    ProgramWriting& operator=(const ProgramWriting&) = delete;

  private:
    QTextDocument& document_;
};

// The document's last line has text or ends in no break: a line added now needs one first.
bool lastLineIsOpen(const QTextDocument& document) {
    const QString lastBlock = document.lastBlock().text();
    return !lastBlock.isEmpty() && !lastBlock.endsWith(QChar::LineSeparator);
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
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return text.toStdString();
}

void TMemo::SetText(std::string_view text) {
    addedLines_ = {};
    vcl::TMemoFill whole;
    whole.appendText(vcl::toQString(text));
    setPlainText(whole.documentText());
}

void TMemo::addLine(std::string_view line) {
    addedLines_.Add(line);
    scheduleFlush();
}

void TMemo::clearLines() {
    addedLines_.Clear();
    scheduleFlush();
}

void TMemo::putLines(const vcl::TMemoFill& lines) {
    flushAddedLines();
    insertProgramOutput(lines);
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
    const vcl::TMemoFill lines = std::move(addedLines_);
    addedLines_ = {};
    insertProgramOutput(lines);
}

void TMemo::insertProgramOutput(const vcl::TMemoFill& lines) {
    if (lines.clears()) {
        setPlainText(lines.documentText());  // records no undo step either
    } else if (lines.hasLines()) {
        ProgramWriting writing(*document());
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        if (lastLineIsOpen(*document())) {
            end.insertText(QString(QChar::ParagraphSeparator));
        }
        end.insertText(lines.documentText());
    }
    if (lines.hasLines()) {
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

void TMemo::insertFromMimeData(const QMimeData* source) {
    if (source == nullptr || !source->hasText()) {
        return;
    }
    vcl::TMemoFill pasted;
    pasted.appendText(source->text());
    QTextCursor cursor = textCursor();
    cursor.insertText(pasted.documentText());
    setTextCursor(cursor);
    ensureCursorVisible();
}
