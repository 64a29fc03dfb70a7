/*
 * Delivers events inside a try block and passes a failure's own text, or a fixed sentence when it
 * isn't a std::exception, to the global Application.
 */
#include "QtApplication.h"

#include <exception>

#include "vcl/Application.h"

namespace vcl {

QtApplication::QtApplication(int& argumentCount, char** arguments)
    : QApplication(argumentCount, arguments) {}

bool QtApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
        Application->ShowException(failure.what());
    } catch (...) {
        Application->ShowException("The operation failed for an unknown reason");
    }
    // Reached after a failure: the event is reported to Qt as handled.
    return true;
}

}  // namespace vcl
