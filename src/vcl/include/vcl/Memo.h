// TMemo: a multi-line text box that wraps long lines and has no scroll bars. Its text is
// UTF-8 with CRLF line breaks, as the programs that fill it expect: Lines.Add appends a line
// followed by a break, and Text returns what the box holds, typed text included.
//
// Appending is buffered: the added lines reach the Qt document in one insertion, when control
// returns to the event loop, when the text is read or when a click's handler has ended,
// whichever comes first. So listing many lines costs about one setting of the whole text.
// Once added lines are in, the caret stands after the last one and the box shows it; setting
// the whole text leaves the caret at the start. Owned by its Qt parent.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QPlainTextEdit>
#include <QString>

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

    // Puts lines added since the last flush into the document now.
    void flushAddedLines();
    // Flushes every memo that has lines waiting: what a click's handler wrote is in its boxes
    // before the click counts as done.
    static void flushEveryMemo();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    friend class TMemoLines;
    void addLine(std::string_view line);
    void clearLines();
    void scheduleFlush();
    static std::vector<TMemo*>& memosWithAddedLines();

    QString addedLines_;           // lines not yet in the document, each ended by '\n'
    bool replaceOnFlush_ = false;  // Clear came since the last flush: the flush sets the text
    bool flushScheduled_ = false;
};
