// The vehicle sheet's events: which edits run the static calculation, and
// that it runs at once, inside the change.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "windowtesting.h"

namespace welkor::testing_ui {
namespace {

using SheetEvents = WindowTest;

// The results as they stand after each change of a field's text. Connected
// after the window's own handler, so it sees what that handler left.
class ResultsAfterEachChange : public SheetTextChanges {
  public:
    explicit ResultsAfterEachChange(const QWidget& window)
        : SheetTextChanges(window, [&window](const QLineEdit&) {
              return text(lineEdit(window, "Edit8")) + " " + text(lineEdit(window, "Edit16"));
          }) {}
};

TEST_F(SheetEvents, TypingIntoTheMassRecalculatesAtEveryKeystroke) {
    ResultsAfterEachChange results(*form);
    replaceByTyping(edit("Edit1"), qs("21"));
    EXPECT_EQ(results.seen, (Strings{"488,8 2491,4%", "488,8 237,3%"}));
    EXPECT_TRUE(showsHighlightColours(*form));
}

TEST_F(SheetEvents, EveryRecalculatingFieldRecalculatesWhenTyped) {
    for (const SheetFieldInfo& info : sheetFields()) {
        edit("Edit8")->setText(qs("typed"));
        QLineEdit* edited = field(info.field);
        const QString before = edited->text();
        typeInto(edited, qs(" "));
        EXPECT_EQ(text(edit("Edit8")) != "typed", info.recalculates) << info.key;
        edited->setText(before);
    }
}

TEST_F(SheetEvents, ChangingTheLeverRecalculatesToTheSameResults) {
    edit("Edit8")->setText(qs("typed"));
    edit("Edit16")->setText(qs("typed%"));
    replaceByTyping(edit("Edit17"), qs("2"));
    EXPECT_EQ(text(edit("Edit8")), "488,8");
    EXPECT_EQ(text(edit("Edit16")), "62,3%");
    EXPECT_TRUE(showsNormalColours(*form));
}

TEST_F(SheetEvents, ChangingAListTheRModeOrAnUnreadFieldRecalculatesNothing) {
    edit("Edit8")->setText(qs("typed"));
    edit("Edit16")->setText(qs("typed%"));
    QTest::keyClick(comboBox("ComboBox1"), Qt::Key_Down);
    QTest::keyClick(comboBox("ComboBox2"), Qt::Key_Down);
    QTest::mouseClick(checkBox("CheckBox3"), Qt::LeftButton);
    replaceByTyping(edit("Edit10"), qs("7"));
    replaceByTyping(edit("Edit13"), qs("30"));
    replaceByTyping(edit("Edit14"), qs("110"));
    ASSERT_EQ(comboBox("ComboBox1")->currentText(), qs("Ślizgowe"));
    ASSERT_EQ(comboBox("ComboBox2")->currentText(), qs("P10 Bgu"));
    ASSERT_TRUE(checkBox("CheckBox3")->isChecked());
    EXPECT_EQ(text(edit("Edit8")), "typed");
    EXPECT_EQ(text(edit("Edit16")), "typed%");
}

// The result fields are read-only: typing changes nothing, and what a
// program writes into them stays until a click recalculates.
TEST_F(SheetEvents, TheResultFieldsAreReadOnly) {
    EXPECT_TRUE(edit("Edit8")->isReadOnly());
    EXPECT_TRUE(edit("Edit16")->isReadOnly());
    replaceByTyping(edit("Edit8"), qs("abc"));
    replaceByTyping(edit("Edit16"), qs("xyz"));
    EXPECT_EQ(text(edit("Edit8")), "488,8");
    EXPECT_EQ(text(edit("Edit16")), "62,3%");
}

TEST_F(SheetEvents, TextWrittenIntoAResultFieldStaysUntilAClickIntoItRecalculates) {
    edit("Edit8")->setText(qs("abc"));
    edit("Edit16")->setText(qs("xyz"));
    EXPECT_EQ(text(edit("Edit8")), "abc");
    EXPECT_EQ(text(edit("Edit16")), "xyz");
    QTest::mouseClick(edit("Edit8"), Qt::LeftButton);
    EXPECT_EQ(text(edit("Edit8")), "488,8");
    EXPECT_EQ(text(edit("Edit16")), "62,3%");

    edit("Edit16")->setText(qs("xyz"));
    QTest::mouseClick(edit("Edit16"), Qt::LeftButton);
    EXPECT_EQ(text(edit("Edit16")), "62,3%");
}

TEST_F(SheetEvents, ARightClickIntoAResultFieldRecalculatesNothing) {
    edit("Edit8")->setText(qs("abc"));
    QTest::mouseClick(edit("Edit8"), Qt::RightButton);
    EXPECT_EQ(text(edit("Edit8")), "abc");
}

bool isMarked(const QWidget& form, const QLineEdit* edit) {
    return edit->palette().color(QPalette::Base) != form.palette().color(QPalette::Base);
}

// A fallback "0%" says nothing about the ratio: normal colours, however
// high the last ratio was.
TEST_F(SheetEvents, AFailedCalculationShowsZeroInTheNormalColours) {
    replaceByTyping(edit("Edit1"), qs("21"));
    ASSERT_TRUE(showsHighlightColours(*form));
    replaceByTyping(edit("Edit12"), qs("x"));
    EXPECT_EQ(text(edit("Edit8")), "0");
    EXPECT_EQ(text(edit("Edit16")), "0%");
    EXPECT_TRUE(showsNormalColours(*form));
    replaceByTyping(edit("Edit1"), qs("80"));
    replaceByTyping(edit("Edit12"), qs("3,8"));
    EXPECT_EQ(text(edit("Edit16")), "62,3%");
    EXPECT_TRUE(showsNormalColours(*form));
}

struct FailedField {
    const char* name;
    SheetField field;
    const char* text;
    const char* message;  // the marked field's tooltip, as an error box would say it
};

void PrintTo(const FailedField& f, std::ostream* os) {
    *os << f.name;
}

class FailedFieldMark : public WindowTest, public ::testing::WithParamInterface<FailedField> {};

// The field a failed calculation could not use gets a light red background
// and the reason as its tooltip; once it converts again, its own look and
// tooltip return.
TEST_P(FailedFieldMark, MarksTheFieldUntilItConvertsAgain) {
    const FailedField& f = GetParam();
    QLineEdit* failed = field(f.field);
    const QString typed = failed->text();
    const QString tip = failed->toolTip();
    ASSERT_FALSE(tip.isEmpty());
    replaceByTyping(failed, qs(f.text));
    ASSERT_EQ(edit("Edit16")->text(), qs("0%"));
    EXPECT_TRUE(isMarked(*form, failed));
    const QColor marked = failed->palette().color(QPalette::Base);
    EXPECT_GT(marked.red(), marked.green()) << "not red";
    EXPECT_GT(marked.lightness(), 160) << "not light";
    EXPECT_EQ(failed->toolTip().toStdString(), f.message);
    for (const SheetFieldInfo& info : sheetFields()) {
        if (info.field != f.field) {
            EXPECT_FALSE(isMarked(*form, field(info.field))) << info.key;
        }
    }

    replaceByTyping(failed, typed);
    EXPECT_EQ(edit("Edit16")->text(), qs("62,3%"));
    EXPECT_FALSE(isMarked(*form, failed));
    EXPECT_EQ(failed->toolTip(), tip);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, FailedFieldMark,
    ::testing::Values(FailedField{"PressureNotANumber", SheetField::Pressure, "x",
                                  "'x' is not a valid floating point value."},
                      FailedField{"DiameterNotInTheTable", SheetField::Diameter, "17",
                                  "'17' nie ma w tabeli średnic siłowników."},
                      FailedField{"ZeroMass", SheetField::Mass, "0",
                                  "Floating point division by zero."}),
    [](const ::testing::TestParamInfo<FailedField>& info) { return info.param.name; });

// One field is marked at a time: the one the last calculation failed on.
TEST_F(SheetEvents, TheMarkFollowsTheFieldThatFailed) {
    replaceByTyping(edit("Edit12"), qs("x"));
    ASSERT_TRUE(isMarked(*form, edit("Edit12")));
    replaceByTyping(edit("Edit12"), qs("3,8"));
    replaceByTyping(edit("Edit1"), qs("0"));
    EXPECT_FALSE(isMarked(*form, edit("Edit12")));
    EXPECT_TRUE(isMarked(*form, edit("Edit1")));
}

}  // namespace
}  // namespace welkor::testing_ui
