#include "vcl/Edit.h"

#include <limits>

#include "QtText.h"

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    // Qt's default limit of 32767 characters would silently cut a long text.
    setMaxLength(std::numeric_limits<int>::max());
}

std::string TEdit::Text() const {
    return text().toStdString();
}

void TEdit::SetText(std::string_view text) {
    setText(vcl::toQString(text));
}
