/*
 * Takes the application object from construction to destruction: startup hooks, form creation, the
 * event loop, and click handlers that throw. Hooks and forms write to one shared journal, so the
 * order of startup and teardown can be compared as a list. The failure tests set up a
 * FailureBoxWatcher and then click; the click blocks in the modal box until the watcher's timer
 * has recorded and dismissed it, and the checks read that record afterwards.
 */
#include "vcl/Application.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QCursor>
#include <QGuiApplication>
#include <QTextDocument>
#include <QTimer>

#include "FailureBoxWatcher.h"
#include "vcl/Button.h"
#include "vcl/Form.h"
#include "vcl/Memo.h"

namespace {

// At namespace scope, so that the capture-free hooks and the form destructor can reach it. Forms
// that die with one test's application still add entries, so it is emptied before use.
std::vector<std::string> journal;

const vcl::FormRow testFormRow{
    .name = "frmTest", .caption = "Test", .clientWidth = 200, .clientHeight = 100};

struct TestForm : TForm {
    TestForm() : TForm(testFormRow) {}
    ~TestForm() override { journal.push_back("form destroyed"); }
};

// The application is a member, so it exists before SetUp and outlives the test body, and the forms
// it created go with it.
class ApplicationTest : public ::testing::Test {
  protected:
    void SetUp() override { journal.clear(); }
    TApplication application{"/usr/local/bin/vcl-probe.bin"};
};

// Stands outside the fixture to control the application's life itself: the inner scope destroys it
// before the journal is checked.
TEST(ApplicationLife, RunsHooksInOrderAndTheirEndStepsInReverseAfterTheForms) {
    journal.clear();
    {
        TApplication application{"/usr/bin/hooks"};
        TApplication::registerStartupHook([] {
            journal.push_back("start 1");
            return [] { journal.push_back("end 1"); };
        });
        // An empty end step is allowed: the expected journal goes from "end 3" straight to "end
        // 1".
        TApplication::registerStartupHook([] {
            journal.push_back("start 2");
            return TApplication::EndStep{};
        });
        TApplication::registerStartupHook([] {
            journal.push_back("start 3");
            return [] { journal.push_back("end 3"); };
        });
        EXPECT_EQ(Application, &application);
        application.Initialize();
        TestForm* form = nullptr;
        application.CreateForm(form);
        EXPECT_EQ(application.MainForm(), form);
    }
    EXPECT_EQ(Application, nullptr);
    const std::vector<std::string> expected{"start 1",        "start 2", "start 3",
                                            "form destroyed", "end 3",   "end 1"};
    EXPECT_EQ(journal, expected);
}

TEST_F(ApplicationTest, TitleComesFromTheExecutableAndTheFirstFormIsTheMainForm) {
    EXPECT_EQ(application.Title(), "vcl-probe");
    TestForm* first = nullptr;
    TestForm* second = nullptr;
    application.CreateForm(first);
    application.CreateForm(second);
    EXPECT_NE(first, second);
    EXPECT_EQ(application.MainForm(), first);
}

TEST_F(ApplicationTest, RunReturnsZeroOnceTheMainFormIsClosed) {
    TestForm* form = nullptr;
    application.CreateForm(form);
    TestForm* other = nullptr;
    application.CreateForm(other);
    // The zero timer fires only once Run handles events, so these checks see the state inside the
    // loop: the main form shown, the second still hidden. Closing the main form has to end the
    // loop although the other form still exists.
    QTimer::singleShot(0, form, [&] {
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(other->isVisible());
        form->close();
    });
    EXPECT_EQ(application.Run(), 0);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(ApplicationTest, AClickHandlersFailureIsShownAndTheProgramGoesOn) {
    TestForm* form = nullptr;
    application.CreateForm(form);
    auto* button = new TButton(form);
    int calls = 0;
    bool busyWhileRunning = false;
    button->OnClick = [&](TObject* sender) {
        ++calls;
        EXPECT_EQ(sender, button);
        const QCursor* cursor = QGuiApplication::overrideCursor();
        busyWhileRunning = cursor != nullptr && cursor->shape() == Qt::WaitCursor;
        throw std::runtime_error("Unmatched ( in pattern");
    };
    form->show();

    for (int press = 1; press <= 2; ++press) {
        FailureBoxWatcher watcher;
        button->click();  // returns once the box has been dismissed
        const FailureBoxSeen& seen = watcher.seen();
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.title, QStringLiteral("vcl-probe"));
        // The message ends in "n", which is above the full stop in character order, so one is
        // appended.
        EXPECT_EQ(seen.text, QStringLiteral("Unmatched ( in pattern."));
        EXPECT_EQ(seen.icon, QMessageBox::Critical);
        EXPECT_EQ(seen.buttonCount, 1);
        EXPECT_TRUE(seen.okButton);
        EXPECT_EQ(seen.modality, Qt::ApplicationModal);
        EXPECT_EQ(seen.accessibleRole, QAccessible::AlertMessage);
        EXPECT_TRUE(seen.accessibleModal);
        EXPECT_EQ(calls, press);
        EXPECT_TRUE(busyWhileRunning);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(form->isVisible());
    }
}

TEST_F(ApplicationTest, TheBusyPointerStaysUntilTheHandlersLinesAreInTheirBox) {
    TestForm* form = nullptr;
    application.CreateForm(form);
    auto* button = new TButton(form);
    auto* memo = new TMemo(form);
    button->OnClick = [memo](TObject*) {
        memo->Lines.Clear();
        for (int line = 0; line < 1000; ++line) {
            memo->Lines.Add("match");
        }
    };
    // Overwritten at each change of the document, so in the end it tells whether the pointer was
    // still busy at the last one.
    bool busyWhileFilling = false;
    QObject::connect(memo->document(), &QTextDocument::contentsChanged, [&] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        busyWhileFilling = cursor != nullptr && cursor->shape() == Qt::WaitCursor;
    });
    form->show();

    // Each of the 1000 added lines ends in a break, which leaves an empty block after the last:
    // 1000 + 1 = 1001.
    button->click();
    // No event has been handled since: the lines went in before the pointer was restored.
    EXPECT_EQ(memo->document()->blockCount(), 1001);
    EXPECT_TRUE(busyWhileFilling);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ApplicationTest, EmptyAndUnknownFailuresStillShowABox) {
    TestForm* form = nullptr;
    application.CreateForm(form);
    auto* empty = new TButton(form);
    empty->OnClick = [](TObject*) { throw std::runtime_error(""); };
    auto* unknown = new TButton(form);
    // Not a std::exception, so it carries no message to show; the box must still say something.
    unknown->OnClick = [](TObject*) { throw 42; };
    form->show();

    FailureBoxWatcher emptyWatcher;
    empty->click();
    ASSERT_TRUE(emptyWatcher.seen().shown);
    EXPECT_TRUE(emptyWatcher.seen().text.isEmpty());

    // The first watcher stopped its timer after its box, so it keeps that record while this one
    // catches the second.
    FailureBoxWatcher unknownWatcher;
    unknown->click();
    ASSERT_TRUE(unknownWatcher.seen().shown);
    EXPECT_FALSE(unknownWatcher.seen().text.isEmpty());
}

}  // namespace
