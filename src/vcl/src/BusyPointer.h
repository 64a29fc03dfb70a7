// The busy pointer over every window of the program for as long as one of these lives; they
// nest. Used on the event loop's thread.
#pragma once

#include <QCursor>
#include <QGuiApplication>

namespace vcl {

class BusyPointer {
  public:
    BusyPointer() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

}  // namespace vcl
