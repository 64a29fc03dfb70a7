// Test helper: waits, from inside the event loop a modal box runs, for the application's
// failure box, records what it shows and dismisses it with its OK button.
#pragma once

#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include "vcl/Application.h"

struct FailureBoxSeen {
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttonCount = 0;
    bool okButton = false;
    Qt::WindowModality modality = Qt::NonModal;
    // What a screen reader is told of the box.
    QAccessible::Role accessibleRole = QAccessible::NoRole;
    bool accessibleModal = false;
};

class FailureBoxWatcher {
  public:
    FailureBoxWatcher() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start();
    }
    [[nodiscard]] const FailureBoxSeen& seen() const { return seen_; }

  private:
    void look() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box == nullptr || !box->isVisible() ||
                box->objectName() != QLatin1String(TApplication::failureBoxName)) {
                continue;
            }
            seen_.shown = true;
            seen_.title = box->windowTitle();
            seen_.text = box->text();
            seen_.icon = box->icon();
            seen_.buttonCount = static_cast<int>(box->buttons().size());
            seen_.okButton = box->button(QMessageBox::Ok) != nullptr;
            seen_.modality = box->windowModality();
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
            seen_.accessibleRole = accessible->role();
            seen_.accessibleModal = accessible->state().modal;
            timer_.stop();
            box->button(QMessageBox::Ok)->click();
            return;
        }
    }

    QTimer timer_;
    FailureBoxSeen seen_;
};
