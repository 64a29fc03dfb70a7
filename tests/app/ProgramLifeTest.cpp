// The program's start and end: COM initialised by the start-up hook, the window as the main
// form, Run ending with 0 once the window is closed, and the end undoing COM after the window
// is gone.
#include <gtest/gtest.h>
#include <QPointer>
#include <QTimer>

#include "Unit1.h"
#include "com/Runtime.h"
#include "vcl/Application.h"

namespace {

// Hooks stay registered for the whole process, so the one below keeps its state here.
QPointer<QWidget> window;
bool windowGoneBeforeCom = false;

TEST(ProgramLife, ClosingTheWindowEndsRunWithZeroAndTheEndUndoesComAfterTheWindow) {
    {
        TApplication application{"/usr/bin/regexp-demo"};
        // Registered after the COM support's hook, so its end step runs before COM's.
        TApplication::registerStartupHook(
            [] { return [] { windowGoneBeforeCom = window.isNull() && com::isInitialized(); }; });
        ASSERT_FALSE(com::isInitialized());
        application.Initialize();
        EXPECT_TRUE(com::isInitialized());
        application.CreateForm(frmRegExp);
        window = frmRegExp;
        EXPECT_FALSE(frmRegExp->isVisible());

        QTimer::singleShot(0, [] {
            EXPECT_TRUE(frmRegExp->isVisible());
            EXPECT_EQ(frmRegExp->PageControl1->ActivePage(), frmRegExp->TabSheet2);
            frmRegExp->close();
        });
        EXPECT_EQ(application.Run(), 0);
        EXPECT_TRUE(com::isInitialized());
    }
    EXPECT_TRUE(windowGoneBeforeCom);
    EXPECT_FALSE(com::isInitialized());
}

TEST(ProgramLife, ComInitialisedAlreadyStillCountsAndIsUndoneOnce) {
    ASSERT_EQ(com::CoInitialize(nullptr), com::S_OK);
    {
        TApplication application{"/usr/bin/regexp-demo"};
        application.Initialize();  // the hook's call answers S_FALSE, which counts
    }
    EXPECT_TRUE(com::isInitialized());  // only the hook's own initialisation was undone
    com::CoUninitialize();
    EXPECT_FALSE(com::isInitialized());
}

}  // namespace
