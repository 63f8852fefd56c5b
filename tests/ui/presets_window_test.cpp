// The three preset buttons on the vehicle page: what each writes, in which
// order, and that every write that changes a text recalculates at once.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "filespage.h"
#include "sheet.h"
#include "windowtesting.h"

namespace welkor::testing_ui {
namespace {

using Strings = std::vector<std::string>;

std::string text(const QLineEdit* edit) {
    return edit->text().toStdString();
}

// Every change of a sheet field's text, with the results as the window's
// handler left them at that moment. After noting them it writes a marker into
// both result fields (which raises nothing), so a recalculation that gives
// the same results as the one before still shows.
class SheetChanges {
  public:
    explicit SheetChanges(TForm1& form) : form_(form) {
        for (const SheetFieldInfo& info : sheetFields()) {
            QLineEdit* field = form.sheetEdit(info.field);
            QObject::connect(field, &QLineEdit::textChanged, [this, field] { note(field); });
        }
    }
    Strings seen;

  private:
    void note(const QLineEdit* field) {
        std::string line =
            field->objectName().toStdString() + " " + text(form_.Edit8) + " " + text(form_.Edit16);
        if (showsHighlightColours(form_)) {
            line += " highlight";
        }
        seen.push_back(line);
        form_.Edit8->setText(QStringLiteral("-"));
        form_.Edit16->setText(QStringLiteral("-"));
    }
    TForm1& form_;
};

QPushButton* button(const TForm1& form, const std::string& key) {
    return key == "412Za-P" ? form.Button2 : key == "412Za-L" ? form.Button3 : form.Button33;
}

struct PresetOutcome {
    const char* key;
    const char* force;  // Edit8
    const char* ratio;  // Edit16
    bool highlight;
    bool rMode;
    const char* material;
    Strings texts;  // the fourteen fields, in the order of the sheet
};

void PrintTo(const PresetOutcome& p, std::ostream* os) {
    *os << p.key;
}

class PresetButton : public WindowTest, public ::testing::WithParamInterface<PresetOutcome> {};

TEST_P(PresetButton, OnTheDefaultSheetEndsWithItsOwnResults) {
    const PresetOutcome& p = GetParam();
    QTest::mouseClick(button(*form, p.key), Qt::LeftButton);
    EXPECT_EQ(text(form->Edit8), p.force);
    EXPECT_EQ(text(form->Edit16), p.ratio);
    EXPECT_EQ(showsHighlightColours(*form), p.highlight);
    EXPECT_EQ(showsNormalColours(*form), !p.highlight);
    EXPECT_EQ(form->CheckBox3->isChecked(), p.rMode);
    EXPECT_EQ(form->ComboBox1->currentText().toStdString(), "Toczne");
    EXPECT_EQ(form->ComboBox2->currentText().toStdString(), p.material);
    Strings texts;
    for (const SheetFieldInfo& info : sheetFields()) {
        texts.push_back(text(form->sheetEdit(info.field)));
    }
    EXPECT_EQ(texts, p.texts);
}

// The sheet changed by hand first: the preset asks whether to save it, and
// is answered "Nie zapisuj".
void discardTypedWork(TForm1& form) {
    form.files().askSaveChanges = [](QMessageBox&) { return QMessageBox::Discard; };
}

TEST_P(PresetButton, FromTheOtherStateOfTheListsAndRModeSetsItsOwn) {
    const PresetOutcome& p = GetParam();
    discardTypedWork(*form);
    form->ComboBox1->setCurrentIndex(1);
    form->ComboBox2->setCurrentIndex(p.material == std::string("P10 Bg") ? 1 : 0);
    form->CheckBox3->setChecked(!p.rMode);
    form->Edit8->setText(QStringLiteral("-"));
    QTest::mouseClick(button(*form, p.key), Qt::LeftButton);
    EXPECT_EQ(form->CheckBox3->isChecked(), p.rMode);
    EXPECT_EQ(form->ComboBox1->currentText().toStdString(), "Toczne");
    EXPECT_EQ(form->ComboBox2->currentText().toStdString(), p.material);
    EXPECT_EQ(text(form->Edit8), p.force);
}

TEST_P(PresetButton, PressedTwiceChangesNothingTheSecondTime) {
    const PresetOutcome& p = GetParam();
    QTest::mouseClick(button(*form, p.key), Qt::LeftButton);
    form->Edit8->setText(qs("typed"));
    form->Edit16->setText(qs("typed too"));
    SheetChanges changes(*form);
    QTest::mouseClick(button(*form, p.key), Qt::LeftButton);
    EXPECT_EQ(changes.seen, Strings{});
    EXPECT_EQ(text(form->Edit8), "typed");
    EXPECT_EQ(text(form->Edit16), "typed too");
}

// Texts by field: Masa, Własna, Wirująca, Siłowniki, Średnica, Ciśnienie,
// Ilość osi, Dźwignia, Przekładnia, Sprawność, Klocki/oś, Sprężyna,
// Nastawiacz, Zapadka.
INSTANTIATE_TEST_SUITE_P(
    Presets, PresetButton,
    ::testing::Values(PresetOutcome{"412Za-P",
                                    "133,4",
                                    "64,8%",
                                    false,
                                    false,
                                    "P10 Bg",
                                    {"21", "20", "105", "1", "16\"", "3,9", "4", "0,43", "3,43",
                                     "0,9", "4", "2,7", "2", "0"}},
                      PresetOutcome{"412Za-L",
                                    "474,8",
                                    "60,5%",
                                    false,
                                    false,
                                    "P10 Bg",
                                    {"80", "20", "105", "1", "16\"", "3,7", "4", "1,5", "12", "0,9",
                                     "4", "2,7", "2", "0"}},
                      PresetOutcome{"111A",
                                    "504,4",
                                    "131,9%",
                                    true,
                                    true,
                                    "P10 Bgu",
                                    {"39", "38", "105", "2", "14\"", "3,9", "4", "2", "8", "0,9",
                                     "4", "2,7", "2", "0"}}),
    [](const ::testing::TestParamInfo<PresetOutcome>& info) {
        return info.param.key == std::string("412Za-P")   ? std::string("EmptyWagon")
               : info.param.key == std::string("412Za-L") ? std::string("LoadedWagon")
                                                          : std::string("Coach");
    });

using Presets = WindowTest;

TEST_F(Presets, EmptyWagonOnTheDefaultSheetRecalculatesAfterEachOfItsFiveChanges) {
    SheetChanges changes(*form);
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    EXPECT_EQ(changes.seen, (Strings{
                                "Edit1 488,8 237,3% highlight",
                                "Edit12 502,8 244,1% highlight",
                                "Edit17 502,8 244,1% highlight",
                                "Edit5 133,4 64,8%",
                                "Edit15 133,4 64,8%",
                            }));
}

TEST_F(Presets, LoadedWagonOnTheDefaultSheetChangesOnlyPressureRatioAndAdjuster) {
    SheetChanges changes(*form);
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    EXPECT_EQ(changes.seen, (Strings{
                                "Edit12 474,8 60,5%",
                                "Edit5 474,8 60,5%",
                                "Edit15 474,8 60,5%",
                            }));
    EXPECT_EQ(text(form->Edit12), "3,7");
    EXPECT_EQ(text(form->Edit5), "12");
    EXPECT_EQ(text(form->Edit15), "2");
}

TEST_F(Presets, AnAxleCountThatDoesNotConvertShowsZeroUntilThePresetWritesIt) {
    discardTypedWork(*form);
    form->Edit6->setText(qs("x"));
    SheetChanges changes(*form);
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    EXPECT_EQ(changes.seen, (Strings{
                                "Edit1 0 0%",
                                "Edit12 0 0%",
                                "Edit17 0 0%",
                                "Edit5 0 0%",
                                "Edit15 0 0%",
                                "Edit6 133,4 64,8%",
                            }));
}

TEST_F(Presets, LeaveTheTestPageAlone) {
    form->Edit2->setText(qs("55"));
    form->CheckBox1->setChecked(true);
    form->CheckBox2->setChecked(false);
    for (QPushButton* preset : {form->Button33, form->Button3, form->Button2}) {
        QTest::mouseClick(preset, Qt::LeftButton);
    }
    EXPECT_EQ(text(form->Edit2), "55");
    EXPECT_TRUE(form->CheckBox1->isChecked());
    EXPECT_FALSE(form->CheckBox2->isChecked());
}

}  // namespace
}  // namespace welkor::testing_ui
