#include "vcl/WorkThread.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>

#include "BusyPointer.h"
#include "WorkThreadControl.h"

namespace vcl {
namespace {

std::vector<TApplication::StartupHook>& workThreadHooks() {
    static std::vector<TApplication::StartupHook> hooks;
    return hooks;
}

std::vector<std::stop_source*>& runningWork() {
    static std::vector<std::stop_source*> running;
    return running;
}

// Keeps a work's stop source where the application's end finds it, for the work's length.
class RunningWork {
  public:
    explicit RunningWork(std::stop_source& stop) : stop_(stop) { runningWork().push_back(&stop_); }
    ~RunningWork() { std::erase(runningWork(), &stop_); }
    RunningWork(const RunningWork&) = delete;
    RunningWork& operator=(const RunningWork&) = delete;

  private:
    std::stop_source& stop_;
};

bool isInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::HoverEnter:
        case QEvent::HoverLeave:
        case QEvent::HoverMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::NativeGesture:
            return true;
        default:
            return false;
    }
}

// Drops every input event while it lives, as a modal box would: what the user does during the
// work is not kept for afterwards. Paints, timers, posted events and closing go through.
class InputBlocker : public QObject {
  public:
    InputBlocker() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputBlocker() override { QCoreApplication::instance()->removeEventFilter(this); }
    InputBlocker(const InputBlocker&) = delete;
    InputBlocker& operator=(const InputBlocker&) = delete;

  protected:
    bool eventFilter(QObject*, QEvent* event) override { return isInput(event->type()); }
};

// On the work thread: the hooks, the work, the hooks' end steps in reverse order. The first
// failure is kept; the end steps of the hooks that ran run on every path.
std::exception_ptr runWithHooks(const std::vector<TApplication::StartupHook>& hooks,
                                const Work& work, std::stop_token stop) noexcept {
    std::exception_ptr failure;
    std::vector<TApplication::EndStep> endSteps;
    try {
        for (const TApplication::StartupHook& hook : hooks) {
            endSteps.push_back(hook());
        }
        work(std::move(stop));
    } catch (...) {
        failure = std::current_exception();
    }
    while (!endSteps.empty()) {
        const TApplication::EndStep step = std::move(endSteps.back());
        endSteps.pop_back();
        try {
            if (step) {
                step();
            }
        } catch (...) {
            if (!failure) {
                failure = std::current_exception();
            }
        }
    }
    return failure;
}

}  // namespace

const char* WorkStopped::what() const noexcept {
    return "The work was stopped because the program is ending";
}

void addWorkThreadHook(TApplication::StartupHook hook) {
    workThreadHooks().push_back(std::move(hook));
}

void stopEveryWorkThread() {
    for (std::stop_source* stop : runningWork()) {
        stop->request_stop();
    }
}

std::exception_ptr runOnWorkThread(const Work& work) {
    std::stop_source stop;
    const RunningWork running(stop);
    const std::vector<TApplication::StartupHook> hooks = workThreadHooks();
    std::exception_ptr failure;
    std::atomic<bool> finished = false;
    QObject waker;  // the work thread's last act posts to it, which wakes this thread's loop
    {
        const BusyPointer busy;
        const InputBlocker blocker;
        std::jthread thread([&] {
            failure = runWithHooks(hooks, work, stop.get_token());
            finished.store(true, std::memory_order_release);
            QMetaObject::invokeMethod(
                &waker, [] {}, Qt::QueuedConnection);
        });
        // Not a QEventLoop: a quit of the application ends every such loop at once, and this
        // one must go on until the work has ended, so that nothing it uses goes away under it.
        // Events posted before the click was delivered count as seen by the dispatcher, which
        // would leave them until something new is posted: they are sent here first.
        while (!finished.load(std::memory_order_acquire)) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
    }
    if (stop.stop_requested()) {
        throw WorkStopped();
    }
    return failure;
}

}  // namespace vcl
