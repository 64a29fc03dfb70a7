#include "vcl/Memo.h"

#include <vector>

#include <QKeyEvent>
#include <QMetaObject>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "MemoDocumentText.h"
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
    return vcl::narrowText(*document(), mayHoldTextLineSeparators_);
}

void TMemo::SetText(std::string_view text) {
    addedLines_ = {};
    vcl::MemoFill whole;
    whole.appendText(vcl::toQString(text));
    replaceText(whole);
    moveCursor(QTextCursor::Start);
}

void TMemo::addLine(std::string_view line) {
    addedLines_.Add(line);
    scheduleFlush();
}

void TMemo::clearLines() {
    addedLines_.Clear();
    scheduleFlush();
}

void TMemo::putLines(const vcl::MemoFill& lines) {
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
    const vcl::MemoFill lines = std::move(addedLines_);
    addedLines_ = {};
    insertProgramOutput(lines);
}

void TMemo::replaceText(const vcl::MemoFill& text) {
    mayHoldTextLineSeparators_ = !text.textLineSeparators().empty();
    if (!mayHoldTextLineSeparators_) {
        setPlainText(text.documentText());  // records no undo step either
        return;
    }
    setPlainText(QString());
    const ProgramWriting writing(*document());
    QTextCursor start(document());
    vcl::insertLines(start, text);
}

void TMemo::insertProgramOutput(const vcl::MemoFill& lines) {
    if (lines.clears()) {
        replaceText(lines);
    } else if (lines.hasLines()) {
        const ProgramWriting writing(*document());
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        // Text after the last break (a line separator of the text's own is none): the lines
        // start on a line of their own.
        const QString lastLine = end.block().text();
        if (!lastLine.isEmpty() &&
            (!lastLine.endsWith(QChar::LineSeparator) || vcl::followsTextLineSeparator(end))) {
            end.insertText(QString(QChar::ParagraphSeparator));
        }
        mayHoldTextLineSeparators_ |= !lines.textLineSeparators().empty();
        vcl::insertLines(end, lines);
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
    vcl::MemoFill pasted;
    pasted.appendText(source->text());
    mayHoldTextLineSeparators_ |= !pasted.textLineSeparators().empty();
    QTextCursor cursor = textCursor();
    vcl::insertLines(cursor, pasted);
    setTextCursor(cursor);
    ensureCursorVisible();
}
