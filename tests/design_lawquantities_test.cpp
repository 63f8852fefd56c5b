// The constants of a friction law and the filling time in G as design
// quantities: solved for, toleranced and drawn like the sheet's fields, and
// refused for a margin study where the sheet's calculation does not read
// them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "montecarlo.h"
#include "quantity.h"
#include "runinputs.h"
#include "sheetfixture.h"
#include "solve.h"
#include "stop.h"
#include "testrun.h"
#include "tornado.h"

namespace welkor {
namespace {

using testing_support::bits;

SheetValues lawSheet(BlockMaterial material, BrakePosition position) {
    SheetValues sheet;
    sheet.setMaterialIndex(static_cast<int>(material));
    LawTexts texts = sheet.lawTexts();
    texts.position = position;
    sheet.setLawTexts(texts);
    return sheet;
}

// The stopping distance from 100 km/h with the quantity's text typed into
// the sheet, computed as the window computes it.
Extended forwardDistance(SheetValues sheet, Quantity quantity, const std::string& text) {
    setQuantityText(sheet, quantity, text);
    const StopOutcome stop =
        computeStop(readStopVehicle(readSheetNumbers(sheet, ',')), startSpeedFromText("100", ','));
    EXPECT_FALSE(stop.error.has_value()) << text;
    return stop.end.distanceM;
}

struct LawCase {
    const char* name;
    BlockMaterial material;
    BrakePosition position;
    Quantity quantity;
    // A value whose distance the solve is asked to meet.
    const char* aimed;
};

class SolveForALawQuantity : public testing::TestWithParam<LawCase> {};

// The solve meets the distance of another value of the constant; its
// answer, typed into the law's texts, gives the answer's figure bit for bit.
TEST_P(SolveForALawQuantity, MeetsADistanceByATextOfTheLaw) {
    const LawCase& c = GetParam();
    const SheetValues sheet = lawSheet(c.material, c.position);
    SolveRequest request;
    request.field = c.quantity;
    request.figure = stoppingDistanceFigure(100);
    request.target = forwardDistance(sheet, c.quantity, c.aimed);
    const SolveResult r = solve(readSheetNumbers(sheet, ','), request);
    ASSERT_EQ(r.status, SolveStatus::Reached) << static_cast<int>(r.status);
    EXPECT_FALSE(r.notRead);
    ASSERT_TRUE(r.answer.has_value());
    EXPECT_LE(std::fabs(r.answer->figure - request.target),
              figureTolerance(FigureKind::StoppingDistance));
    EXPECT_EQ(bits(r.answer->figure),
              bits(forwardDistance(sheet, c.quantity, r.answer->value.text)))
        << r.answer->value.text;
    const PhysicalRange physical = physicalRange(c.quantity);
    EXPECT_GT(r.answer->value.value, physical.low);
}

INSTANTIATE_TEST_SUITE_P(Quantities, SolveForALawQuantity,
                         testing::Values(LawCase{"k1", BlockMaterial::Parametric, BrakePosition::P,
                                                 LawQuantity::K1, "0,045"},
                                         LawCase{"k3", BlockMaterial::Parametric, BrakePosition::P,
                                                 LawQuantity::K3, "40"},
                                         LawCase{"constant_mu", BlockMaterial::Constant,
                                                 BrakePosition::P, LawQuantity::ConstantMu, "0,25"},
                                         LawCase{"g_fill_time", BlockMaterial::P10Bg,
                                                 BrakePosition::G, LawQuantity::GFillTime, "30"}),
                         [](const testing::TestParamInfo<LawCase>& info) {
                             return std::string(info.param.name);
                         });

// A constant the sheet's calculation does not read: the solve finds that
// it does not move the figure, and a margin study refuses its tolerance
// before computing anything.
class ALawQuantityTheSheetDoesNotRead : public testing::TestWithParam<LawCase> {};

TEST_P(ALawQuantityTheSheetDoesNotRead, DoesNotMoveAndTakesNoTolerance) {
    const LawCase& c = GetParam();
    const SheetNumbers sheet = readSheetNumbers(lawSheet(c.material, c.position), ',');
    EXPECT_FALSE(sheetReads(sheet, c.quantity));
    SolveRequest request;
    request.field = c.quantity;
    request.figure = stoppingDistanceFigure(100);
    request.target = 600;
    const SolveResult r = solve(sheet, request);
    EXPECT_EQ(r.status, SolveStatus::DoesNotMove);
    EXPECT_TRUE(r.notRead);

    const std::vector<FieldTolerance> tolerances = {{c.quantity, 5, true}};
    const TornadoResult t = tornado(sheet, stoppingDistanceFigure(100), tolerances);
    ASSERT_TRUE(t.problem.has_value());
    EXPECT_EQ(t.problem->kind, MarginsProblem::QuantityNotRead);
    EXPECT_EQ(t.problem->field, c.quantity);
    EXPECT_EQ(t.evaluations, 0);
    MonteCarloSetup setup;
    setup.tolerances = tolerances;
    const MonteCarloResult m = monteCarlo(sheet, stoppingDistanceFigure(100), setup);
    ASSERT_TRUE(m.problem.has_value());
    EXPECT_EQ(m.problem->kind, MarginsProblem::QuantityNotRead);
}

INSTANTIATE_TEST_SUITE_P(
    Quantities, ALawQuantityTheSheetDoesNotRead,
    testing::Values(
        LawCase{"k1_with_p10", BlockMaterial::P10Bg, BrakePosition::P, LawQuantity::K1, ""},
        LawCase{"k5_with_a_table", BlockMaterial::Table, BrakePosition::G, LawQuantity::K5, ""},
        LawCase{"constant_mu_with_the_parametric_law", BlockMaterial::Parametric, BrakePosition::P,
                LawQuantity::ConstantMu, ""},
        LawCase{"g_fill_time_in_p", BlockMaterial::Constant, BrakePosition::P,
                LawQuantity::GFillTime, ""}),
    [](const testing::TestParamInfo<LawCase>& info) { return std::string(info.param.name); });

// The ends of a law constant's band are stops of the law with those texts.
TEST(TornadoOfALawQuantity, EndsAreStopsOfTheLawsTexts) {
    const SheetValues sheet = lawSheet(BlockMaterial::Parametric, BrakePosition::G);
    const std::vector<FieldTolerance> tolerances = {{LawQuantity::K1, 10, true},
                                                    {LawQuantity::GFillTime, 2}};
    const TornadoResult r =
        tornado(readSheetNumbers(sheet, ','), stoppingDistanceFigure(100), tolerances);
    ASSERT_FALSE(r.problem || r.failure);
    ASSERT_EQ(r.rows.size(), 2u);
    for (const TornadoRow& row : r.rows) {
        EXPECT_EQ(bits(row.low.figure),
                  bits(forwardDistance(sheet, row.tolerance.field, row.low.value.text)))
            << row.low.value.text;
        EXPECT_EQ(bits(row.high.figure),
                  bits(forwardDistance(sheet, row.tolerance.field, row.high.value.text)))
            << row.high.value.text;
        EXPECT_GT(row.swing(), 0);
    }
}

// A law constant whose text is not a number is named, not drawn around.
TEST(TornadoOfALawQuantity, ALawTextThatIsNotANumberIsNamed) {
    SheetValues sheet = lawSheet(BlockMaterial::Parametric, BrakePosition::P);
    setQuantityText(sheet, LawQuantity::K2, "abc");
    const TornadoResult r = tornado(readSheetNumbers(sheet, ','), stoppingDistanceFigure(100),
                                    {{LawQuantity::K4, 5, true}});
    ASSERT_TRUE(r.problem.has_value());
    EXPECT_EQ(r.problem->kind, MarginsProblem::FieldNotANumber);
    EXPECT_EQ(r.problem->field, Quantity(LawQuantity::K4));
}

// Each sample of a study on the constant μ is the stop of the μ it drew.
TEST(MonteCarloOfALawQuantity, EverySampleIsAStopOfTheMuItDrew) {
    const SheetNumbers sheet =
        readSheetNumbers(lawSheet(BlockMaterial::Constant, BrakePosition::P), ',');
    MonteCarloSetup setup;
    setup.tolerances = {{LawQuantity::ConstantMu, 0.03L}};
    setup.frictionSigma = 0;
    setup.samples = 8;
    setup.jobs = 2;
    const Figure figure = stoppingDistanceFigure(100);
    const MonteCarloResult r = monteCarlo(sheet, figure, setup);
    ASSERT_FALSE(r.problem.has_value());
    ASSERT_EQ(r.figures.size(), 8u);
    EXPECT_LT(*std::min_element(r.figures.begin(), r.figures.end()),
              *std::max_element(r.figures.begin(), r.figures.end()));
    for (std::size_t i = 0; i < r.figures.size(); ++i) {
        const SampleDraw draw = drawSample(sheet, figure, setup, i);
        ASSERT_EQ(draw.values.size(), 1u);
        SheetNumbers drawn = sheet;
        setQuantityNumber(drawn, LawQuantity::ConstantMu, draw.values[0]);
        EXPECT_EQ(bits(quantityNumber(drawn, LawQuantity::ConstantMu)), bits(draw.values[0]));
        EXPECT_EQ(bits(r.figures[i]),
                  bits(computeStop(readStopVehicle(drawn), startSpeedOf(100)).end.distanceM));
    }
}

}  // namespace
}  // namespace welkor
