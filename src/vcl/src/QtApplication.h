// Qt's application object as TApplication runs it: a failure escaping the handling of any
// event goes to the failure display, so that no exception crosses Qt's event loop.
#pragma once

#include <QApplication>

namespace vcl {

class QtApplication : public QApplication {
  public:
    QtApplication(int& argumentCount, char** arguments);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace vcl
