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
using Strings = std::vector<std::string>;

std::string text(const QLineEdit* edit) {
    return edit->text().toStdString();
}

// The results as they stand after each change of a field's text. Connected
// after the window's own handler, so it sees what that handler left.
class ResultsAfterEachChange {
  public:
    ResultsAfterEachChange(const TForm1& form, QLineEdit* field) {
        QObject::connect(field, &QLineEdit::textChanged, [this, &form] {
            seen.push_back(text(form.Edit8) + " " + text(form.Edit16));
        });
    }
    Strings seen;
};

TEST_F(SheetEvents, TypingIntoTheMassRecalculatesAtEveryKeystroke) {
    ResultsAfterEachChange results(*form, form->Edit1);
    replaceByTyping(form->Edit1, qs("21"));
    EXPECT_EQ(results.seen, (Strings{"488,8 2491,4%", "488,8 237,3%"}));
    EXPECT_TRUE(showsHighlightColours(*form));
}

TEST_F(SheetEvents, EveryRecalculatingFieldRecalculatesWhenTyped) {
    for (const SheetFieldInfo& info : sheetFields()) {
        form->Edit8->setText(qs("typed"));
        QLineEdit* field = form->sheetEdit(info.field);
        const QString before = field->text();
        typeInto(field, qs(" "));
        EXPECT_EQ(text(form->Edit8) != "typed", info.recalculates) << info.key;
        field->setText(before);
    }
}

TEST_F(SheetEvents, ChangingTheLeverRecalculatesToTheSameResults) {
    form->Edit8->setText(qs("typed"));
    form->Edit16->setText(qs("typed%"));
    replaceByTyping(form->Edit17, qs("2"));
    EXPECT_EQ(text(form->Edit8), "488,8");
    EXPECT_EQ(text(form->Edit16), "62,3%");
    EXPECT_TRUE(showsNormalColours(*form));
}

TEST_F(SheetEvents, ChangingAListTheRModeOrAnUnreadFieldRecalculatesNothing) {
    form->Edit8->setText(qs("typed"));
    form->Edit16->setText(qs("typed%"));
    QTest::keyClick(form->ComboBox1, Qt::Key_Down);
    QTest::keyClick(form->ComboBox2, Qt::Key_Down);
    QTest::mouseClick(form->CheckBox3, Qt::LeftButton);
    replaceByTyping(form->Edit10, qs("7"));
    replaceByTyping(form->Edit13, qs("30"));
    replaceByTyping(form->Edit14, qs("110"));
    ASSERT_EQ(form->ComboBox1->currentText(), qs("Ślizgowe"));
    ASSERT_EQ(form->ComboBox2->currentText(), qs("P10 Bgu"));
    ASSERT_TRUE(form->CheckBox3->isChecked());
    EXPECT_EQ(text(form->Edit8), "typed");
    EXPECT_EQ(text(form->Edit16), "typed%");
}

// The result fields are read-only: typing changes nothing, and what a
// program writes into them stays until a click recalculates.
TEST_F(SheetEvents, TheResultFieldsAreReadOnly) {
    EXPECT_TRUE(form->Edit8->isReadOnly());
    EXPECT_TRUE(form->Edit16->isReadOnly());
    replaceByTyping(form->Edit8, qs("abc"));
    replaceByTyping(form->Edit16, qs("xyz"));
    EXPECT_EQ(text(form->Edit8), "488,8");
    EXPECT_EQ(text(form->Edit16), "62,3%");
}

TEST_F(SheetEvents, TextWrittenIntoAResultFieldStaysUntilAClickIntoItRecalculates) {
    form->Edit8->setText(qs("abc"));
    form->Edit16->setText(qs("xyz"));
    EXPECT_EQ(text(form->Edit8), "abc");
    EXPECT_EQ(text(form->Edit16), "xyz");
    QTest::mouseClick(form->Edit8, Qt::LeftButton);
    EXPECT_EQ(text(form->Edit8), "488,8");
    EXPECT_EQ(text(form->Edit16), "62,3%");

    form->Edit16->setText(qs("xyz"));
    QTest::mouseClick(form->Edit16, Qt::LeftButton);
    EXPECT_EQ(text(form->Edit16), "62,3%");
}

TEST_F(SheetEvents, ARightClickIntoAResultFieldRecalculatesNothing) {
    form->Edit8->setText(qs("abc"));
    QTest::mouseClick(form->Edit8, Qt::RightButton);
    EXPECT_EQ(text(form->Edit8), "abc");
}

bool isMarked(const TForm1& form, const QLineEdit* edit) {
    return edit->palette().color(QPalette::Base) != form.palette().color(QPalette::Base);
}

// A fallback "0%" says nothing about the ratio: normal colours, however
// high the last ratio was.
TEST_F(SheetEvents, AFailedCalculationShowsZeroInTheNormalColours) {
    replaceByTyping(form->Edit1, qs("21"));
    ASSERT_TRUE(showsHighlightColours(*form));
    replaceByTyping(form->Edit12, qs("x"));
    EXPECT_EQ(text(form->Edit8), "0");
    EXPECT_EQ(text(form->Edit16), "0%");
    EXPECT_TRUE(showsNormalColours(*form));
    replaceByTyping(form->Edit1, qs("80"));
    replaceByTyping(form->Edit12, qs("3,8"));
    EXPECT_EQ(text(form->Edit16), "62,3%");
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
    QLineEdit* edit = form->sheetEdit(f.field);
    const QString text = edit->text();
    const QString tip = edit->toolTip();
    ASSERT_FALSE(tip.isEmpty());
    replaceByTyping(edit, qs(f.text));
    ASSERT_EQ(form->Edit16->text(), qs("0%"));
    EXPECT_TRUE(isMarked(*form, edit));
    const QColor marked = edit->palette().color(QPalette::Base);
    EXPECT_GT(marked.red(), marked.green()) << "not red";
    EXPECT_GT(marked.lightness(), 160) << "not light";
    EXPECT_EQ(edit->toolTip().toStdString(), f.message);
    for (const SheetFieldInfo& info : sheetFields()) {
        if (info.field != f.field) {
            EXPECT_FALSE(isMarked(*form, form->sheetEdit(info.field))) << info.key;
        }
    }

    replaceByTyping(edit, text);
    EXPECT_EQ(form->Edit16->text(), qs("62,3%"));
    EXPECT_FALSE(isMarked(*form, edit));
    EXPECT_EQ(edit->toolTip(), tip);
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
    replaceByTyping(form->Edit12, qs("x"));
    ASSERT_TRUE(isMarked(*form, form->Edit12));
    replaceByTyping(form->Edit12, qs("3,8"));
    replaceByTyping(form->Edit1, qs("0"));
    EXPECT_FALSE(isMarked(*form, form->Edit12));
    EXPECT_TRUE(isMarked(*form, form->Edit1));
}

}  // namespace
}  // namespace welkor::testing_ui
