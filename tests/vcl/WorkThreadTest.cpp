// Work a click's handler hands to a work thread: the window's events go on meanwhile (timers,
// posted events, paints) but its input does not, the work's failure reaches the failure box,
// the work-thread hooks run on that thread around it, and closing the main form stops it.
#include "vcl/WorkThread.h"

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <QCursor>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>

#include "FailureBoxWatcher.h"
#include "vcl/Application.h"
#include "vcl/Button.h"
#include "vcl/Edit.h"
#include "vcl/Form.h"
#include "vcl/Memo.h"

namespace {

const vcl::FormRow workFormRow{
    .name = "frmWork", .caption = "Work", .clientWidth = 300, .clientHeight = 200};

struct WorkForm : TForm {
    WorkForm() : TForm(workFormRow) {
        button->setGeometry(0, 0, 80, 25);
        other->setGeometry(100, 0, 80, 25);
        edit->setGeometry(0, 40, 200, 25);
        memo->setGeometry(0, 80, 200, 100);
    }
    TButton* button = new TButton(this);
    TButton* other = new TButton(this);
    TEdit* edit = new TEdit(this);
    TMemo* memo = new TMemo(this);
};

// A gate the work waits at until the event loop's thread opens it.
class Gate {
  public:
    void open() {
        const std::lock_guard lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }
    void waitUntilOpen() {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [this] { return open_; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

class WorkThreadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        application.CreateForm(form);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    }
    TApplication application{"/usr/bin/vcl-probe"};
    WorkForm* form = nullptr;
};

TEST_F(WorkThreadTest, TheLoopServesTimersPostsAndPaintsButNoInputWhileTheWorkRuns) {
    Gate gate;
    std::thread::id workThread;
    int otherClicks = 0;
    form->other->OnClick = [&](TObject*) { ++otherClicks; };
    form->button->OnClick = [&](TObject*) {
        vcl::MemoFill lines;
        const std::exception_ptr failure = vcl::runOnWorkThread([&](std::stop_token) {
            workThread = std::this_thread::get_id();
            gate.waitUntilOpen();
            lines.Add("done");
        });
        form->memo->putLines(lines);
        if (failure) {
            std::rethrow_exception(failure);
        }
    };

    bool timerRan = false;
    bool postedRan = false;
    bool busy = false;
    // Opens the gate at the edit's first paint after the input below was sent.
    struct PaintGate : QObject {
        Gate& gate;
        bool armed = false;
        int paints = 0;
        explicit PaintGate(Gate& opened) : gate(opened) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (armed && event->type() == QEvent::Paint) {
                ++paints;
                gate.open();
            }
            return false;
        }
    } paintGate(gate);
    form->edit->installEventFilter(&paintGate);
    // The work cannot end before the gate opens, which only a paint the loop delivers after
    // this timer and the event it posts does: whatever they see happened while the work ran.
    QTimer::singleShot(0, form, [&] {
        timerRan = true;
        const QCursor* cursor = QGuiApplication::overrideCursor();
        busy = cursor != nullptr && cursor->shape() == Qt::WaitCursor;
        QMetaObject::invokeMethod(
            form,
            [&] {
                postedRan = true;
                form->edit->setFocus();
                QTest::keyClicks(form->edit, "typed");
                QTest::mouseClick(form->other, Qt::LeftButton);
                QTest::mouseClick(form->button, Qt::LeftButton);  // no second work either
                paintGate.armed = true;
                form->edit->update();
            },
            Qt::QueuedConnection);
    });

    form->button->click();
    EXPECT_TRUE(timerRan);
    EXPECT_TRUE(postedRan);
    EXPECT_TRUE(busy);
    EXPECT_GE(paintGate.paints, 1);
    form->edit->removeEventFilter(&paintGate);
    EXPECT_NE(workThread, std::this_thread::get_id());
    EXPECT_EQ(form->edit->Text(), "");
    EXPECT_EQ(otherClicks, 0);
    EXPECT_EQ(form->memo->Text(), "done\r\n");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Afterwards input is delivered again.
    QTest::keyClicks(form->edit, "typed");
    QTest::mouseClick(form->other, Qt::LeftButton);
    EXPECT_EQ(form->edit->Text(), "typed");
    EXPECT_EQ(otherClicks, 1);
}

TEST_F(WorkThreadTest, AFailureOnTheWorkThreadIsShownAsAHandlersFailure) {
    form->button->OnClick = [](TObject*) {
        const std::exception_ptr failure = vcl::runOnWorkThread(
            [](std::stop_token) { throw std::runtime_error("Unmatched ( in pattern"); });
        if (failure) {
            std::rethrow_exception(failure);
        }
    };
    FailureBoxWatcher watcher;
    form->button->click();
    ASSERT_TRUE(watcher.seen().shown);
    EXPECT_EQ(watcher.seen().text, QStringLiteral("Unmatched ( in pattern."));
    EXPECT_EQ(watcher.seen().title, QStringLiteral("vcl-probe"));
}

TEST(WorkThreadHooks, RunOnTheWorkThreadAroundTheWorkAndTheirEndStepsInReverse) {
    TApplication application{"/usr/bin/vcl-probe"};
    // Hooks stay registered for the process; these only record while `journal` is set.
    static std::vector<std::string>* journal = nullptr;
    static std::thread::id hookThread;
    TApplication::registerWorkThreadHook([] {
        if (journal != nullptr) {
            journal->push_back("start 1");
            hookThread = std::this_thread::get_id();
        }
        return [] {
            if (journal != nullptr) {
                journal->push_back("end 1");
            }
        };
    });
    TApplication::registerWorkThreadHook([] {
        if (journal != nullptr) {
            journal->push_back("start 2");
        }
        return [] {
            if (journal != nullptr) {
                journal->push_back("end 2");
            }
        };
    });
    std::vector<std::string> seen;
    journal = &seen;
    std::thread::id workThread;
    const std::exception_ptr failure = vcl::runOnWorkThread([&](std::stop_token) {
        seen.push_back("work");
        workThread = std::this_thread::get_id();
    });
    journal = nullptr;
    EXPECT_FALSE(failure);
    const std::vector<std::string> expected{"start 1", "start 2", "work", "end 2", "end 1"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(hookThread, workThread);
    EXPECT_NE(workThread, std::this_thread::get_id());
}

TEST_F(WorkThreadTest, ClosingTheMainFormStopsTheWorkAndRunEndsWithoutAFailureBox) {
    bool stopSeen = false;
    bool handlerWentOn = false;
    form->button->OnClick = [&](TObject*) {
        const std::exception_ptr failure = vcl::runOnWorkThread([&](std::stop_token stop) {
            // Waits for nothing but the stop, as a listing that never ends on its own would.
            std::mutex mutex;
            std::condition_variable_any never;
            std::unique_lock lock(mutex);
            never.wait(lock, stop, [] { return false; });
            stopSeen = stop.stop_requested();
            throw vcl::WorkStopped();
        });
        handlerWentOn = true;
        if (failure) {
            std::rethrow_exception(failure);
        }
    };
    FailureBoxWatcher watcher;
    QTimer::singleShot(0, form, [&] { form->button->click(); });
    QTimer::singleShot(0, form, [&] { form->close(); });  // runs inside the click's loop
    EXPECT_EQ(application.Run(), 0);
    EXPECT_TRUE(stopSeen);
    EXPECT_FALSE(handlerWentOn);
    EXPECT_FALSE(watcher.seen().shown);
    EXPECT_FALSE(form->isVisible());
}

}  // namespace
