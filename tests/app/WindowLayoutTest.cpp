// The window and its pages against the layout the program is meant to have. The expected
// table is written out here on its own, not read back from the program's layout table.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <QAccessible>
#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QStyle>

#include "WindowFixture.h"

namespace {

// One row for each control of the window. The name is the Qt object name by which the tests find
// the widget, and the geometry is relative to the parent page, not to the window.
struct ExpectedControl {
    const char* name;
    const char* kind;
    const char* parent;
    QRect geometry;
    // Size and weight are those the control ends up with, inherited or not. The flag ownFont says
    // whether it sets a font itself: edtPattern has 15 bold from the page control through
    // TabSheet2, and edtBefore 16 plain from TabSheet1, both with the flag false.
    int fontPixels;
    bool bold;
    bool ownFont;
    const char* text;  // caption, single-line text, or a memo's whole text
    int tabOrder;      // -1: no tab stop
};

// clang-format off
const ExpectedControl expectedControls[] = {
    {"Label3",            "TLabel",  "TabSheet2", {8, 8, 81, 20},     16, false, true,  "Source text", -1},
    {"mText",             "TMemo",   "TabSheet2", {8, 32, 201, 81},   16, true,  true,  "10 green bottles\r\nthere were 3 wise men\r\n700Mhz Pentium\r\n", 0},
    {"Label5",            "TLabel",  "TabSheet2", {8, 120, 52, 20},   16, false, true,  "Pattern", -1},
    {"edtPattern",        "TEdit",   "TabSheet2", {8, 144, 105, 24},  15, true,  false, "[0-9]+", 3},
    {"btnMatch",          "TButton", "TabSheet2", {8, 176, 89, 25},   15, true,  false, "Apply ", 1},
    {"Label4",            "TLabel",  "TabSheet2", {8, 208, 54, 20},   16, false, true,  "Results", -1},
    {"mMatches",          "TMemo",   "TabSheet2", {8, 229, 105, 89},  16, true,  true,  "", 2},

    {"Label1",            "TLabel",  "TabSheet1", {16, 8, 175, 20},   16, false, true,  "Before replace operation", -1},
    {"Label2",            "TLabel",  "TabSheet1", {16, 72, 162, 20},  16, false, true,  "After replace operation", -1},
    {"btnReplace",        "TButton", "TabSheet1", {16, 144, 145, 25}, 16, true,  true,  "Replace String", 0},
    {"edtBefore",         "TEdit",   "TabSheet1", {16, 32, 249, 28},  16, false, false, "", 1},
    {"edtAfter",          "TEdit",   "TabSheet1", {16, 96, 249, 28},  16, false, false, "", 2},
    {"btnAugment",        "TButton", "TabSheet1", {16, 184, 145, 25}, 16, true,  true,  "Augment String", 3},
    {"btnSwap",           "TButton", "TabSheet1", {16, 224, 145, 25}, 16, true,  true,  "Swap Words", 4},

    {"Label6",            "TLabel",  "TabSheet3", {8, 0, 81, 20},     16, false, true,  "Source text", -1},
    {"mPostcodes",        "TMemo",   "TabSheet3", {8, 24, 201, 97},   16, true,  true,  "AB1 1XR\r\nAB10 1XR\r\nA B 10 1 XR\r\nG2 1XR\r\n", 0},
    {"Label7",            "TLabel",  "TabSheet3", {8, 120, 52, 20},   16, false, true,  "Pattern", -1},
    {"Edit1",             "TEdit",   "TabSheet3", {8, 144, 265, 21},  12, true,  true,  "([A-Z]|[A-Z]{2})([0-9]|[0-9]{2})\\s\\d[A-Z]{2}", 1},
    {"btnPostcodeMatch",  "TButton", "TabSheet3", {8, 176, 89, 25},   15, true,  false, "Apply ", 2},
    {"Label8",            "TLabel",  "TabSheet3", {8, 208, 54, 20},   16, false, true,  "Results", -1},
    {"mMatchedPostcodes", "TMemo",   "TabSheet3", {8, 229, 105, 89},  16, true,  true,  "", 3},

    {"Label9",            "TLabel",  "TabSheet4", {8, 8, 81, 20},     16, false, true,  "Source text", -1},
    {"mSentences",        "TMemo",   "TabSheet4", {8, 32, 201, 81},   16, true,  true,  "The cat sat on the mat\r\nCats sit on the mat\r\nThe end\r\n", 0},
    {"Label11",           "TLabel",  "TabSheet4", {8, 120, 52, 20},   16, false, true,  "Pattern", -1},
    {"Edit2",             "TEdit",   "TabSheet4", {8, 144, 105, 24},  15, true,  false, "^The.*", 1},
    {"btnApply",          "TButton", "TabSheet4", {8, 176, 89, 25},   15, true,  false, "Apply ", 2},
    {"Label10",           "TLabel",  "TabSheet4", {8, 208, 54, 20},   16, false, true,  "Results", -1},
    {"mAdvancedResults",  "TMemo",   "TabSheet4", {8, 229, 201, 89},  16, true,  true,  "", 3},

    {"Label12",           "TLabel",  "TabSheet5", {8, 4, 81, 20},     16, false, true,  "Source text", -1},
    {"Label13",           "TLabel",  "TabSheet5", {8, 100, 52, 20},   16, false, true,  "Pattern", -1},
    {"Label14",           "TLabel",  "TabSheet5", {8, 148, 54, 20},   16, false, true,  "Results", -1},
    {"mSource",           "TMemo",   "TabSheet5", {8, 24, 201, 73},   13, true,  true,  "The first 12-345 caused\r\n23-456 to start looking at\r\nthe third 34-567 and\r\ninvolved 45-678\r\n", 0},
    {"Edit3",             "TEdit",   "TabSheet5", {8, 120, 129, 24},  13, true,  true,  "(\\d{2})-(\\d{3})", 1},
    {"btnAdvancedApply",  "TButton", "TabSheet5", {144, 120, 89, 25}, 15, true,  false, "Apply ", 2},
    {"mResults",          "TMemo",   "TabSheet5", {8, 168, 201, 217}, 13, true,  true,  "", 3},

    {"Label15",           "TLabel",  "TabSheet6", {8, 8, 81, 20},     16, false, true,  "Source text", -1},
    {"Memo1",             "TMemo",   "TabSheet6", {8, 32, 201, 97},   16, true,  true,  "QEX members\r\nmembers of QEX\r\n", 0},
    {"Label16",           "TLabel",  "TabSheet6", {8, 128, 52, 20},   16, false, true,  "Pattern", -1},
    {"Edit4",             "TEdit",   "TabSheet6", {8, 152, 105, 24},  15, true,  false, "QEX$", 1},
    {"Button1",           "TButton", "TabSheet6", {8, 184, 89, 25},   15, true,  false, "Apply ", 2},
    {"Label17",           "TLabel",  "TabSheet6", {8, 216, 54, 20},   16, false, true,  "Results", -1},
    {"Memo2",             "TMemo",   "TabSheet6", {8, 237, 257, 108}, 16, true,  true,  "", 3},
};
// clang-format on

struct ExpectedPage {
    // The object name, which ties a page to the parent column of the control table.
    const char* name;
    const char* caption;
};
// The order is that of the tabs: tests compare entry i with page i, and the tab order test walks
// the pages in this order. Moving an entry changes what both expect.
const ExpectedPage expectedPages[] = {
    {"TabSheet2", "Simple Matching"},   {"TabSheet1", "String Replace"},
    {"TabSheet3", "Postcode Matching"}, {"TabSheet4", "More Simple Matching"},
    {"TabSheet5", "Advanced Matching"}, {"TabSheet6", "Scratch"},
};

// Picks the text accessor by trying each control class in turn. A memo yields all its lines with
// their CR LF breaks, which is why the table spells them out.
std::string textOf(QWidget* control) {
    if (auto* memo = qobject_cast<TMemo*>(control)) {
        return memo->Text();
    }
    if (auto* edit = qobject_cast<TEdit*>(control)) {
        return edit->Text();
    }
    if (auto* label = qobject_cast<TLabel*>(control)) {
        return label->Caption();
    }
    if (auto* button = qobject_cast<TButton*>(control)) {
        return button->Caption();
    }
    // No row of the table expects this text, so a widget of another class fails the comparison
    // instead of passing as empty.
    return "?";
}

// Checks the window as the fixture leaves it: created, shown and active.
TEST_F(WindowTest, WindowCaptionPlaceSizeBorderAndIcon) {
    EXPECT_EQ(frmRegExp->objectName(), QStringLiteral("frmRegExp"));
    EXPECT_EQ(frmRegExp->Caption(), "Regular Expressions");
    EXPECT_EQ(frmRegExp->pos(), QPoint(352, 166));
    EXPECT_EQ(frmRegExp->size(), QSize(289, 484));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    EXPECT_EQ(frmRegExp->minimumSize(), frmRegExp->maximumSize());
    const Qt::WindowFlags flags = frmRegExp->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    // QFont::family gives the family that was asked for, not the face used to draw. The face that
    // stands in for it is checked through QFontInfo in the caption test.
    EXPECT_EQ(frmRegExp->font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(frmRegExp->font().pixelSize(), 11);
    // The title is the last part of the executable path the fixture passes,
    // "/usr/bin/regexp-demo". The window's caption is a separate text and does not follow it.
    EXPECT_EQ(Application->Title(), "regexp-demo");
    EXPECT_EQ(frmRegExp->windowIconText(), QStringLiteral("regexp-demo"));
    EXPECT_EQ(frmRegExp->windowTitle(), QStringLiteral("Regular Expressions"));
    EXPECT_EQ(Application->MainForm(), frmRegExp);
    EXPECT_FALSE(frmRegExp->windowIcon().isNull());
    EXPECT_TRUE(frmRegExp->windowIcon().availableSizes().contains(QSize(32, 32)));
}

// Needs no window, so it uses no fixture. The macro must expand to a string literal, since
// QStringLiteral takes nothing else.
TEST(DesktopEntry, NamesTheProgramByItsTitle) {
    QFile entry(QStringLiteral(REGEXP_DEMO_DESKTOP_ENTRY));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList names;
    while (!entry.atEnd()) {
        // readLine keeps the line end, which trimmed removes; otherwise the name would carry it
        // and the comparison would fail.
        const QString line = QString::fromUtf8(entry.readLine()).trimmed();
        // Matches the plain key alone: a translated "Name[de]=" line does not start this way. The
        // 5 below is the length of "Name=".
        if (line.startsWith(QLatin1String("Name="))) {
            names.append(line.mid(5));
        }
    }
    // Comparing whole lists also fails when the key is missing or occurs twice.
    EXPECT_EQ(names, QStringList{QStringLiteral("regexp-demo")});
}

// The page control is as wide as the window and 481 of its 484 pixels high, which leaves a strip
// of 3 pixels at the bottom.
TEST_F(WindowTest, PageControlFillsTheWindowButAStripWithSixPagesInOrder) {
    TPageControl* pages = frmRegExp->PageControl1;
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->parentWidget(), frmRegExp);
    EXPECT_EQ(pages->geometry(), QRect(0, 0, 289, 481));
    EXPECT_EQ(pages->font().pixelSize(), 15);
    EXPECT_TRUE(pages->font().bold());
    EXPECT_TRUE(pages->focusPolicy() & Qt::TabFocus);
    // An assertion that ends the test, because the loop below indexes six pages without checking
    // again.
    ASSERT_EQ(pages->PageCount(), 6);
    for (int index = 0; index < 6; ++index) {
        EXPECT_EQ(pages->Pages(index)->objectName(), QLatin1String(expectedPages[index].name));
        EXPECT_EQ(pages->Pages(index)->Caption(), expectedPages[index].caption);
    }
    // The first page is in front from the start. Its visibility can be tested only because the
    // fixture has shown the window; a child of a hidden window is never visible.
    EXPECT_EQ(pages->ActivePage(), frmRegExp->TabSheet2);
    EXPECT_TRUE(frmRegExp->TabSheet2->isVisible());
    // TabSheet1 has a font of its own, 16 pixels and plain, against the page control's 15 bold.
    // TabSheet2 sets none and so takes the page control's.
    EXPECT_EQ(frmRegExp->TabSheet1->font().pixelSize(), 16);
    EXPECT_FALSE(frmRegExp->TabSheet1->font().bold());
    EXPECT_FALSE(frmRegExp->TabSheet2->testAttribute(Qt::WA_SetFont));
    // The tabs need several rows at this width; the pages take what the rows leave.
    EXPECT_GT(pages->rowCount(), 1);
    // Tab 0 belongs to the page in front, whose row lies next to the page area, so its bottom edge
    // is the one the pages must stay clear of.
    EXPECT_GE(pages->pageArea().top(), pages->tabRect(0).bottom());
    // mResults starts at 168 and is 217 high, so it ends at 385, lower than any other control in
    // the table. A page area at least that high holds them all.
    EXPECT_GE(pages->pageArea().height(), 168 + 217) << "the Advanced Matching results box is cut";
}

// The layout's metrics hold in the face the program carries, whatever fonts the system has
// (CTest runs this suite a second time with fontconfig shown no Liberation Sans at all).
TEST_F(WindowTest, EveryCaptionFitsItsControlAndEveryControlItsPage) {
    // Measures the text in the font each widget really uses, so a different substitute face or a
    // longer caption shows up here as a width that no longer fits.
    TPageControl* pages = frmRegExp->PageControl1;
    // QFontInfo reports the face that was actually chosen, unlike QFont::family, which would still
    // answer "MS Sans Serif".
    EXPECT_EQ(QFontInfo(frmRegExp->font()).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(QFontInfo(pages->font()).family(), QStringLiteral("Liberation Sans"));
    for (int index = 0; index < pages->PageCount(); ++index) {
        EXPECT_LE(pages->fontMetrics().horizontalAdvance(
                      QString::fromStdString(pages->Pages(index)->Caption())),
                  pages->tabRect(index).width())
            << pages->Pages(index)->Caption();
    }
    for (const ExpectedControl& expected : expectedControls) {
        SCOPED_TRACE(expected.name);
        auto* control = frmRegExp->findChild<QWidget*>(QLatin1String(expected.name));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(QFontInfo(control->font()).family(), QStringLiteral("Liberation Sans"));
        // The parent's rect starts at 0, 0 and the control's geometry is in the parent's
        // coordinates, so the two compare directly. The page size is printed on failure because it
        // depends on the rows the tabs take.
        EXPECT_TRUE(control->parentWidget()->rect().contains(control->geometry()))
            << "page " << control->parentWidget()->width() << "x"
            << control->parentWidget()->height();
        const QFontMetrics metrics = control->fontMetrics();
        // Labels, buttons and memos each lose a different part of their width to margins, hence a
        // rule for each. Edits match no branch: their text is not measured, only their face and
        // place.
        if (auto* label = qobject_cast<TLabel*>(control)) {
            EXPECT_LE(metrics.horizontalAdvance(label->text()), label->contentsRect().width());
        } else if (auto* button = qobject_cast<TButton*>(control)) {
            const int margin =
                button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
            // The margin is counted on both sides of the caption, and a trailing space as in
            // "Apply " counts towards its width.
            EXPECT_LE(metrics.horizontalAdvance(button->text()) + 2 * margin, button->width());
        } else if (auto* memo = qobject_cast<TMemo*>(control)) {
            // The built-in lines each fit one line of the box.
            const qreal room = memo->viewport()->width() - 2 * memo->document()->documentMargin();
            // The built-in texts end with a line break, which would give an empty last part;
            // skipping empty parts drops it. A results box starts empty and so adds no line to
            // check.
            const QStringList lines = QString::fromStdString(memo->Text())
                                          .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            for (const QString& line : lines) {
                EXPECT_LE(metrics.horizontalAdvance(line), room) << line.toStdString();
            }
        }
    }
}

// Walks the accessibility tree down from the window to the tabs, then up from a button, so that
// both directions are seen to agree.
TEST_F(WindowTest, AScreenReaderSeesAWindowWithTabbedPagesAndTheirControls) {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(frmRegExp);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Regular Expressions"));
    QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(frmRegExp->PageControl1);
    EXPECT_EQ(tabs->parent(), window);
    ASSERT_EQ(tabs->childCount(), 6);
    // The tabs are the direct children of the page control's interface, in page order, each named
    // by its page's caption.
    for (int index = 0; index < 6; ++index) {
        EXPECT_EQ(tabs->child(index)->text(QAccessible::Name),
                  QLatin1String(expectedPages[index].caption));
    }
    // Up from a button: its page, the page's tab, the tab list.
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(frmRegExp->btnMatch);
    QAccessibleInterface* page = button->parent();
    EXPECT_EQ(page->object(), frmRegExp->TabSheet2);
    // TabSheet2 is the first page, so its tab is child 0. The comparison is of pointers: asking
    // twice for the same tab must give the same interface object.
    EXPECT_EQ(page->parent(), tabs->child(0));
    EXPECT_EQ(page->parent()->parent(), tabs);
}

// Works from both sides: each row must find its widget, and the total at the end must equal the
// number of rows, so an additional label, edit, memo or button in the window fails too.
TEST_F(WindowTest, EveryControlHasItsKindPlaceFontAndText) {
    std::size_t seen = 0;
    for (const ExpectedControl& expected : expectedControls) {
        SCOPED_TRACE(expected.name);
        auto* control = frmRegExp->findChild<QWidget*>(QLatin1String(expected.name));
        ASSERT_NE(control, nullptr);
        // The class name is that of the object's own class, so a subclass with its own meta-object
        // would not pass for its base. The strings are compared by content, not by address.
        EXPECT_STREQ(control->metaObject()->className(), expected.kind);
        EXPECT_EQ(control->parentWidget()->objectName(), QLatin1String(expected.parent));
        EXPECT_EQ(control->geometry(), expected.geometry);
        EXPECT_EQ(control->font().family(), QStringLiteral("MS Sans Serif"));
        EXPECT_EQ(control->font().pixelSize(), expected.fontPixels);
        EXPECT_EQ(control->font().bold(), expected.bold);
        // Qt sets this attribute when a font is set on the widget itself, which tells an own font
        // from an inherited one even where both look the same.
        EXPECT_EQ(control->testAttribute(Qt::WA_SetFont), expected.ownFont);
        EXPECT_EQ(textOf(control), expected.text);
        EXPECT_EQ((control->focusPolicy() & Qt::TabFocus) != 0, expected.tabOrder >= 0);
        // Counted only once the widget was found, since the assertion above leaves the test
        // otherwise.
        ++seen;
    }
    // Exactly these controls, and each bound to its member.
    EXPECT_EQ(frmRegExp->findChildren<TLabel*>().size() + frmRegExp->findChildren<TEdit*>().size() +
                  frmRegExp->findChildren<TMemo*>().size() +
                  frmRegExp->findChildren<TButton*>().size(),
              seen);
    // Comparing pointers shows that the form's member is the very widget that carries the object
    // name, not a second one like it.
    EXPECT_EQ(frmRegExp->mText, frmRegExp->findChild<TMemo*>("mText"));
    EXPECT_EQ(frmRegExp->btnSwap, frmRegExp->findChild<TButton*>("btnSwap"));
    EXPECT_EQ(frmRegExp->Label17, frmRegExp->findChild<TLabel*>("Label17"));
    EXPECT_EQ(frmRegExp->Edit4, frmRegExp->findChild<TEdit*>("Edit4"));
}

// Builds the expected order from the tables and compares it with Qt's focus chain, then presses
// Tab for real. For TabSheet2 the tab order gives mText, btnMatch, mMatches, edtPattern, although
// the table lists edtPattern before btnMatch.
TEST_F(WindowTest, TabStopsRunPageByPageInTheirTabOrder) {
    std::vector<QString> expected{QStringLiteral("PageControl1")};
    for (const ExpectedPage& page : expectedPages) {
        std::vector<const ExpectedControl*> stops;
        for (const ExpectedControl& control : expectedControls) {
            // Labels, with -1, are left out. One side has to be a string_view: two char pointers
            // would be compared by address, not by content.
            if (control.tabOrder >= 0 && std::string_view(control.parent) == page.name) {
                stops.push_back(&control);
            }
        }
        // Tab orders do not repeat within a page, so the sort has one possible result. Numbers
        // start again at 0 on each page, which is why pages are sorted one at a time.
        std::sort(stops.begin(), stops.end(),
                  [](auto* a, auto* b) { return a->tabOrder < b->tabOrder; });
        for (const ExpectedControl* stop : stops) {
            expected.push_back(QLatin1String(stop->name));
        }
    }
    std::vector<QString> chain{frmRegExp->PageControl1->objectName()};
    // The chain is a ring, so the walk ends on coming back to the page control. It does not look
    // at visibility and therefore passes through the controls of hidden pages as well.
    for (QWidget* widget = nextTabStop(frmRegExp->PageControl1); widget != frmRegExp->PageControl1;
         widget = nextTabStop(widget)) {
        chain.push_back(widget->objectName());
        // Stops the walk if it never gets back to its start. The full ring has 26 stops: the page
        // control and 25 controls.
        ASSERT_LT(chain.size(), 100u);
    }
    EXPECT_EQ(chain, expected);

    // Tab visits only the page in front.
    frmRegExp->PageControl1->setFocus();
    // The key goes to whichever widget has the focus at that moment, so each step starts where the
    // last one ended. After edtPattern the focus passes over the five hidden pages and returns to
    // the page control.
    for (const char* name : {"mText", "btnMatch", "mMatches", "edtPattern", "PageControl1"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(name));
    }
}

// Covers the 7 edits and 10 memos of the control table. Captions such as "Pattern" recur from page
// to page, so the map is keyed by the box and not by its label.
TEST_F(WindowTest, TextBoxesAreAnnouncedWithTheirLabels) {
    const std::map<std::string, QString> announced{
        {"mText", "Source text"},
        {"edtPattern", "Pattern"},
        {"mMatches", "Results"},
        {"edtBefore", "Before replace operation"},
        {"edtAfter", "After replace operation"},
        {"mPostcodes", "Source text"},
        {"Edit1", "Pattern"},
        {"mMatchedPostcodes", "Results"},
        {"mSentences", "Source text"},
        {"Edit2", "Pattern"},
        {"mAdvancedResults", "Results"},
        {"mSource", "Source text"},
        {"Edit3", "Pattern"},
        {"mResults", "Results"},
        {"Memo1", "Source text"},
        {"Edit4", "Pattern"},
        {"Memo2", "Results"},
    };
    for (const auto& [name, caption] : announced) {
        auto* box = frmRegExp->findChild<QWidget*>(QString::fromStdString(name));
        ASSERT_NE(box, nullptr) << name;
        EXPECT_EQ(box->accessibleName(), caption) << name;
    }
}

// Long lines wrap at the width of the box, and neither scroll bar ever appears to take room from
// the text. The results boxes are held to the same rule as the source boxes and stay editable.
TEST_F(WindowTest, MultiLineBoxesWrapWithoutScrollBars) {
    for (TMemo* memo : frmRegExp->findChildren<TMemo*>()) {
        SCOPED_TRACE(memo->objectName().toStdString());
        EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_FALSE(memo->isReadOnly());
    }
}

// The rows of tabs trade places when a page in another row is chosen. Tab 0 is in the bottom row
// at first because its page is in front.
TEST_F(WindowTest, ClickingATabInAnotherRowBringsItsPageNextToThePageArea) {
    TPageControl* pages = frmRegExp->PageControl1;
    const int scratch = 5;
    const int bottomBefore = pages->tabRect(0).top();
    // Without two different rows the click would move nothing and the checks below would prove
    // nothing, so the test ends here if tab 5 is not above tab 0.
    ASSERT_LT(pages->tabRect(scratch).top(), bottomBefore);
    // Both the click position and tabRect are in the page control's own coordinates, so no mapping
    // is needed.
    QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(scratch).center());
    EXPECT_EQ(pages->ActivePage(), frmRegExp->TabSheet6);
    EXPECT_TRUE(frmRegExp->Memo2->isVisible());
    EXPECT_FALSE(frmRegExp->mText->isVisible());
    // tabRect is asked again because the click changed the rows: tab 5 now has the height that tab
    // 0 had, and tab 0 has moved above it.
    EXPECT_EQ(pages->tabRect(scratch).top(), bottomBefore);
    EXPECT_LT(pages->tabRect(0).top(), bottomBefore);
}

}  // namespace
