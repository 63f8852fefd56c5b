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

#include "sheet.h"
#include "vehiclefiles.h"
#include "windowtesting.h"

namespace welkor::testing_ui {
namespace {

// Every change of a sheet field's text, with the results as the window's
// handler left them at that moment. After noting them it writes a marker into
// both result fields (which raises nothing), so a recalculation that gives
// the same results as the one before still shows.
class SheetChanges : public SheetTextChanges {
  public:
    // Each change of a sheet field adds one entry to seen, such as "Edit5 133,4 64,8%": the
    // field's name, the force, the ratio, and " highlight" when the highlight colours show.
    explicit SheetChanges(const QWidget& window)
        : SheetTextChanges(window, [&window](const QLineEdit& field) {
              QLineEdit* force = lineEdit(window, "Edit8");
              QLineEdit* ratio = lineEdit(window, "Edit16");
              std::string line = text(field.objectName()) + " " + text(force) + " " + text(ratio);
              if (showsHighlightColours(window)) {
                  line += " highlight";
              }
              force->setText(QStringLiteral("-"));
              ratio->setText(QStringLiteral("-"));
              return line;
          }) {}
};

// The preset button of a preset, by its key.
const char* presetButton(const std::string& key) {
    // Any key other than the two wagons, 111A among them, gives Button33.
    return key == "412Za-P" ? "Button2" : key == "412Za-L" ? "Button3" : "Button33";
}

struct PresetOutcome {
    const char* key;
    // force and ratio are the expected texts of the two result fields once the preset has been
    // pressed.
    const char* force;  // Edit8
    const char* ratio;  // Edit16
    bool highlight;
    // rMode is the expected state of CheckBox3 and material the expected text of ComboBox2.
    bool rMode;
    const char* material;
    Strings texts;  // the fourteen fields, in the order of the sheet
};

// gtest prints a parameter through PrintTo in its messages, so a failure names the preset by its
// key.
void PrintTo(const PresetOutcome& p, std::ostream* os) {
    *os << p.key;
}

class PresetButton : public WindowTest, public ::testing::WithParamInterface<PresetOutcome> {};

TEST_P(PresetButton, OnTheDefaultSheetEndsWithItsOwnResults) {
    const PresetOutcome& p = GetParam();
    click(presetButton(p.key));
    EXPECT_EQ(text(edit("Edit8")), p.force);
    EXPECT_EQ(text(edit("Edit16")), p.ratio);
    EXPECT_EQ(showsHighlightColours(*form), p.highlight);
    EXPECT_EQ(showsNormalColours(*form), !p.highlight);
    EXPECT_EQ(checkBox("CheckBox3")->isChecked(), p.rMode);
    EXPECT_EQ(comboBox("ComboBox1")->currentText().toStdString(), "Toczne");
    EXPECT_EQ(comboBox("ComboBox2")->currentText().toStdString(), p.material);
    Strings texts;
    // The texts are gathered in the order of sheetFields, the same order as texts in each outcome.
    for (const SheetFieldInfo& info : sheetFields()) {
        texts.push_back(text(field(info.field)));
    }
    EXPECT_EQ(texts, p.texts);
}

// The sheet changed by hand first: the preset asks whether to save it, and
// is answered "Nie zapisuj".
void discardTypedWork(MainWindow& form) {
    // The hook answers without a dialog, so a preset pressed after hand edits goes on and writes
    // its values.
    form.vehicleFiles().askSaveChanges = [](QMessageBox&) { return QMessageBox::Discard; };
}

TEST_P(PresetButton, FromTheOtherStateOfTheListsAndRModeSetsItsOwn) {
    const PresetOutcome& p = GetParam();
    discardTypedWork(*form);
    comboBox("ComboBox1")->setCurrentIndex(1);
    // The material list is set to the index that is not the preset's own, so the check after the
    // click shows the preset set it.
    comboBox("ComboBox2")->setCurrentIndex(p.material == std::string("P10 Bg") ? 1 : 0);
    checkBox("CheckBox3")->setChecked(!p.rMode);
    // The force is cleared to a marker, so seeing the preset's force afterwards shows it
    // recalculated.
    edit("Edit8")->setText(QStringLiteral("-"));
    click(presetButton(p.key));
    EXPECT_EQ(checkBox("CheckBox3")->isChecked(), p.rMode);
    EXPECT_EQ(comboBox("ComboBox1")->currentText().toStdString(), "Toczne");
    EXPECT_EQ(comboBox("ComboBox2")->currentText().toStdString(), p.material);
    EXPECT_EQ(text(edit("Edit8")), p.force);
}

TEST_P(PresetButton, PressedTwiceChangesNothingTheSecondTime) {
    const PresetOutcome& p = GetParam();
    click(presetButton(p.key));
    // The results are overwritten by hand, so a recalculation on the second press would show as
    // changed texts.
    edit("Edit8")->setText(qs("typed"));
    edit("Edit16")->setText(qs("typed too"));
    SheetChanges changes(*form);
    click(presetButton(p.key));
    // Every field already holds the preset's text, so the second press changes no text and the
    // handler records nothing.
    EXPECT_EQ(changes.seen, Strings{});
    EXPECT_EQ(text(edit("Edit8")), "typed");
    EXPECT_EQ(text(edit("Edit16")), "typed too");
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
        // gtest names may hold only letters, digits and underscores, so keys containing "-" are
        // given plain names here.
        return info.param.key == std::string("412Za-P")   ? std::string("EmptyWagon")
               : info.param.key == std::string("412Za-L") ? std::string("LoadedWagon")
                                                          : std::string("Coach");
    });

using Presets = WindowTest;

TEST_F(Presets, EmptyWagonOnTheDefaultSheetRecalculatesAfterEachOfItsFiveChanges) {
    SheetChanges changes(*form);
    click("Button2");
    // The empty wagon writes five fields in this order; the results stay those of the default
    // sheet until Edit5 is written, and only from then on match the preset's own.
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
    click("Button3");
    // The loaded wagon differs from the default sheet only in the pressure, the ratio and the
    // adjuster, so only these three fields change and the results stay the same throughout.
    EXPECT_EQ(changes.seen, (Strings{
                                "Edit12 474,8 60,5%",
                                "Edit5 474,8 60,5%",
                                "Edit15 474,8 60,5%",
                            }));
    EXPECT_EQ(text(edit("Edit12")), "3,7");
    EXPECT_EQ(text(edit("Edit5")), "12");
    EXPECT_EQ(text(edit("Edit15")), "2");
}

TEST_F(Presets, AnAxleCountThatDoesNotConvertShowsZeroUntilThePresetWritesIt) {
    discardTypedWork(*form);
    // An axle count that does not convert makes every result 0 and 0 %.
    edit("Edit6")->setText(qs("x"));
    SheetChanges changes(*form);
    click("Button2");
    // Edit6 is written last, after the other five, so the results stay at zero until then, and
    // only that final write gives the preset's results.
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
    edit("Edit2")->setText(qs("55"));
    checkBox("CheckBox1")->setChecked(true);
    checkBox("CheckBox2")->setChecked(false);
    // All three presets are pressed in turn; none of them touches the test page's field or its two
    // check boxes.
    for (const char* preset : {"Button33", "Button3", "Button2"}) {
        click(preset);
    }
    EXPECT_EQ(text(edit("Edit2")), "55");
    EXPECT_TRUE(checkBox("CheckBox1")->isChecked());
    EXPECT_FALSE(checkBox("CheckBox2")->isChecked());
}

}  // namespace
}  // namespace welkor::testing_ui
