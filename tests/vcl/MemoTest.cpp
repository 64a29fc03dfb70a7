/*
 * Drives a multi-line text box in the ways text can enter it (set as a whole, added line by line,
 * put as a prepared listing, typed, pasted) and checks that reading it back gives the same lines,
 * with CR LF as the break. Added lines are already part of Text(), but tests that look at the
 * caret, the scroll bar or Qt's own document first let the event loop run or flush the lines.
 * Other tests cover what undo may take back and how long listings are packed into few paragraphs,
 * whose inner breaks must still read as ordinary line ends.
 */
#include "vcl/Memo.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

#include "vcl/Application.h"
#include "vcl/Edit.h"
#include "vcl/MemoFill.h"

namespace {

class MemoTest : public ::testing::Test {
  protected:
    // Types `text` at the end of the box.
    void type(const char* text) {
        // Key events need the box shown and focused as a user would have it. Ctrl+End then moves
        // the caret behind whatever the program wrote, so the typing is appended.
        window.show();
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(memo, text);
    }
    void undo() { QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier); }

    // The application must exist before the first widget. The memo is a child of the window, which
    // deletes it.
    TApplication application{"/usr/bin/vcl-probe"};
    QWidget window;
    TMemo* memo = new TMemo(&window);
};

// `count` lines "line <n>", as a listing writes them, and the text the box then reads.
struct Listing {
    vcl::MemoFill fill;
    std::string text;
};
Listing listing(int count) {
    Listing result;
    for (int line = 0; line < count; ++line) {
        const std::string value = "line " + std::to_string(line);
        result.fill.Add(value);
        result.text += value + "\r\n";
    }
    return result;
}

// The empty value still makes a line: "10\r\n", then a bare "\r\n", then "700\r\n". Because the
// last line already ends with a break, "again" follows without a blank line between.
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
    // Both conditions matter: the caret could be at the end while the view still shows the top.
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
        // With nothing to scroll, value and maximum would both be 0 and the check below would hold
        // without any scrolling.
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
    // Unlike added lines, this must leave both the caret and the view at 0, although the text is
    // just as long.
    memo->SetText(whole);
    QCoreApplication::processEvents();
    EXPECT_EQ(memo->textCursor().position(), 0);
    EXPECT_EQ(memo->verticalScrollBar()->value(), 0);
}

