// The failure display's box: a critical message box with one OK button, titled with the
// application title and modal to the whole program. A class of its own so that it is known
// as the failure box, to tests and to screen readers alike. Its owner runs and destroys it.
#pragma once

#include <QMessageBox>

namespace vcl {

class FailureBox final : public QMessageBox {
    Q_OBJECT
  public:
    FailureBox(const QString& title, const QString& text, QWidget* parent);
};

}  // namespace vcl
