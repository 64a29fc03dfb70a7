// Test fixture: the program's window as the program builds it, with the application object
// named after the program's executable so that its title is the program's.
#pragma once

#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>

#include "Unit1.h"
#include "vcl/Application.h"

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        application.Initialize();
        application.CreateForm(frmRegExp);
        frmRegExp->show();
        frmRegExp->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frmRegExp));
    }

    // The next widget that Tab moves to; the focus chain also holds a memo's inner widgets.
    static QWidget* nextTabStop(QWidget* widget) {
        do {
            widget = widget->nextInFocusChain();
        } while ((widget->focusPolicy() & Qt::TabFocus) == 0);
        return widget;
    }

    TApplication application{"/usr/bin/regexp-demo"};
};
