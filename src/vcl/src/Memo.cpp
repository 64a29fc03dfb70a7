#include "vcl/Memo.h"

#include <cstddef>
#include <vector>

#include <QKeyEvent>
#include <QMetaObject>
#include <QMimeData>
#include <QScrollBar>
#include <QStringEncoder>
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

bool isBreak(QChar unit) {
    return unit == QChar::ParagraphSeparator || unit == QChar::LineSeparator;
}

// How many UTF-8 bytes the document's text takes, every break as CRLF; a lone surrogate
// becomes U+FFFD, as in Qt's conversion.
std::size_t narrowSizeWithCrLfBreaks(QStringView raw) {
    std::size_t size = 0;
    for (qsizetype index = 0; index < raw.size(); ++index) {
        const char16_t unit = raw[index].unicode();
        if (isBreak(raw[index])) {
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

// The document's text as UTF-8, every break, paragraph or line separator, as CRLF. Written
// once into a string of its final size: replacing in the document's text would move the rest
// of it at every break, and converting a copy would hold the text three times over.
std::string narrowWithCrLfBreaks(QStringView raw) {
    std::string text(narrowSizeWithCrLfBreaks(raw), '\0');
    QStringEncoder encoder(QStringEncoder::Utf8);
    char* out = text.data();
    qsizetype runStart = 0;
    for (qsizetype index = 0; index <= raw.size(); ++index) {
        if (index == raw.size() || isBreak(raw[index])) {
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
    return narrowWithCrLfBreaks(document()->toRawText());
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
