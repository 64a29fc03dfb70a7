// How a memo's text lives in its Qt document: lines put in as MemoFill keeps them, and the
// document read back as the box's UTF-8 text with CRLF breaks. A line separator that belongs to
// the text carries a mark in its character format; every other one is a break of the memo's.
#pragma once

#include <string>

#include <QTextCursor>
#include <QTextDocument>

#include "vcl/MemoFill.h"

namespace vcl {

// Inserts `lines` at `cursor`, in the character format there, as one edit.
void insertLines(QTextCursor& cursor, const MemoFill& lines);

// Whether the character before `cursor` is a line separator of the text itself.
[[nodiscard]] bool followsTextLineSeparator(const QTextCursor& cursor);

// The document's text as UTF-8, every break as CRLF. `mayHoldTextLineSeparators` false says
// that no marked separator was put in, which spares looking for them.
[[nodiscard]] std::string narrowText(const QTextDocument& document, bool mayHoldTextLineSeparators);

}  // namespace vcl
