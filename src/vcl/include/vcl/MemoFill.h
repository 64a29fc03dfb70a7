// MemoFill: lines for a memo gathered away from it, for instance on a work thread, and put
// into it in one go by TMemo::putLines. The lines are kept as the memo's document keeps them,
// so putting them in is one insertion however many there are. Used by one thread at a time;
// it owns its text and borrows nothing.
//
// Qt's document gives every paragraph a block of several hundred bytes and a layout of its
// own, which makes a listing of millions of lines take seconds and gigabytes. So beyond the
// first paragraphBreaks lines of a fill, lines are grouped into paragraphs of up to
// linesPerParagraph lines, the breaks inside one line separators (U+2028); a paragraph also
// ends at the first break after paragraphUnits of text, so that laying out the one that is
// shown, or that the user types in, stays quick. The memo reads both kinds back as CRLF. A
// line separator that is part of the text itself is kept as such, and its place noted, so that
// the memo can mark it and read it back unchanged.
#pragma once

#include <string_view>
#include <vector>

#include <QString>

namespace vcl {

class MemoFill {
  public:
    // Lines of a fill that stay one paragraph each, as typed lines are.
    static constexpr qsizetype paragraphBreaks = 4096;
    // At most this many lines, and about this much text, to each paragraph after those.
    static constexpr qsizetype linesPerParagraph = 512;
    static constexpr qsizetype paragraphUnits = 16384;

    // Appends `line` (UTF-8) and a line break; a CRLF, CR, LF or U+2029 inside it is a break
    // too.
    void Add(std::string_view line);
    // The fill now empties the memo before its lines go in; lines added before are dropped.
    void Clear();

    // Appends `text` (UTF-16) with every CRLF, CR, LF and U+2029 as one break.
    void appendText(QStringView text);

    [[nodiscard]] bool clears() const { return clears_; }
    [[nodiscard]] bool hasLines() const { return !text_.isEmpty(); }
    // The document's text of the lines, breaks as paragraph or line separators.
    [[nodiscard]] const QString& documentText() const { return text_; }
    // Where documentText holds a line separator of the text itself, in ascending order.
    [[nodiscard]] const std::vector<qsizetype>& textLineSeparators() const {
        return textLineSeparators_;
    }

  private:
    void appendBreak();

    QString text_;
    qsizetype breaks_ = 0;
    qsizetype paragraphLines_ = 0;  // lines of the paragraph being filled
    qsizetype paragraphStart_ = 0;  // where it starts in text_
    std::vector<qsizetype> textLineSeparators_;
    bool clears_ = false;
};

}  // namespace vcl