// Each case types, lets the program write, and then undoes. Undo must stop at the program's
// output, taking back neither that output nor the typing before it, while later typing stays
// undoable.
TEST_F(MemoTest, WhatTheProgramWritesIsNotUndoneButTypingAfterItIs) {
    struct Case {
        const char* name;
        std::function<void(TMemo&)> write;
        const char* output;  // what the box reads after the program wrote, the typing before too
    };
    const Case cases[] = {
        {"Lines.Add",
         [](TMemo& box) {
             box.Lines.Add("12-345");
             box.Lines.Add("    $1 = 12");
         },
         "before\r\n12-345\r\n    $1 = 12\r\n"},
        {"Clear and Lines.Add",
         [](TMemo& box) {
             box.Lines.Clear();
             box.Lines.Add("10");
         },
         "10\r\n"},
        {"SetText", [](TMemo& box) { box.SetText("set\r\n"); }, "set\r\n"},
        {"putLines",
         [](TMemo& box) {
             vcl::MemoFill lines;
             lines.Add("put");
             box.putLines(lines);
         },
         "before\r\nput\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        memo->SetText("");
        type("before");
        c.write(*memo);
        // Puts waiting lines into the document now, so that the undo below meets them there.
        memo->flushAddedLines();
        ASSERT_EQ(memo->Text(), c.output);
        undo();
        EXPECT_EQ(memo->Text(), c.output);
        type("typed");
        EXPECT_EQ(memo->Text(), std::string(c.output) + "typed");
        undo();
        EXPECT_EQ(memo->Text(), c.output);
        // The typing is already gone, so this further undo must find nothing left to take back.
        undo();
        EXPECT_EQ(memo->Text(), c.output);
    }
}

TEST_F(MemoTest, AppendedBlocksStayThroughRepeatedUndo) {
    // As two presses of a button whose operation only appends leave its box.
    for (int press = 0; press < 2; ++press) {
        // The flush at the end of each round makes two separate blocks, and the two undos below
        // would remove one each if they were undoable.
        memo->Lines.Add("12-345");
        memo->Lines.Add("    $1 = 12");
        memo->flushAddedLines();
    }
    window.show();
    memo->setFocus();
    undo();
    undo();
    EXPECT_EQ(memo->Text(), "12-345\r\n    $1 = 12\r\n12-345\r\n    $1 = 12\r\n");
}

TEST_F(MemoTest, ABigListingIsReadBackLineForLineAndKeptInFewParagraphs) {
    // Enough lines to use up the paragraphs of one line each and then fill exactly 20 grouped
    // ones. The block count expected below adds one for "typed" and one for the empty paragraph
    // after the final break.
    const int lineCount = vcl::MemoFill::paragraphBreaks + 20 * vcl::MemoFill::linesPerParagraph;
    Listing big = listing(lineCount);
    memo->setGeometry(0, 0, 120, 60);
    window.show();

    memo->SetText("typed");
    memo->putLines(big.fill);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both huge texts.
    EXPECT_TRUE(memo->Text() == "typed\r\n" + big.text);
    // The first lines one paragraph each, as typed lines are; the rest grouped.
    EXPECT_EQ(memo->document()->blockCount(), 1 + vcl::MemoFill::paragraphBreaks + 20 + 1);
    EXPECT_TRUE(memo->textCursor().atEnd());
    QCoreApplication::processEvents();
    EXPECT_TRUE(memo->viewport()->rect().contains(memo->cursorRect().center()));

    // Listing afresh replaces it; lines added after a grouped paragraph and typed lines inside
    // one read back as lines of their own.
    big.fill.Clear();
    for (int line = 0; line < lineCount; ++line) {
        big.fill.Add("x");
    }
    // This fill was cleared before it was refilled, so it replaces the box's text; the first one
    // was only added to and went after "typed".
    memo->putLines(big.fill);
    memo->Lines.Add("added");
    QCoreApplication::processEvents();
    memo->setFocus();
    QTest::keyClicks(memo, "ab");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "c");
    std::string expected;
    for (int line = 0; line < lineCount; ++line) {
        expected += "x\r\n";
    }
    const std::string text = memo->Text();
    EXPECT_TRUE(text == expected + "added\r\nab\r\nc") << text.substr(text.size() - 20);
}

TEST_F(MemoTest, LongValuesAndValuesWithBreaksKeepTheirLines) {
    Listing fill = listing(vcl::MemoFill::paragraphBreaks);
    // The listing before it uses up the one-line paragraphs, so these values land where lines are
    // grouped. Each is three times paragraphUnits long and has to close its paragraph, which gives
    // at least 40 more blocks.
    const std::string longValue(3 * vcl::MemoFill::paragraphUnits, 'w');
    std::string expected = fill.text;
    for (int line = 0; line < 40; ++line) {
        fill.fill.Add(longValue);
        // CR LF, LF and CR inside one value each count as one break, so this single Add reads back
        // as four lines.
        fill.fill.Add("two\r\nlines\nand\rthree \xE2\x82\xAC");
        expected += longValue + "\r\ntwo\r\nlines\r\nand\r\nthree \xE2\x82\xAC\r\n";
    }
    memo->putLines(fill.fill);
    EXPECT_EQ(memo->Text(), expected);
    // A paragraph ends after a long value, however few lines it has.
    EXPECT_GT(memo->document()->blockCount(), vcl::MemoFill::paragraphBreaks + 40);
}

