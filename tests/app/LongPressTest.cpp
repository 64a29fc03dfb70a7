// Presses whose listing is big: every line reaches the results box and stays through Ctrl+Z,
// and closing the window while one runs ends the program cleanly.
#include <string>

#include <QTimer>

#include "../vcl/FailureBoxWatcher.h"
#include "WindowFixture.h"

namespace {

// `lines` source lines of two numbers each, and the listing of "[0-9]+" over them.
struct BigSource {
    std::string text;
    std::string numbers;
};
BigSource bigSource(int lines) {
    BigSource source;
    for (int line = 0; line < lines; ++line) {
        const std::string first = std::to_string(100000 + line);
        const std::string second = std::to_string(line % 977);
        source.text += "item " + first + " costs " + second + "\r\n";
        source.numbers += first + "\r\n" + second + "\r\n";
    }
    return source;
}

TEST_F(WindowTest, ABigListingReachesTheBoxWholeAndCtrlZLeavesIt) {
    const BigSource source = bigSource(20000);
    frmRegExp->PageControl1->SetActivePage(frmRegExp->TabSheet6);
    frmRegExp->Memo1->SetText(source.text);
    frmRegExp->Edit4->SetText("[0-9]+");
    frmRegExp->Button1->click();
    EXPECT_TRUE(frmRegExp->Memo2->Text() == source.numbers);

    frmRegExp->Memo2->setFocus();
    QTest::keyClick(frmRegExp->Memo2, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(frmRegExp->Memo2->Text() == source.numbers);
}

TEST_F(WindowTest, CtrlZAfterTwoAdvancedPressesKeepsBothBlocks) {
    frmRegExp->PageControl1->SetActivePage(frmRegExp->TabSheet5);
    frmRegExp->btnAdvancedApply->click();
    const std::string block = frmRegExp->mResults->Text();
    frmRegExp->btnAdvancedApply->click();
    frmRegExp->mResults->setFocus();
    for (int press = 0; press < 2; ++press) {
        QTest::keyClick(frmRegExp->mResults, Qt::Key_Z, Qt::ControlModifier);
    }
    EXPECT_EQ(frmRegExp->mResults->Text(), block + block);
}

TEST_F(WindowTest, ClosingTheWindowDuringABigPressEndsRunWithZeroAndShowsNoFailure) {
    const BigSource source = bigSource(100000);
    frmRegExp->PageControl1->SetActivePage(frmRegExp->TabSheet6);
    frmRegExp->Memo1->SetText(source.text);
    frmRegExp->Edit4->SetText("[0-9]+");
    frmRegExp->Memo2->SetText("before");
    FailureBoxWatcher watcher;
    QTimer::singleShot(0, frmRegExp, [] { frmRegExp->Button1->click(); });
    QTimer::singleShot(0, frmRegExp, [] { frmRegExp->close(); });  // inside the press, or after
    EXPECT_EQ(application.Run(), 0);
    EXPECT_FALSE(watcher.seen().shown);
    EXPECT_FALSE(frmRegExp->isVisible());
    // Stopped, the press shows nothing of its work; ended first, all of it.
    const std::string shown = frmRegExp->Memo2->Text();
    EXPECT_TRUE(shown == "before" || shown == source.numbers);
}

}  // namespace
