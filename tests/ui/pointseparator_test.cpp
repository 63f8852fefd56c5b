// The window under regional settings whose decimal separator is the point
// (this test program runs in the C locale).

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "windowtesting.h"

namespace welkor::testing_ui {
namespace {

using PointSeparator = WindowTest;

TEST_F(PointSeparator, IsTakenFromTheRegionalSettings) {
    EXPECT_EQ(form->session().decimalSeparator(), '.');
    EXPECT_EQ(form->windowTitle().toStdString(),
              "Welkor 0.1  t: 0.00; v: 100.00; l: 0.00; p: 5.00; s: 0.00");
}

// The built-in defaults are written with the separator in force, so the
// default sheet converts: the stored results read as the calculation would
// give them, and an edit recalculates them instead of falling back.
TEST_F(PointSeparator, StartsWithTheDefaultsWrittenWithAPoint) {
    EXPECT_EQ(text(edit("Edit8")), "488.8");
    EXPECT_EQ(text(edit("Edit16")), "62.3%");
    EXPECT_EQ(text(edit("Edit12")), "3.8");
    EXPECT_EQ(text(edit("Edit17")), "1.5");
    EXPECT_EQ(text(edit("Edit5")), "12.00");
    EXPECT_EQ(text(edit("Edit9")), "0.9");
    EXPECT_EQ(text(edit("Edit11")), "2.7");
    EXPECT_EQ(text(edit("Edit15")), "2.0");
    replaceByTyping(edit("Edit1"), qs("80"));
    EXPECT_EQ(text(edit("Edit8")), "488.8");
    EXPECT_EQ(text(edit("Edit16")), "62.3%");
}

TEST_F(PointSeparator, TheDefaultSheetRunsTheReferenceStopWithoutAnyEdit) {
    click("Button1");
    EXPECT_EQ(form->windowTitle().toStdString(),
              "Welkor 0.1  t: 40.22; v: -0.01; l: 648.92; p: 0.01; s: 3.80");
}

TEST_F(PointSeparator, PresetsWriteTheirNumbersWithAPoint) {
    click("Button2");
    EXPECT_EQ(text(edit("Edit12")), "3.9");
    EXPECT_EQ(text(edit("Edit17")), "0.43");
    EXPECT_EQ(text(edit("Edit5")), "3.43");
    EXPECT_EQ(text(edit("Edit9")), "0.9");
    EXPECT_EQ(text(edit("Edit11")), "2.7");
    EXPECT_EQ(text(edit("Edit15")), "2");
    EXPECT_EQ(text(edit("Edit8")), "133.4");
    EXPECT_EQ(text(edit("Edit16")), "64.8%");
}

TEST_F(PointSeparator, TheReferenceStopIsShownWithAPoint) {
    // The default vehicle with its numbers written with a point.
    edit("Edit12")->setText(qs("3.8"));
    edit("Edit5")->setText(qs("12.00"));
    edit("Edit9")->setText(qs("0.9"));
    edit("Edit11")->setText(qs("2.7"));
    edit("Edit15")->setText(qs("2.0"));
    EXPECT_EQ(text(edit("Edit16")), "62.3%");
    click("Button1");
    EXPECT_EQ(form->windowTitle().toStdString(),
              "Welkor 0.1  t: 40.22; v: -0.01; l: 648.92; p: 0.01; s: 3.80");
}

}  // namespace
}  // namespace welkor::testing_ui
