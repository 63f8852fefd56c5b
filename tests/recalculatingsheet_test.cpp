/*
 * Runs one change of each kind on a comma sheet, then compares the numbers the sheet keeps with a
 * fresh readSheetNumbers of the same sheet under its current separator. It covers every field
 * reading, the diameter text and area, the list indices, R mode, the law and the G fill time.
 */
#include "recalculatingsheet.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "sheetnumbers.h"

namespace welkor {
namespace {

// The numbers a recalculating sheet hands out are those a fresh conversion
// of it reads, after every kind of change: a stale field here would run a
// stop, an assessment or a study on a sheet the window no longer shows.
struct SheetChange {
    const char* name;
    std::function<void(RecalculatingSheet&)> change;
};

class RecalculatingSheetNumbers : public testing::TestWithParam<SheetChange> {};

// When both readings succeed, their values must match. When both fail, their messages must match.
// The ASSERT ends only this helper, so the caller goes on to the next field.
void expectSameReading(const Result<Extended>& kept, const Result<Extended>& fresh,
                       const std::string& what) {
    ASSERT_EQ(kept.ok(), fresh.ok()) << what;
    if (fresh.ok()) {
        EXPECT_EQ(kept.value(), fresh.value()) << what;
    } else {
        EXPECT_STREQ(kept.error()->what(), fresh.error()->what()) << what;
    }
}

TEST_P(RecalculatingSheetNumbers, AreAFreshConversionAfterTheChange) {
    RecalculatingSheet sheet(',');
    GetParam().change(sheet);
    // Taken after the change, so a sheet that failed to refresh would still hold its pre-change
    // numbers here.
    const SheetNumbers& kept = sheet.numbers();
    // Uses the sheet's own separator, so the "separator" case compares both readings under '.'.
    const SheetNumbers fresh = readSheetNumbers(sheet, sheet.decimalSeparator());
    for (const SheetFieldInfo& info : sheetFields()) {
        expectSameReading(kept.reading(info.field), fresh.reading(info.field), info.key);
    }
    EXPECT_EQ(kept.diameterText, fresh.diameterText);
    EXPECT_EQ(kept.cylinderAreaDm2, fresh.cylinderAreaDm2);
    EXPECT_EQ(kept.bearingIndex, fresh.bearingIndex);
    EXPECT_EQ(kept.materialIndex, fresh.materialIndex);
    EXPECT_EQ(kept.rMode, fresh.rMode);
    // The law is compared only on whether it was read.
    EXPECT_EQ(kept.law.ok(), fresh.law.ok());
    EXPECT_EQ(kept.position, fresh.position);
    expectSameReading(kept.gFillTimeS, fresh.gFillTimeS, "gFillTimeS");
}

INSTANTIATE_TEST_SUITE_P(
    EveryChange, RecalculatingSheetNumbers,
    testing::Values(
        SheetChange{"untouched", [](RecalculatingSheet&) {}},
        SheetChange{"mass", [](RecalculatingSheet& s) { s.setText(SheetField::Mass, "45,5"); }},
        SheetChange{"mass_not_a_number",
                    [](RecalculatingSheet& s) { s.setText(SheetField::Mass, "abc"); }},
        SheetChange{"diameter",
                    [](RecalculatingSheet& s) { s.setText(SheetField::Diameter, "16"); }},
        SheetChange{"bearings", [](RecalculatingSheet& s) { s.setBearingIndex(1); }},
        SheetChange{"material", [](RecalculatingSheet& s) { s.setMaterialIndex(1); }},
        SheetChange{"r_mode", [](RecalculatingSheet& s) { s.setRMode(true); }},
        SheetChange{"law_texts",
                    [](RecalculatingSheet& s) {
                        // Constant is selected before its μ text is set, so the change reaches a
                        // sheet whose law actually uses that text.
                        s.setMaterialIndex(static_cast<int>(BlockMaterial::Constant));
                        LawTexts laws = s.lawTexts();
                        laws.constantMu = "0,28";
                        laws.position = BrakePosition::G;
                        laws.gFillTime = "18";
                        s.setLawTexts(laws);
                    }},
        SheetChange{"separator", [](RecalculatingSheet& s) { s.setDecimalSeparator('.'); }}),
    [](const testing::TestParamInfo<SheetChange>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace welkor
