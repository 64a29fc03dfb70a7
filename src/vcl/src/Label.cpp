/*
 * A plain-text label anchored at the top left, so markup characters in a caption appear as typed.
 */
#include "vcl/Label.h"

#include "QtText.h"

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

std::string TLabel::Caption() const {
    return text().toStdString();
}

void TLabel::SetCaption(std::string_view caption) {
    setText(vcl::toQString(caption));
}
