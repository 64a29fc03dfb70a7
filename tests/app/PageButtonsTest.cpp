// Each button through the real component: the boxes it fills, the failure box for a pattern
// the component rejects, and pages that keep their texts while the user moves between them.
#include <map>
#include <string>

#include "../vcl/FailureBoxWatcher.h"
#include "WindowFixture.h"

namespace {

// The expected lists follow from the source texts the window starts with, so the test types
// nothing into the source or pattern boxes.
TEST_F(WindowTest, MatchListingButtonsListEveryMatchInTheirOwnResultsBox) {
    struct Case {
        TButton* button;
        TMemo* results;
        const char* listed;
    };
    // "A B 10 1 XR" is missing from the postcodes because the letters must touch the digits. "Cats
    // sit on the mat" doesn't start with "The", and of the two QEX lines one ends in QEX.
    const Case cases[] = {
        {frmRegExp->btnMatch, frmRegExp->mMatches, "10\r\n3\r\n700\r\n"},
        {frmRegExp->btnPostcodeMatch, frmRegExp->mMatchedPostcodes,
         "AB1 1XR\r\nAB10 1XR\r\nG2 1XR\r\n"},
        {frmRegExp->btnApply, frmRegExp->mAdvancedResults, "The cat sat on the mat\r\nThe end\r\n"},
        {frmRegExp->Button1, frmRegExp->Memo2, "QEX\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        // Text put in beforehand shows whether a press replaces the box's content: appended
        // matches would leave "typed before" in front and fail the comparison.
        c.results->SetText("typed before");
        c.button->click();
        EXPECT_EQ(c.results->Text(), c.listed);
        c.button->click();  // again: the same lines in place of the previous ones
        EXPECT_EQ(c.results->Text(), c.listed);
    }
}

// Tab in the source memo has to move the focus on rather than insert a tab character, and both
// Enter keys have to press the focused button.
TEST_F(WindowTest, EnterPressesTheButtonReachedByTab) {
    for (Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
        // Emptied in each round, so the result of the first key can't satisfy the check for the
        // second.
        frmRegExp->mMatches->SetText("");
        frmRegExp->mText->setFocus();
        QTest::keyClick(frmRegExp->mText, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), frmRegExp->btnMatch);
        // Qt marks keys from the numeric pad with KeypadModifier, so the simulated Key_Enter
        // carries it as a real one would.
        QTest::keyClick(frmRegExp->btnMatch, enter,
                        enter == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(frmRegExp->mMatches->Text(), "10\r\n3\r\n700\r\n");
    }
}

// An emptied pattern box still yields the three numbers on the first page, while the last page
// takes its pattern from Edit4.
TEST_F(WindowTest, FixedPatternPagesIgnoreTheirPatternBoxAndScratchReadsIt) {
    frmRegExp->edtPattern->SetText("");
    frmRegExp->btnMatch->click();
    EXPECT_EQ(frmRegExp->mMatches->Text(), "10\r\n3\r\n700\r\n");
    EXPECT_EQ(frmRegExp->edtPattern->Text(), "");

    // The pattern is mem\w+ once the C++ escape is resolved. It matches "members" once in each of
    // the two source lines, hence two result lines.
    frmRegExp->Edit4->SetText("mem\\w+");
    frmRegExp->Button1->click();
    EXPECT_EQ(frmRegExp->Memo2->Text(), "members\r\nmembers\r\n");
}

TEST_F(WindowTest, StringReplaceButtonsShowBeforeAndAfter) {
    struct Case {
        TButton* button;
        const char* before;
        const char* after;
    };
    // In the second case "now" and "cow" are both replaced, and the "$+" of the replacement stays
    // as plain text instead of being expanded to a group.
    const Case cases[] = {
        {frmRegExp->btnReplace, "Hello big Blue world", "Hello big Red world"},
        {frmRegExp->btnAugment, "How now, brown cow", "How $+ pat, brown $+ pat"},
        {frmRegExp->btnSwap, "North South East West", "West East South North"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        // The three buttons share these two boxes, so the result box is overwritten first to prove
        // that the press itself filled it.
        frmRegExp->edtAfter->SetText("typed");
        c.button->click();
        EXPECT_EQ(frmRegExp->edtBefore->Text(), c.before);
        EXPECT_EQ(frmRegExp->edtAfter->Text(), c.after);
    }
}

TEST_F(WindowTest, AdvancedApplyAppendsEachMatchWithItsGroupsPressAfterPress) {
    // Four matches give three lines each: the match, then its two groups indented by four spaces.
    // One press therefore adds 12 lines and two presses leave 24.
    const std::string block =
        "12-345\r\n    $1 = 12\r\n    $2 = 345\r\n"
        "23-456\r\n    $1 = 23\r\n    $2 = 456\r\n"
        "34-567\r\n    $1 = 34\r\n    $2 = 567\r\n"
        "45-678\r\n    $1 = 45\r\n    $2 = 678\r\n";
    frmRegExp->btnAdvancedApply->click();
    EXPECT_EQ(frmRegExp->mResults->Text(), block);
    frmRegExp->btnAdvancedApply->click();
    EXPECT_EQ(frmRegExp->mResults->Text(), block + block);
}

TEST_F(WindowTest, ARejectedPatternShowsTheFailureBoxAndLeavesThePageAsItWas) {
    // A successful press first gives the results box a known content that the failing press must
    // not disturb.
    frmRegExp->Button1->click();
    ASSERT_EQ(frmRegExp->Memo2->Text(), "QEX\r\n");

    // An opening bracket without its partner is not a valid pattern.
    frmRegExp->Edit4->SetText("(");
    // Created before the press, because its record is read as soon as click() returns.
    FailureBoxWatcher watcher;
    frmRegExp->Button1->click();
    const FailureBoxSeen& seen = watcher.seen();
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, QStringLiteral("regexp-demo"));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttonCount, 1);
    EXPECT_EQ(seen.modality, Qt::ApplicationModal);
    // The message must hold more than a full stop, and end in exactly one even if the component's
    // own text already has one.
    ASSERT_GT(seen.text.size(), 1);
    EXPECT_TRUE(seen.text.endsWith(QLatin1Char('.')));
    EXPECT_FALSE(seen.text.endsWith(QStringLiteral("..")));

    // An unchanged results box means that the failure came before any old result was cleared.
    EXPECT_EQ(frmRegExp->Memo2->Text(), "QEX\r\n");
    EXPECT_EQ(frmRegExp->Memo1->Text(), "QEX members\r\nmembers of QEX\r\n");
    EXPECT_EQ(frmRegExp->Edit4->Text(), "(");
    EXPECT_TRUE(frmRegExp->isVisible());

    // The window takes input again and the next press works anew.
    frmRegExp->Edit4->SetText("QEX$");
    frmRegExp->Button1->click();
    EXPECT_EQ(frmRegExp->Memo2->Text(), "QEX\r\n");
}

TEST_F(WindowTest, ChangingPagesChangesNoBox) {
    frmRegExp->btnMatch->click();
    frmRegExp->btnSwap->click();
    // Text that differs from the initial content would expose a page change that reloads the
    // starting texts.
    frmRegExp->mSource->SetText("typed 99-999");
    // Maps object names to contents, so two snapshots compare equal only if the same boxes hold
    // the same texts.
    auto snapshot = [] {
        std::map<QString, std::string> texts;
        for (TMemo* memo : frmRegExp->findChildren<TMemo*>()) {
            texts[memo->objectName()] = memo->Text();
        }
        for (TEdit* edit : frmRegExp->findChildren<TEdit*>()) {
            texts[edit->objectName()] = edit->Text();
        }
        return texts;
    };
    const auto before = snapshot();

    TPageControl* pages = frmRegExp->PageControl1;
    // Runs from the last page to the first, which leaves page 0 in front for the focus step below.
    // The tab's rectangle is asked for anew each round because a click can move the rows.
    for (int index = pages->PageCount() - 1; index >= 0; --index) {
        QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(index).center());
        ASSERT_EQ(pages->ActivePageIndex(), index);
    }
    frmRegExp->mText->setFocus();
    // Seven steps over six pages wrap round once: 0, 1, 2, 3, 4, 5, 0, 1. The key goes to
    // whichever widget has the focus at that step.
    for (int step = 0; step < 7; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    }
    EXPECT_EQ(pages->ActivePageIndex(), 1);
    // The arrow key is meant for the tabs, so the page control itself needs the focus rather than
    // a box on a page.
    pages->setFocus();
    QTest::keyClick(pages, Qt::Key_Left);
    EXPECT_EQ(pages->ActivePageIndex(), 0);

    EXPECT_EQ(snapshot(), before);
}

}  // namespace
