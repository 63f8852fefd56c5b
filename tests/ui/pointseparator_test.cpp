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

std::string text(const QLineEdit* edit) {
    return edit->text().toStdString();
}

TEST_F(PointSeparator, IsTakenFromTheRegionalSettings) {
    EXPECT_EQ(form->decimalSeparator(), '.');
    EXPECT_EQ(form->windowTitle().toStdString(),
              "Welkor 0.1  t: 0.00; v: 100.00; l: 0.00; p: 5.00; s: 0.00");
}

// The built-in defaults are written with the separator in force, so the
// default sheet converts: the stored results read as the calculation would
// give them, and an edit recalculates them instead of falling back.
TEST_F(PointSeparator, StartsWithTheDefaultsWrittenWithAPoint) {
    EXPECT_EQ(text(form->Edit8), "488.8");
    EXPECT_EQ(text(form->Edit16), "62.3%");
    EXPECT_EQ(text(form->Edit12), "3.8");
    EXPECT_EQ(text(form->Edit17), "1.5");
    EXPECT_EQ(text(form->Edit5), "12.00");
    EXPECT_EQ(text(form->Edit9), "0.9");
    EXPECT_EQ(text(form->Edit11), "2.7");
    EXPECT_EQ(text(form->Edit15), "2.0");
    replaceByTyping(form->Edit1, qs("80"));
    EXPECT_EQ(text(form->Edit8), "488.8");
    EXPECT_EQ(text(form->Edit16), "62.3%");
}

TEST_F(PointSeparator, TheDefaultSheetRunsTheReferenceStopWithoutAnyEdit) {
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_EQ(form->windowTitle().toStdString(),
              "Welkor 0.1  t: 40.22; v: -0.01; l: 648.92; p: 0.01; s: 3.80");
}

TEST_F(PointSeparator, PresetsWriteTheirNumbersWithAPoint) {
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    EXPECT_EQ(text(form->Edit12), "3.9");
    EXPECT_EQ(text(form->Edit17), "0.43");
    EXPECT_EQ(text(form->Edit5), "3.43");
    EXPECT_EQ(text(form->Edit9), "0.9");
    EXPECT_EQ(text(form->Edit11), "2.7");
    EXPECT_EQ(text(form->Edit15), "2");
    EXPECT_EQ(text(form->Edit8), "133.4");
    EXPECT_EQ(text(form->Edit16), "64.8%");
}

TEST_F(PointSeparator, TheReferenceStopIsShownWithAPoint) {
    // The default vehicle with its numbers written with a point.
    form->Edit12->setText(qs("3.8"));
    form->Edit5->setText(qs("12.00"));
    form->Edit9->setText(qs("0.9"));
    form->Edit11->setText(qs("2.7"));
    form->Edit15->setText(qs("2.0"));
    EXPECT_EQ(text(form->Edit16), "62.3%");
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_EQ(form->windowTitle().toStdString(),
              "Welkor 0.1  t: 40.22; v: -0.01; l: 648.92; p: 0.01; s: 3.80");
}

}  // namespace
}  // namespace welkor::testing_ui
