/*
 * Checks which keys press a button, by sending key events and counting the calls of its click
 * handler.
 */
#include "vcl/Button.h"

#include <gtest/gtest.h>
#include <QTest>

#include "vcl/Application.h"

namespace {

class ButtonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window.resize(200, 100);
        before->setGeometry(0, 0, 80, 25);
        button->setGeometry(0, 40, 80, 25);
        button->OnClick = [this](TObject*) { ++clicks; };
        window.show();
        window.activateWindow();
        // A widget reports hasFocus() only in the active window, so the key tests cannot start
        // earlier.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Comes first because a QWidget needs the application object to exist; members are destroyed
    // in reverse order, so the window goes before it.
    TApplication application{"/usr/bin/vcl-probe"};
    QWidget window;
    TButton* before = new TButton(&window);
    TButton* button = new TButton(&window);
    int clicks = 0;
};

TEST_F(ButtonTest, TheFocusedButtonIsPressedByEnterKeypadEnterAndSpace) {
    struct KeyCase {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // The keypad's Enter carries KeypadModifier, which must not count as a modifier that blocks
    // the press.
    const KeyCase cases[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
        {"Space", Qt::Key_Space, Qt::NoModifier},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        clicks = 0;
        before->setFocus();
        QTest::keyClick(&window, Qt::Key_Tab);
        ASSERT_TRUE(button->hasFocus());
        QTest::keyClick(button, c.key, c.modifiers);
        EXPECT_EQ(clicks, 1);
    }
}

TEST_F(ButtonTest, EnterWithAModifierOrOnAnotherWidgetPressesNothing) {
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(button, Qt::Key_Return, Qt::AltModifier);
    // This button has no handler, so only a press passed on to the other one could raise clicks.
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Return);
    EXPECT_EQ(clicks, 0);
}

}  // namespace
