// The vehicle sheet's events: which edits run the static calculation, and
// that it runs at once, inside the change.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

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
        EXPECT_EQ(text(form->Edit8) != "typed", info.recalculates) << info.controlName;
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

TEST_F(SheetEvents, TextTypedIntoAResultFieldStaysUntilAClickIntoItRecalculates) {
    replaceByTyping(form->Edit8, qs("abc"));
    replaceByTyping(form->Edit16, qs("xyz"));
    EXPECT_EQ(text(form->Edit8), "abc");
    EXPECT_EQ(text(form->Edit16), "xyz");
    QTest::mouseClick(form->Edit8, Qt::LeftButton);
    EXPECT_EQ(text(form->Edit8), "488,8");
    EXPECT_EQ(text(form->Edit16), "62,3%");

    replaceByTyping(form->Edit16, qs("xyz"));
    QTest::mouseClick(form->Edit16, Qt::LeftButton);
    EXPECT_EQ(text(form->Edit16), "62,3%");
}

TEST_F(SheetEvents, ARightClickIntoAResultFieldRecalculatesNothing) {
    replaceByTyping(form->Edit8, qs("abc"));
    QTest::mouseClick(form->Edit8, Qt::RightButton);
    EXPECT_EQ(text(form->Edit8), "abc");
}

TEST_F(SheetEvents, AFailedCalculationShowsZeroAndKeepsTheColours) {
    replaceByTyping(form->Edit1, qs("21"));
    ASSERT_TRUE(showsHighlightColours(*form));
    replaceByTyping(form->Edit12, qs("x"));
    EXPECT_EQ(text(form->Edit8), "0");
    EXPECT_EQ(text(form->Edit16), "0%");
    EXPECT_TRUE(showsHighlightColours(*form));
    replaceByTyping(form->Edit1, qs("80"));
    replaceByTyping(form->Edit12, qs("3,8"));
    EXPECT_EQ(text(form->Edit16), "62,3%");
    EXPECT_TRUE(showsNormalColours(*form));
}

}  // namespace
}  // namespace welkor::testing_ui
