/*
 * Configures the message box that TApplication::ShowException runs to report a failure.
 */
#include "FailureBox.h"

#include "vcl/Application.h"

namespace vcl {

FailureBox::FailureBox(const QString& title, const QString& text, QWidget* parent)
    : QMessageBox(QMessageBox::Critical, title, QString(), QMessageBox::Ok, parent) {
    setObjectName(QString::fromLatin1(TApplication::failureBoxName));
    setTextFormat(Qt::PlainText);
    // Set after the plain-text format, so markup characters in a message show literally.
    setText(text);
    setWindowModality(Qt::ApplicationModal);
}

}  // namespace vcl
