// TMemo: a multi-line text box that wraps long lines and has no scroll bars. Its text is
// UTF-8 with CRLF line breaks, as the programs that fill it expect: Lines.Add appends a line
// followed by a break, and Text returns what the box holds, typed text included.
//
// Appending is buffered: the added lines reach the Qt document in one insertion, when control
// returns to the event loop, when the text is read or when a click's handler has ended,
// whichever comes first. Lines gathered elsewhere (a MemoFill, say on a work thread) go in
// with putLines, likewise in one insertion. Either way the lines are kept as MemoFill says,
// so millions of them cost about one copy of their text. What the program puts in is not
// undoable: Ctrl+Z undoes the user's own typing and pasting back to the program's last output.
// Once added lines are in, the caret stands after the last one and the box shows it; setting
// the whole text leaves the caret at the start. Owned by its Qt parent.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QPlainTextEdit>

#include "vcl/MemoFill.h"

class TMemo;

// The memo's lines, as its Lines member.
class TMemoLines {
  public:
    TMemoLines(const TMemoLines&) = delete;
    TMemoLines& operator=(const TMemoLines&) = delete;

    // Appends `line` as a new last line; a last line without a break gets one first.
    void Add(std::string_view line);
    // Empties the box.
    void Clear();

  private:
    friend class TMemo;
    explicit TMemoLines(TMemo& memo) : memo_(memo) {}
    TMemo& memo_;
};

class TMemo : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit TMemo(QWidget* parent);
    ~TMemo() override;

    TMemoLines Lines{*this};

    // The whole text, every line break as CRLF.
    [[nodiscard]] std::string Text();
    void SetText(std::string_view text);

    // Puts `lines` in now, after any lines added before: as Clear then Add would, in one go.
    void putLines(const vcl::MemoFill& lines);

    // Puts lines added since the last flush into the document now.
    void flushAddedLines();
    // Flushes every memo that has lines waiting: what a click's handler wrote is in its boxes
    // before the click counts as done.
    static void flushEveryMemo();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Pasted and dropped text: its line breaks kept as MemoFill keeps them, undoable.
    void insertFromMimeData(const QMimeData* source) override;

  private:
    friend class TMemoLines;
    void addLine(std::string_view line);
    void clearLines();
    void scheduleFlush();
    void insertProgramOutput(const vcl::MemoFill& lines);
    void replaceText(const vcl::MemoFill& text);
    static std::vector<TMemo*>& memosWithAddedLines();

    vcl::MemoFill addedLines_;  // lines not yet in the document
    bool flushScheduled_ = false;
    // A line separator of the text itself may be in the document (see MemoDocumentText.h).
    bool mayHoldTextLineSeparators_ = false;
};