TEST_F(MemoTest, ALineSeparatorOfTheTextItselfIsReadBackUnchanged) {
    const std::string separator = "\xE2\x80\xA8";  // U+2028, which the memo also uses
    // One separator lies inside the value and one at its end, where it could be mistaken for a
    // line break. The box must tell both from the ones it puts between grouped lines.
    const std::string value = "a" + separator + "b" + separator;
    const Listing big = listing(vcl::MemoFill::paragraphBreaks + 1000);  // grouped lines too
    struct Case {
        const char* name;
        std::function<void(TMemo&)> write;
        std::string text;
    };
    const Case cases[] = {
        {"SetText", [&](TMemo& box) { box.SetText(value + "\r\n" + big.text + value); },
         value + "\r\n" + big.text + value},
        {"Lines.Add",
         [&](TMemo& box) {
             box.Lines.Clear();
             box.Lines.Add(value);
             box.putLines(big.fill);
             box.Lines.Add(value);
         },
         value + "\r\n" + big.text + value + "\r\n"},
        {"pasted",
         [&](TMemo& box) {
             box.SetText("");
             QGuiApplication::clipboard()->setText(QString::fromStdString(big.text + value));
             box.setFocus();
             QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
         },
         big.text + value},
    };
    window.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.write(*memo);
        EXPECT_TRUE(memo->Text() == c.text);
        // A line added after the text's own separator starts a line of its own.
        memo->Lines.Add("after");
        // A text ending in its own U+2028 has no final line break, so one is put before "after".
        // The Lines.Add case already ends in CR LF and gets none.
        EXPECT_TRUE(memo->Text() ==
                    c.text + (c.text.ends_with("\r\n") ? "" : "\r\n") + "after\r\n");
    }
}

TEST_F(MemoTest, PastedTextKeepsEachBreakOnceAndCanBeUndone) {
    type("typed ");
    const Listing pasted = listing(vcl::MemoFill::paragraphBreaks + 1000);
    QString text = QString::fromStdString(pasted.text);
    text += QStringLiteral("lf\ncr\rend");
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(memo->Text(), "typed " + pasted.text + "lf\r\ncr\r\nend");
    // Fewer blocks than pasted lines shows that pasting groups lines too. One undo then removes
    // the whole paste and leaves the typing.
    EXPECT_LT(memo->document()->blockCount(), vcl::MemoFill::paragraphBreaks + 1000);
    undo();
    EXPECT_EQ(memo->Text(), "typed ");
}

TEST_F(MemoTest, TypedTextIsReadUnchangedWithEnterAsCrLf) {
    window.show();
    memo->setFocus();
    QTest::keyClicks(memo, "ab c");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "d");
    // Shift+Enter makes Qt insert a line separator instead of a new paragraph; it has to read back
    // as CR LF as well.
    QTest::keyClick(memo, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(memo, "e");
    EXPECT_EQ(memo->Text(), "ab c\r\nd\r\ne");
    // A line added to text without a final break starts a line of its own.
    memo->Lines.Add("added");
    EXPECT_EQ(memo->Text(), "ab c\r\nd\r\ne\r\nadded\r\n");
}

TEST_F(MemoTest, TextRoundTripsCrLfAndUnicode) {
    // The literal is split before "e" because that letter is a hex digit and would be taken into
    // the \x9F escape. The no-break space is a case of its own: Qt's toPlainText turns it into an
    // ordinary space.
    const std::string text =
        "Gr\xC3\xBC\xC3\x9F"
        "e \xE2\x82\xAC\r\n\xC2\xA0nbsp \xF0\x9F\x98\x80\r\n\r\nend";
    memo->SetText(text);
    EXPECT_EQ(memo->Text(), text);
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
    // Longer than the 32767 characters at which a QLineEdit cuts its text by default.
    const std::string longText(40000, 'x');
    edit->SetText(longText);
    EXPECT_EQ(edit->Text(), longText);
    edit->SetText("(\\d{2})-\xE2\x82\xAC");
    EXPECT_EQ(edit->Text(), "(\\d{2})-\xE2\x82\xAC");
}

}  // namespace
