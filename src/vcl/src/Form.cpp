/*
 * Turns one layout row into a top-level window, taking its name, caption, buttons, size, position,
 * colours and font from the row. It also ties the program's life to the main form, whose accepted
 * close ends the event loop.
 */
#include "vcl/Form.h"

#include <QCloseEvent>
#include <QPalette>

#include "QtText.h"
#include "vcl/Application.h"

TForm::TForm(const vcl::FormRow& row) : QWidget(nullptr) {
    setObjectName(vcl::toQString(row.name));
    setWindowTitle(vcl::toQString(row.caption));
    // Task bars and window lists name the program by its title; the caption stays the form's.
    if (Application != nullptr) {
        setWindowIconText(vcl::toQString(Application->Title()));
    }

    // With the customise hint Qt shows just the decorations asked for. The maximise button also
    // needs a sizeable border, so a bsSingle row with biMaximize gets none.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (row.borderIcons.biSystemMenu) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    if (row.borderIcons.biMinimize) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    if (row.borderIcons.biMaximize && row.borderStyle == vcl::TFormBorderStyle::bsSizeable) {
        flags |= Qt::WindowMaximizeButtonHint;
    }
    setWindowFlags(flags);

    if (row.borderStyle == vcl::TFormBorderStyle::bsSingle) {
        setFixedSize(row.clientWidth, row.clientHeight);
    } else {
        resize(row.clientWidth, row.clientHeight);
    }
    move(row.left, row.top);  // marks the position as the program's own: no placement

    QPalette colours = palette();
    colours.setColor(QPalette::Window, vcl::systemColor(row.color));
    colours.setColor(QPalette::WindowText, vcl::systemColor(row.font.color));
    setPalette(colours);
    setAutoFillBackground(true);
    setFont(vcl::toQFont(row.font));
}

std::string TForm::Caption() const {
    return windowTitle().toStdString();
}

// The base class handles the event first, because a close that is not accepted must leave the
// program running. Closing another form ends nothing.
void TForm::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted() && Application != nullptr && Application->MainForm() == this) {
        Application->Terminate();
    }
}
