/*
 * Checks the static brake force and braking-ratio texts computed from a sheet. Each case builds a
 * sheet, reads its numbers with a decimal separator, computes the result and formats it with that
 * same separator through computeShown. The suites cover changed fields, presets, the point
 * separator and the failure reasons. A failure gives the fallback texts "0" and "0%" and leaves
 * highlight empty so the colours stay as they were. It also records the failing field, its message
 * and its error kind.
 */
#include "staticbrakeforce.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "presets.h"
#include "sheetfixture.h"
#include "sheetnumbers.h"
#include "statictexts.h"

namespace welkor {
namespace {

using testing_support::sheetWith;

// The calculation of a sheet's texts read with the separator, with its
// results as the result fields show them.
struct ShownResult : StaticResult {
    std::string forceText;
    std::string ratioText;
};

ShownResult computeShown(const VehicleSheet& sheet, char separator) {
    // The two text members are brace-initialised empty after the StaticResult base, then filled
    // from staticTexts. The texts therefore come from the same result whose fields the tests also
    // check.
    ShownResult shown{computeStaticBrakeForce(readSheetNumbers(sheet, separator)), {}, {}};
    const StaticTexts texts = staticTexts(shown, separator);
    shown.forceText = texts.force;
    shown.ratioText = texts.ratio;
    return shown;
}

struct StaticCase {
    const char* name;
    // Applied by sheetWith over the default sheet; an empty list leaves the defaults, which give
    // 488,8 and 62,3%.
    testing_support::SheetChanges changes;
    const char* force;
    const char* ratio;
    std::optional<bool> highlight;  // empty: fallback, colours untouched
};

class StaticBrakeForce : public testing::TestWithParam<StaticCase> {};

TEST_P(StaticBrakeForce, GivesTheShownTexts) {
    const StaticCase& c = GetParam();
    SheetValues sheet = sheetWith(c.changes);
    // The comma is the separator the default texts are written with; read with the point, they
    // fall back (see DefaultCommaTextsFallBack).
    const ShownResult r = computeShown(sheet, ',');
    EXPECT_EQ(r.forceText, c.force);
    EXPECT_EQ(r.ratioText, c.ratio);
    EXPECT_EQ(r.highlight, c.highlight);
}

// Efficiency 1, no spring, no adjuster, one cylinder, ratio 1: the force is
// the pressure times 12.972 dm^2.
testing_support::SheetChanges bareCylinder(const std::string& pressure) {
    // Only these five fields are replaced; mass, diameter and the rest keep their default texts.
    return {{SheetField::Efficiency, "1"},
            {SheetField::Spring, "0"},
            {SheetField::Adjuster, "0"},
            {SheetField::RiggingRatio, "1"},
            {SheetField::Pressure, pressure}};
}

// Each case name becomes the test name. Masses 58,594 and 58,649 both show 85,0%, but only the
// first is highlighted, so highlighting follows the unrounded ratio, not the shown text. A force
// below 1E5 shows one decimal, 12346,0; from 1E5 up it takes the E form, 1E5 or 1,2346E5. A
// negative mass gives a negative ratio, not a fallback.
INSTANTIATE_TEST_SUITE_P(
    Sheets, StaticBrakeForce,
    testing::Values(
        StaticCase{"default_sheet", {}, "488,8", "62,3%", false},
        StaticCase{"negative_mass", {{SheetField::Mass, "-80"}}, "488,8", "-62,3%", false},
        StaticCase{
            "ratio_85_04_highlighted", {{SheetField::Mass, "58,594"}}, "488,8", "85,0%", true},
        StaticCase{"ratio_84_96_normal", {{SheetField::Mass, "58,649"}}, "488,8", "85,0%", false},
        StaticCase{
            "lever_is_not_read", {{SheetField::Lever, "dowolny tekst"}}, "488,8", "62,3%", false},
        StaticCase{"five_significant_digits", bareCylinder("951,71"), "12346,0", "1573,1%", true},
        StaticCase{"hundred_thousand_kn", bareCylinder("7708,91"), "1E5", "12742,0%", true},
        StaticCase{"scientific_force", bareCylinder("9517,17"), "1,2346E5", "15731,0%", true},
        // Failures: the fallback texts, colours left as they were.
        StaticCase{"zero_mass", {{SheetField::Mass, "0"}}, "0", "0%", std::nullopt},
        StaticCase{
            "diameter_not_in_table", {{SheetField::Diameter, "15\""}}, "0", "0%", std::nullopt},
        StaticCase{"pressure_not_a_number", {{SheetField::Pressure, "x"}}, "0", "0%", std::nullopt},
        StaticCase{"mass_not_a_number", {{SheetField::Mass, ""}}, "0", "0%", std::nullopt},
        StaticCase{
            "force_beyond_single", {{SheetField::Pressure, "1e40"}}, "0", "0%", std::nullopt},
        StaticCase{"extended_overflow",
                   {{SheetField::Pressure, "1e4000"}, {SheetField::RiggingRatio, "1e4000"}},
                   "0",
                   "0%",
                   std::nullopt},
        StaticCase{
            "ratio_beyond_extended", {{SheetField::Mass, "1e-4940"}}, "0", "0%", std::nullopt}),
    [](const testing::TestParamInfo<StaticCase>& info) { return std::string(info.param.name); });

// Expected texts for a preset applied to a default-constructed sheet; unlike the cases above,
// sheetWith is not used.
struct PresetResult {
    const char* key;
    const char* force;
    const char* ratio;
    bool highlight;
};

class StaticBrakeForceOfPreset : public testing::TestWithParam<PresetResult> {};

TEST_P(StaticBrakeForceOfPreset, FilledInDirectly) {
    const PresetResult& c = GetParam();
    SheetValues sheet;
    // findPreset's result is dereferenced directly, so each key must name a preset it finds.
    applyPreset(*findPreset(c.key), sheet, ',');
    const ShownResult r = computeShown(sheet, ',');
    EXPECT_EQ(r.forceText, c.force);
    EXPECT_EQ(r.ratioText, c.ratio);
    EXPECT_EQ(r.highlight, c.highlight);
}

INSTANTIATE_TEST_SUITE_P(Presets, StaticBrakeForceOfPreset,
                         testing::Values(PresetResult{"412Za-P", "133,4", "64,8%", false},
                                         PresetResult{"412Za-L", "474,8", "60,5%", false},
                                         PresetResult{"111A", "504,4", "131,9%", true}));

// A default-constructed SheetValues holds comma texts; reading them with the point fails, giving
// the fallback and no highlight.
TEST(StaticBrakeForceUnderPointSeparator, DefaultCommaTextsFallBack) {
    const ShownResult r = computeShown(SheetValues{}, '.');
    EXPECT_EQ(r.forceText, "0");
    EXPECT_EQ(r.ratioText, "0%");
    EXPECT_FALSE(r.highlight.has_value());
}

TEST(StaticBrakeForceUnderPointSeparator, PointTextsGiveTheSameFigures) {
    // The remaining default fields also read under the point, since the figures match those of the
    // comma defaults.
    const SheetValues sheet = sheetWith({{SheetField::Pressure, "3.8"},
                                         {SheetField::RiggingRatio, "12.00"},
                                         {SheetField::Efficiency, "0.9"},
                                         {SheetField::Spring, "2.7"},
                                         {SheetField::Adjuster, "2.0"}});
    const ShownResult r = computeShown(sheet, '.');
    EXPECT_EQ(r.forceText, "488.8");
    EXPECT_EQ(r.ratioText, "62.3%");
}

// A fallback says which field failed and why; the window marks that field
// and the tool names it.
struct FailureCase {
    const char* name;
    testing_support::SheetChanges changes;
    // Empty when the failure belongs to no single field, as with a total beyond single precision.
    std::optional<SheetField> field;
    const char* message;
    ErrorKind kind;  // kept as the conversion or the arithmetic raised it
};

class StaticFailureReason : public testing::TestWithParam<FailureCase> {};

TEST_P(StaticFailureReason, NamesTheFieldAndTheMessage) {
    const FailureCase& c = GetParam();
    const ShownResult r = computeShown(sheetWith(c.changes), ',');
    // ASSERT stops the test here, so failure is never dereferenced when empty.
    ASSERT_TRUE(r.failure.has_value());
    EXPECT_EQ(r.failure->field, c.field);
    EXPECT_EQ(std::string(r.failure->error.what()), c.message);
    EXPECT_EQ(r.failure->error.kind(), c.kind);
    EXPECT_EQ(r.forceText, "0");
    // The numeric force is zeroed too, not only its text.
    EXPECT_EQ(r.forceKn, 0.0f);
}

// In diameter_not_in_table the mass is bad as well, yet the diameter is named, so the diameter's
// failure is the one reported. A rigging ratio of 1E4931 overflows the product and is named as the
// field; 1E40 overflows only the single-precision total, which names no field.
INSTANTIATE_TEST_SUITE_P(
    Fallbacks, StaticFailureReason,
    testing::Values(FailureCase{"empty_spring",
                                {{SheetField::Spring, ""}},
                                SheetField::Spring,
                                "'' is not a valid floating point value",
                                ErrorKind::Conversion},
                    // The efficiency is read first: a later bad field is not reached.
                    FailureCase{"first_bad_field_wins",
                                {{SheetField::Efficiency, "x"}, {SheetField::Axles, "y"}},
                                SheetField::Efficiency,
                                "'x' is not a valid floating point value",
                                ErrorKind::Conversion},
                    FailureCase{"zero_mass",
                                {{SheetField::Mass, "0"}},
                                SheetField::Mass,
                                "Floating point division by zero",
                                ErrorKind::DivisionByZero},
                    FailureCase{"diameter_not_in_table",
                                {{SheetField::Diameter, "15\""}, {SheetField::Mass, "x"}},
                                SheetField::Diameter,
                                "'15\"' nie ma w tabeli średnic siłowników",
                                ErrorKind::Other},
                    FailureCase{"rigging_ratio_overflows_the_product",
                                {{SheetField::RiggingRatio, "1E4931"}},
                                SheetField::RiggingRatio,
                                "Floating point overflow",
                                ErrorKind::Overflow},
                    // A total beyond single precision belongs to no one field.
                    FailureCase{"total_beyond_single",
                                {{SheetField::RiggingRatio, "1E40"}},
                                std::nullopt,
                                "Floating point overflow",
                                ErrorKind::Overflow}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST(StaticBrakeForceUnderPointSeparator, DefaultsWrittenWithThePointGiveTheFigures) {
    // SheetValues('.') writes the defaults with the point. The computed texts must equal the
    // start-up texts, so what the window shows before any calculation agrees with computing it.
    const ShownResult r = computeShown(SheetValues('.'), '.');
    EXPECT_EQ(r.forceText, "488.8");
    EXPECT_EQ(r.ratioText, "62.3%");
    EXPECT_EQ(r.forceText, initialForceText('.'));
    EXPECT_EQ(r.ratioText, initialRatioText('.'));
    EXPECT_FALSE(r.failure.has_value());
}

}  // namespace
}  // namespace welkor
