/*
 * Watches events through a filter on the application object, which sees those of all widgets in
 * the main thread, until a top-level window receives its first paint event. It then queues a call
 * that prints the monotonic clock and quits the event loop.
 */
#include "FirstPaintProbe.h"

#include <cstdio>
#include <ctime>

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>

namespace {

// This clock is shared by all processes, so a parent can subtract its own reading taken before the
// start.
long long monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

class FirstPaintFilter : public QObject {
  public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!seen_ && event->type() == QEvent::Paint && widget != nullptr && widget->isWindow()) {
            seen_ = true;
            // Queued, so that it runs once this paint and its flush to the screen are done.
            QMetaObject::invokeMethod(
                this,
                [] {
                    std::printf("first-paint-ns %lld\n", monotonicNanoseconds());
                    std::fflush(stdout);
                    QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        }
        // Returning false passes the event on, so the window still gets painted.
        return false;
    }

  private:
    bool seen_ = false;
};

}  // namespace

void installFirstPaintProbe() {
    // The application object is also the parent and deletes the filter.
    QCoreApplication::instance()->installEventFilter(
        new FirstPaintFilter(QCoreApplication::instance()));
}
