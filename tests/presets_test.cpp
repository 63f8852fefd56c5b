/*
 * Checks applyPreset on a sheet double that logs the key of each text that really changes. On a
 * write to a recalculating field, it also reruns the static calculation on the whole sheet and
 * logs "key force ratio" plus the highlight state. The order of these results shows the order in
 * which the preset writes fields. It also shows that writes of unchanged text cost nothing, how
 * list settings and R mode are set or cleared, and how the separator shapes the written numbers.
 */
#include "presets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "staticbrakeforce.h"
#include "statictexts.h"

namespace welkor {
namespace {

// A sheet that behaves like the window's: a write that changes a text of a
// recalculating field runs the static calculation at once, inside the write.
class RecalculatingSheet : public SheetValues {
  public:
    explicit RecalculatingSheet(char separator) : separator_(separator) {}

    // A write of the same text is dropped before it is logged or recalculated, which is what makes
    // a second press of a preset show no change.
    void setText(SheetField field, const std::string& text) override {
        if (text == this->text(field)) {
            return;
        }
        SheetValues::setText(field, text);
        changed.push_back(sheetFieldInfo(field).key);
        if (sheetFieldInfo(field).recalculates) {
            // The calculation reads every field as written so far, so a result mid-preset mixes
            // new and old values.
            const StaticResult r = computeStaticBrakeForce(readSheetNumbers(*this, separator_));
            const StaticTexts texts = staticTexts(r, separator_);
            // With no highlight state, nothing is appended, as in "adjuster 0 0%".
            results.push_back(std::string(sheetFieldInfo(field).key) + " " + texts.force + " " +
                              texts.ratio +
                              (r.highlight ? (*r.highlight ? " highlight" : " normal") : ""));
        }
    }

    std::vector<std::string> changed;
    std::vector<std::string> results;

  private:
    char separator_;
};

using Strings = std::vector<std::string>;

// Five results mean five recalculating fields differed from the default sheet. Other writes either
// repeat the default text or do not recalculate.
TEST(Preset, EmptyWagonRecalculatesFiveTimesOnTheDefaultSheet) {
    RecalculatingSheet sheet(',');
    applyPreset(*findPreset("412Za-P"), sheet, ',');
    EXPECT_EQ(sheet.results,
              (Strings{"mass 488,8 237,3% highlight", "pressure 502,8 244,1% highlight",
                       "lever 502,8 244,1% highlight", "rigging-ratio 133,4 64,8% normal",
                       "adjuster 133,4 64,8% normal"}));
}

// Only these three texts differ from the default sheet, so every other write of this preset is
// dropped by the equality check.
TEST(Preset, LoadedWagonChangesOnlyPressureRatioAndAdjuster) {
    RecalculatingSheet sheet(',');
    applyPreset(*findPreset("412Za-L"), sheet, ',');
    EXPECT_EQ(sheet.changed, (Strings{"pressure", "rigging-ratio", "adjuster"}));
    EXPECT_EQ(sheet.text(SheetField::Pressure), "3,7");
    EXPECT_EQ(sheet.text(SheetField::RiggingRatio), "12");
    EXPECT_EQ(sheet.text(SheetField::Adjuster), "2");
    EXPECT_EQ(sheet.results.back(), "adjuster 474,8 60,5% normal");
}

TEST(Preset, SecondPressChangesNothing) {
    for (const Preset& preset : presets()) {
        RecalculatingSheet sheet(',');
        applyPreset(preset, sheet, ',');
        sheet.changed.clear();
        applyPreset(preset, sheet, ',');
        EXPECT_TRUE(sheet.changed.empty()) << preset.key;
    }
}

// The bearing index is set to 1 first, so the later check of 0 shows that the preset writes it.
TEST(Preset, CoachSetsRModeAndItsMaterialTheWagonsClearThem) {
    RecalculatingSheet sheet(',');
    sheet.setBearingIndex(1);
    applyPreset(*findPreset("111A"), sheet, ',');
    EXPECT_TRUE(sheet.rMode());
    EXPECT_EQ(sheet.materialIndex(), 1);
    EXPECT_EQ(sheet.bearingIndex(), 0);
    EXPECT_EQ(sheet.results.back(), "adjuster 504,4 131,9% highlight");
    applyPreset(*findPreset("412Za-P"), sheet, ',');
    EXPECT_FALSE(sheet.rMode());
    EXPECT_EQ(sheet.materialIndex(), 0);
}

TEST(Preset, AxleTextThatDoesNotConvertFallsBackUntilWritten) {
    RecalculatingSheet sheet(',');
    // Calls the base setText directly, so this unreadable axle text is neither logged nor
    // recalculated.
    sheet.SheetValues::setText(SheetField::Axles, "cztery");
    applyPreset(*findPreset("412Za-P"), sheet, ',');
    ASSERT_GE(sheet.results.size(), 2u);
    // Before the preset reaches the axles, the adjuster's recalculation still reads the bad text
    // and gives 0 with no highlight. The axles write then restores the normal result.
    EXPECT_EQ(sheet.results[sheet.results.size() - 2], "adjuster 0 0%");
    EXPECT_EQ(sheet.results.back(), "axles 133,4 64,8% normal");
}

// The sheet and the preset share '.', and the diameter text keeps its inch mark whatever the
// separator.
TEST(Preset, WritesNumbersWithThePointSeparator) {
    RecalculatingSheet sheet('.');
    applyPreset(*findPreset("412Za-P"), sheet, '.');
    EXPECT_EQ(sheet.text(SheetField::Pressure), "3.9");
    EXPECT_EQ(sheet.text(SheetField::Lever), "0.43");
    EXPECT_EQ(sheet.text(SheetField::RiggingRatio), "3.43");
    EXPECT_EQ(sheet.text(SheetField::Efficiency), "0.9");
    EXPECT_EQ(sheet.text(SheetField::Spring), "2.7");
    EXPECT_EQ(sheet.text(SheetField::Diameter), "16\"");
    EXPECT_EQ(sheet.results.back(), "adjuster 133.4 64.8% normal");
}

}  // namespace
}  // namespace welkor
