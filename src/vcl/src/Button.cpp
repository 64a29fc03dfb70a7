#include "vcl/Button.h"

#include "ClickDelivery.h"

TButton::TButton(QWidget* parent) : QPushButton(parent) {
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { vcl::deliverClick(OnClick, this); });
}

std::string TButton::Caption() const {
    return text().toStdString();
}

void TButton::SetCaption(std::string_view caption) {
    setText(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
}
