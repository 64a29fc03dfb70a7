/*
 * Drives a memo box through adding lines, clearing, setting a whole text and simulated typing,
 * then checks the text it gives back and what it shows. Each test gets a fresh application, window
 * and memo from the fixture. Text() is expected to be right straight after a change, while for
 * added lines the box's own contents, caret and scroll position are looked at only after
 * processEvents() has run.
 */
#include "vcl/Memo.h"

#include <string>

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QScrollBar>
#include <QTest>

#include "vcl/Application.h"
#include "vcl/Edit.h"

namespace {

class MemoTest : public ::testing::Test {
  protected:
    // Declared first, so it exists before the widgets and is destroyed after them, as Qt requires
    // of the application object.
    TApplication application{"/usr/bin/vcl-probe"};
    QWidget window;
    TMemo* memo = new TMemo(&window);
};

TEST_F(MemoTest, EveryAddedLineTheLastIncludedEndsWithCrLf) {
    memo->Lines.Add("10");
    memo->Lines.Add("");
    memo->Lines.Add("700");
    EXPECT_EQ(memo->Text(), "10\r\n\r\n700\r\n");
    memo->Lines.Add("again");
    EXPECT_EQ(memo->Text(), "10\r\n\r\n700\r\nagain\r\n");
}

TEST_F(MemoTest, ClearEmptiesAndLinesAfterItStandAlone) {
    memo->SetText("typed by hand");
    memo->Lines.Clear();
    EXPECT_EQ(memo->Text(), "");
    memo->Lines.Add("first");
    // No events run between the Add above and this call, so a line still waiting to reach the box
    // must be dropped too.
    memo->Lines.Clear();
    memo->Lines.Add("second");
    EXPECT_EQ(memo->Text(), "second\r\n");
}

TEST_F(MemoTest, AddedLinesReachTheBoxWhenControlReturnsToTheEventLoop) {
    memo->Lines.Add("one");
    memo->Lines.Add("two");
    QCoreApplication::processEvents();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("one\ntwo\n"));
    EXPECT_EQ(memo->Text(), "one\r\ntwo\r\n");
}

TEST_F(MemoTest, AddedLinesMoveTheCaretToTheEndAndShowTheLastLine) {
    memo->setGeometry(0, 0, 120, 60);
    window.show();
    auto atTheEnd = [this] {
        return memo->textCursor().atEnd() &&
               memo->verticalScrollBar()->value() == memo->verticalScrollBar()->maximum();
    };
    // Appending, then listing afresh after Clear, as the results boxes are filled.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 1) {
            memo->Lines.Clear();
        }
        for (int line = 0; line < 200; ++line) {
            memo->Lines.Add("line " + std::to_string(line));
        }
        QCoreApplication::processEvents();
        // With a maximum of 0 the check that the bar stands at its end would pass without any
        // scrolling.
        EXPECT_GT(memo->verticalScrollBar()->maximum(), 0);
        EXPECT_TRUE(atTheEnd());
        const QRect lastLine = memo->cursorRect(memo->textCursor());
        EXPECT_TRUE(memo->viewport()->rect().contains(lastLine.center()));
    }

    // A text set as a whole opens at its start.
    std::string whole;
    for (int line = 0; line < 200; ++line) {
        whole += "line\r\n";
    }
    memo->SetText(whole);
    QCoreApplication::processEvents();
    EXPECT_EQ(memo->textCursor().position(), 0);
    EXPECT_EQ(memo->verticalScrollBar()->value(), 0);
}

TEST_F(MemoTest, TypedTextIsReadUnchangedWithEnterAsCrLf) {
    window.show();
    memo->setFocus();
    QTest::keyClicks(memo, "ab c");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "d");
    // In Qt, Shift+Enter inserts a line separator within the paragraph, not a new paragraph; it
    // must still read back as CrLf.
    QTest::keyClick(memo, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(memo, "e");
    EXPECT_EQ(memo->Text(), "ab c\r\nd\r\ne");
    // A line added to text without a final break starts a line of its own.
    memo->Lines.Add("added");
    EXPECT_EQ(memo->Text(), "ab c\r\nd\r\ne\r\nadded\r\n");
}

TEST_F(MemoTest, TextRoundTripsCrLfAndUnicode) {
    // The literal is split after \x9F because the e that follows would be read as another hex
    // digit. The no-break space matters: Qt's toPlainText() turns it into an ordinary space.
    const std::string text =
        "Gr\xC3\xBC\xC3\x9F"
        "e \xE2\x82\xAC\r\n\xC2\xA0nbsp\r\n\r\nend";
    memo->SetText(text);
    EXPECT_EQ(memo->Text(), text);
    // Four lines, the empty third one included.
    EXPECT_EQ(memo->document()->blockCount(), 4);
}

TEST_F(MemoTest, WrapsLongLinesAndHasNoScrollBars) {
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(memo->tabChangesFocus());
}

TEST_F(MemoTest, AnEditHoldsLongAndUnicodeTextUnchanged) {
    auto* edit = new TEdit(&window);
    // Longer than the 32767 characters a QLineEdit accepts by default.
    const std::string longText(40000, 'x');
    edit->SetText(longText);
    EXPECT_EQ(edit->Text(), longText);
    edit->SetText("(\\d{2})-\xE2\x82\xAC");
    EXPECT_EQ(edit->Text(), "(\\d{2})-\xE2\x82\xAC");
}

}  // namespace
