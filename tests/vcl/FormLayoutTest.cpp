/*
 * Builds a small form from a table of control rows and checks what comes out: object names, texts,
 * places, inherited fonts, click handlers and the order in which Tab visits the controls. Each row
 * names its parent by a string and carries a pointer to the form member that receives the built
 * control, so the tests read the results straight from the form. Tables with a broken row must
 * throw std::logic_error. A last test compares font data byte for byte to learn which font file a
 * layout font really resolves to.
 */
#include "vcl/FormLayout.h"

#include <array>
#include <span>
#include <stdexcept>

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QRawFont>

#include "vcl/Application.h"
#include "vcl/Form.h"

namespace {

// The member pointers are null until buildControls fills them through the table's pointers to
// members. The click counter shows whether a handler ran, and how often.
struct SmallForm : TForm {
    SmallForm() : TForm({.name = "frmSmall", .clientWidth = 300, .clientHeight = 200}) {}
    TPageControl* Pages = nullptr;
    TTabSheet* Page = nullptr;
    TLabel* Caption = nullptr;
    TEdit* First = nullptr;
    TMemo* Second = nullptr;
    TButton* Go = nullptr;
    int clicks = 0;
    void GoClick(TObject*) { ++clicks; }
};

using Row = vcl::ControlRow<SmallForm>;

// The next widget that Tab moves to; the focus chain also holds a memo's inner widgets.
QWidget* nextTabStop(QWidget* widget) {
    // The step comes before the test, so the starting widget is passed over even when it takes Tab
    // itself. The focus chain is a ring, so the loop ends as long as one widget in it accepts Tab.
    do {
        widget = widget->nextInFocusChain();
    } while ((widget->focusPolicy() & Qt::TabFocus) == 0);
    return widget;
}
// The row for the memo holds only a span over these texts, so they live at namespace scope and
// outlast the table.
constexpr std::array<std::string_view, 2> twoLines{"alpha", "beta"};

class FormLayoutTest : public ::testing::Test {
  protected:
    // Declared before the form because Qt needs an application object before the first widget is
    // made; members are destroyed in reverse, so the form goes first.
    TApplication application{"/usr/bin/vcl-probe"};
    SmallForm form;
};

TEST_F(FormLayoutTest, BuildsNamedControlsWithTheirTextsHandlersAndTabOrder) {
    // The caption's row names "Second" as its partner although that control's row comes later, so
    // partners can be resolved only once the later control exists. The tab numbers also differ
    // from the table order: First has 2, Second 0 and Go 1.
    const Row rows[] = {
        {"Pages",
         &SmallForm::Pages,
         "frmSmall",
         {0, 0, 300, 200},
         vcl::ownFont(-15, vcl::bold),
         {},
         0},
        {"Page", &SmallForm::Page, "Pages", {}, vcl::parentFont, "Only page"},
        {"Caption",
         &SmallForm::Caption,
         "Page",
         {8, 8, 80, 20},
         vcl::ownFont(-16),
         "Pattern",
         vcl::noTabStop,
         nullptr,
         "Second"},
        {"First", &SmallForm::First, "Page", {8, 30, 100, 24}, vcl::parentFont, u"wide", 2},
        {"Second",
         &SmallForm::Second,
         "Page",
         {8, 60, 100, 50},
         vcl::parentFont,
         std::span<const std::string_view>(twoLines),
         0},
        {"Go",
         &SmallForm::Go,
         "Page",
         {8, 120, 80, 25},
         vcl::parentFont,
         "Go ",
         1,
         &SmallForm::GoClick},
    };
    vcl::buildControls(form, std::span<const Row>(rows));

    EXPECT_EQ(form.findChild<TMemo*>("Second"), form.Second);
    EXPECT_EQ(form.Page->Caption(), "Only page");
    EXPECT_EQ(form.First->Text(), "wide");
    EXPECT_EQ(form.Second->Text(), "alpha\r\nbeta\r\n");
    EXPECT_EQ(form.Go->Caption(), "Go ");
    EXPECT_EQ(form.Caption->geometry(), QRect(8, 8, 80, 20));
    EXPECT_EQ(form.Caption->font().pixelSize(), 16);
    EXPECT_EQ(form.First->font().pixelSize(), 15);  // from the page control, through the page
    EXPECT_TRUE(form.First->font().bold());
    // The memo has no name of its own in the table; it gets the text of the caption that points to
    // it.
    EXPECT_EQ(form.Second->accessibleName(), QStringLiteral("Pattern"));
    EXPECT_EQ(form.Caption->buddy(), form.Second);
    EXPECT_EQ(form.Caption->focusPolicy(), Qt::NoFocus);

    form.Go->click();
    EXPECT_EQ(form.clicks, 1);

    // Tab follows the numbers 0, 1, 2 and so visits Second, Go, First, although First stands
    // before Second in the table.
    EXPECT_EQ(nextTabStop(form.Pages), form.Second);
    EXPECT_EQ(nextTabStop(form.Second), form.Go);
    EXPECT_EQ(nextTabStop(form.Go), form.First);
}

TEST_F(FormLayoutTest, RejectsATableThatCannotBeBuilt) {
    // Each of these tables holds a single row with one defect, so a throw can come only from that
    // defect. Here no control called "Nowhere" exists.
    const Row unknownParent[] = {{"First", &SmallForm::First, "Nowhere", {0, 0, 10, 10}}};
    EXPECT_THROW(vcl::buildControls(form, std::span<const Row>(unknownParent)), std::logic_error);

    const Row clickOnEdit[] = {{"First",
                                &SmallForm::First,
                                "frmSmall",
                                {0, 0, 10, 10},
                                vcl::parentFont,
                                {},
                                0,
                                &SmallForm::GoClick}};
    EXPECT_THROW(vcl::buildControls(form, std::span<const Row>(clickOnEdit)), std::logic_error);

    // The parent exists this time but is the form, and a tab sheet needs a page control.
    const Row pageOutsidePageControl[] = {{"Page", &SmallForm::Page, "frmSmall"}};
    EXPECT_THROW(vcl::buildControls(form, std::span<const Row>(pageOutsidePageControl)),
                 std::logic_error);
}

// The faces the layouts are drawn in are the ones the library carries, even where the system
// has a face of the same family (a Debian system with fonts-liberation has an older one).
TEST_F(FormLayoutTest, LayoutFontsAreTheFacesTheLibraryCarries) {
    struct Case {
        bool bold;
        const char* file;
    };
    for (const Case& face : {Case{false, ":/vcl/fonts/LiberationSans-Regular.ttf"},
                             Case{true, ":/vcl/fonts/LiberationSans-Bold.ttf"}}) {
        SCOPED_TRACE(face.file);
        QFile file(QString::fromLatin1(face.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray carriedHeader = QRawFont(file.readAll(), 16).fontTable("head");
        // Without this check, two tables that both failed to load would be empty and compare equal
        // below.
        ASSERT_FALSE(carriedHeader.isEmpty());

        for (const char* name : {"MS Sans Serif", "Tahoma"}) {
            const QFont font = vcl::toQFont({.name = name, .height = -16, .bold = face.bold});
            // Family and weight alone would also match a face installed on the system, so the
            // header comparison further down is what decides.
            EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Liberation Sans")) << name;
            EXPECT_EQ(QFontInfo(font).bold(), face.bold) << name;
            // The header holds the face's revision and dates: the same file, not a look-alike.
            EXPECT_EQ(QRawFont::fromFont(font).fontTable("head"), carriedHeader) << name;
        }
    }
}

}  // namespace
