#include "vcl/Button.h"

#include <QKeyEvent>

#include "ClickDelivery.h"
#include "QtText.h"

TButton::TButton(QWidget* parent) : QPushButton(parent) {
    // Not a default button: it draws no default frame and Enter presses only the focused one.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { vcl::deliverClick(OnClick, this); });
}

std::string TButton::Caption() const {
    return text().toStdString();
}

void TButton::SetCaption(std::string_view caption) {
    setText(vcl::toQString(caption));
}

void TButton::keyPressEvent(QKeyEvent* event) {
    // Qt's push button takes Enter only as a default button; here Enter presses the focused
    // button as Space does. A held key presses it once.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!event->isAutoRepeat()) {
            click();
        }
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}
