/*
 * Checks how a form's row of properties and a font description turn into Qt window settings and a
 * QFont.
 */
#include "vcl/Form.h"

#include <gtest/gtest.h>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPalette>

#include "vcl/Application.h"
#include "vcl/Graphics.h"

namespace {

const vcl::FormRow fixedRow{
    .name = "frmFixed",
    .caption = "Fixed form",
    .left = 120,
    .top = 80,
    .clientWidth = 300,
    .clientHeight = 200,
    .borderStyle = vcl::TFormBorderStyle::bsSingle,
    .borderIcons = {.biSystemMenu = true, .biMinimize = false, .biMaximize = false},
    .color = vcl::TColor::clBtnFace,
    .font = {.height = -11},
};

class FormTest : public ::testing::Test {
  protected:
    TApplication application{"/usr/bin/vcl-probe"};
};

TEST_F(FormTest, FixedBorderCloseButtonOnlyPositionAndClientSize) {
    TForm form(fixedRow);
    form.show();
    EXPECT_EQ(form.objectName(), QStringLiteral("frmFixed"));
    EXPECT_EQ(form.Caption(), "Fixed form");
    EXPECT_EQ(form.windowIconText(), QStringLiteral("vcl-probe"));  // the application's title
    EXPECT_EQ(form.pos(), QPoint(120, 80));
    // size() leaves the window frame out, so it matches the row's client size; an equal minimum
    // and maximum keep the user from resizing the form.
    EXPECT_EQ(form.size(), QSize(300, 200));
    EXPECT_EQ(form.minimumSize(), QSize(300, 200));
    EXPECT_EQ(form.maximumSize(), QSize(300, 200));
    const Qt::WindowFlags flags = form.windowFlags();
    // CustomizeWindowHint turns off the default title bar hints, so the buttons depend on the
    // flags set beside it.
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    // clBtnFace has to follow the application palette's button colour rather than a fixed value.
    EXPECT_EQ(form.palette().color(QPalette::Window),
              QGuiApplication::palette().color(QPalette::Button));
    EXPECT_TRUE(form.autoFillBackground());
}

TEST_F(FormTest, FontsKeepTheirFaceNameAndTakeNegativeHeightsAsPixelSizes) {
    // A negative height is the size of the characters without internal leading: -16 gives 16
    // pixels.
    const QFont regular = vcl::toQFont({.height = -16});
    // family() gives the name asked for, even where that face is not installed; QFontInfo below
    // tells which face is really used.
    EXPECT_EQ(regular.family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(regular.pixelSize(), 16);
    EXPECT_FALSE(regular.bold());
    const QFont heading = vcl::toQFont({.height = -15, .bold = true});
    EXPECT_EQ(heading.pixelSize(), 15);
    EXPECT_TRUE(heading.bold());

    // The face falls back to an installed look-alike, not to whatever the system picks.
    const QString resolved = QFontInfo(regular).family();
    EXPECT_TRUE(resolved == "Liberation Sans" || resolved == "Arimo" || resolved == "Nimbus Sans" ||
                resolved == "DejaVu Sans")
        << resolved.toStdString();

    // A positive height is the whole cell, internal leading included.
    const QFont cell = vcl::toQFont({.height = 20});
    // Heights from 19 to 21 pass, since a face need not have a size whose cell is exactly 20
    // pixels.
    EXPECT_NEAR(QFontMetrics(cell).height(), 20, 1);
}

}  // namespace
