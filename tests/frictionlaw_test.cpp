#include "frictionlaw.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "brakingmodel.h"
#include "numberformat.h"
#include "sheet.h"
#include "sheetnumbers.h"
#include "stop.h"
#include "units.h"

namespace welkor {
namespace {

constexpr long double kKmhToMsTest = 0.27777777777777777092L;

// The default wagon with a block material and its laws' texts changed.
SheetValues wagonWith(BlockMaterial material, void (*change)(LawTexts&) = nullptr) {
    SheetValues sheet;
    sheet.setMaterialIndex(static_cast<int>(material));
    LawTexts laws = sheet.lawTexts();
    if (change != nullptr) {
        change(laws);
    }
    sheet.setLawTexts(laws);
    return sheet;
}

FrictionLaw lawOf(const VehicleSheet& sheet) {
    return readSheetNumbers(sheet, ',').law.value();
}

void setPreset(LawTexts& laws, std::size_t preset) {
    for (std::size_t i = 0; i < 5; ++i) {
        laws.coefficients[i] = std::to_string(parametricPresets()[preset].coefficients[i]);
        for (char& c : laws.coefficients[i]) {
            c = c == '.' ? ',' : c;
        }
    }
}

// μ of each law worked out by hand from its formula or table, at 0, 50 and
// 100 km/h and 10 and 40 kN on one block.
struct MuCase {
    const char* name;
    BlockMaterial material;
    void (*change)(LawTexts&);
    double mu[3][2];  // by speed, then force
};

class FrictionLawValue : public testing::TestWithParam<MuCase> {};

TEST_P(FrictionLawValue, MatchesTheHandWorkedFigures) {
    const MuCase& c = GetParam();
    const SheetValues sheet = wagonWith(c.material, c.change);
    const FrictionLaw law = lawOf(sheet);
    const double speeds[3] = {0, 50, 100};
    const double forces[2] = {10, 40};
    for (int v = 0; v < 3; ++v) {
        for (int f = 0; f < 2; ++f) {
            const Extended mu = blockFriction(static_cast<int>(c.material), law,
                                              speeds[v] * kKmhToMsTest, forces[f], 5);
            EXPECT_NEAR(static_cast<double>(mu), c.mu[v][f], 5e-7)
                << speeds[v] << " km/h, " << forces[f] << " kN";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Laws, FrictionLawValue,
    testing::Values(MuCase{"karwatzki",
                           BlockMaterial::Karwatzki,
                           nullptr,
                           {{0.386667, 0.234286}, {0.165714, 0.100408}, {0.128889, 0.078095}}},
                    // The P6 set is Karwatzki's law rewritten: the same figures.
                    MuCase{"parametric_cast_iron_p6",
                           BlockMaterial::Parametric,
                           [](LawTexts& l) { setPreset(l, 0); },
                           {{0.386667, 0.234286}, {0.165714, 0.100408}, {0.128889, 0.078095}}},
                    MuCase{"parametric_cast_iron_p10",
                           BlockMaterial::Parametric,
                           [](LawTexts& l) { setPreset(l, 1); },
                           {{0.439394, 0.359649}, {0.188312, 0.154135}, {0.146465, 0.119883}}},
                    MuCase{"parametric_composite_default",
                           BlockMaterial::Parametric,
                           nullptr,
                           {{0.385000, 0.293333}, {0.308000, 0.234667}, {0.275000, 0.209524}}},
                    // 50 km/h lies a sixth of the way from 40 to 100 km/h; the force
                    // factor is 1 at 10 kN and 0,9 at 40 kN.
                    MuCase{"table_with_force_factor",
                           BlockMaterial::Table,
                           [](LawTexts& l) { l.forceTable = "10 1; 40 0,9"; },
                           {{0.32, 0.288}, {0.286667, 0.258}, {0.27, 0.243}}},
                    // Flat beyond both ends of the table.
                    MuCase{"table_held_flat",
                           BlockMaterial::Table,
                           [](LawTexts& l) { l.speedTable = "20 0,3; 60 0,2"; },
                           {{0.3, 0.3}, {0.225, 0.225}, {0.2, 0.2}}},
                    MuCase{"constant",
                           BlockMaterial::Constant,
                           nullptr,
                           {{0.28, 0.28}, {0.28, 0.28}, {0.28, 0.28}}}),
    [](const testing::TestParamInfo<MuCase>& info) { return info.param.name; });

// The curve of a law sampled every `step` km/h from 0, at one force on a
// block, worked out by hand: Karwatzki at 25 kN has the force term
// (40 + 100)/(200 + 100) = 7/15, so μ = 0,28 (V + 100)/(5 V + 100); the
// table is flat before its first point and beyond its last.
struct CurveCase {
    const char* name;
    BlockMaterial material;
    void (*change)(LawTexts&);
    double forceKn;
    int mostKmh, stepKmh;
    std::vector<std::pair<double, double>> points;  // km/h, μ
};

class FrictionCurve : public testing::TestWithParam<CurveCase> {};

TEST_P(FrictionCurve, SamplesTheLawAtTheHandWorkedFigures) {
    const CurveCase& c = GetParam();
    const SheetValues sheet = wagonWith(c.material, c.change);
    const std::vector<FrictionCurvePoint> curve =
        frictionCurve(static_cast<int>(c.material), lawOf(sheet), c.forceKn, c.mostKmh, c.stepKmh);
    ASSERT_EQ(curve.size(), c.points.size());
    for (std::size_t i = 0; i < curve.size(); ++i) {
        EXPECT_EQ(curve[i].speedKmh, c.points[i].first) << i;
        EXPECT_NEAR(curve[i].mu, c.points[i].second, 5e-7) << curve[i].speedKmh << " km/h";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Laws, FrictionCurve,
    testing::Values(
        // 0,28 × 1; 0,28 × 160/400; 0,28 × 220/700.
        CurveCase{"karwatzki_25_kn",
                  BlockMaterial::Karwatzki,
                  nullptr,
                  25,
                  120,
                  60,
                  {{0, 0.28}, {60, 0.112}, {120, 0.088}}},
        CurveCase{"constant",
                  BlockMaterial::Constant,
                  nullptr,
                  40,
                  160,
                  80,
                  {{0, 0.28}, {80, 0.28}, {160, 0.28}}},
        // Between 20 and 60 km/h a straight line; a last step that would
        // pass the highest speed is not taken.
        CurveCase{"table_held_flat",
                  BlockMaterial::Table,
                  [](LawTexts& l) { l.speedTable = "20 0,3; 60 0,2"; },
                  30,
                  130,
                  40,
                  {{0, 0.3}, {40, 0.25}, {80, 0.2}, {120, 0.2}}},
        // k5 = 0 divides by zero at standstill: that speed has no point.
        // At 100 km/h: 0,055 × 230/80 × 250/100.
        CurveCase{"parametric_fault_left_out",
                  BlockMaterial::Parametric,
                  [](LawTexts& l) { l.coefficients[4] = "0"; },
                  30,
                  100,
                  50,
                  {{50, 0.055 * 230 / 80 * 200 / 50}, {100, 0.055 * 230 / 80 * 250 / 100}}}),
    [](const testing::TestParamInfo<CurveCase>& info) { return info.param.name; });

// The force a law's curve is drawn at is the stop's own once the cylinder is
// at its limit: by hand, (p A − spring) × cylinders × ratio × efficiency
// shared among 16 blocks, less half the adjuster, with the cylinder's last
// filling step (at most 1,2 bar/s × 0,00327 s) of overshoot at most. G
// fills to the same limit, only more slowly.
TEST(BlockForceAtLimit, IsTheStopsForceWithTheCylinderFull) {
    SheetValues inG;
    LawTexts laws = inG.lawTexts();
    laws.position = BrakePosition::G;
    inG.setLawTexts(laws);
    for (const SheetValues& wagon : {SheetValues{}, inG}) {
        const SheetNumbers numbers = readSheetNumbers(wagon, ',');
        const auto force = [&](long double bar) {
            return (bar * numbers.cylinderAreaDm2 - 2.7L) * 12 * 0.9L / 16 - 1.0L;
        };
        const std::optional<float> atLimit = blockForceAtLimit(readStopVehicle(numbers));
        ASSERT_TRUE(atLimit);
        EXPECT_GE(*atLimit, force(3.8L) - 1e-4);
        EXPECT_LE(*atLimit, force(3.8L + 1.2L * 0.00327L) + 1e-4);
    }

    // A sheet whose step inputs do not read has no force.
    SheetValues broken;
    broken.setText(SheetField::Cylinders, "x");
    EXPECT_FALSE(blockForceAtLimit(readStopVehicle(readSheetNumbers(broken, ','))));
}

struct StopResult {
    StopOutcome outcome;
    std::optional<float> fillTimeS;
};

StopResult stopOf(const VehicleSheet& sheet, long double kmh = 100) {
    const StopVehicle vehicle = readStopVehicle(readSheetNumbers(sheet, ','));
    const float start = static_cast<float>(kmh * kKmhToMsTest);
    return {computeStop(vehicle, start), cylinderFillTime(vehicle, start)};
}

// Full stops of the default wagon from 100 km/h under each law: the stop
// ends, and its distance stands where the law's μ puts it.
struct LawStopCase {
    const char* name;
    BlockMaterial material;
    void (*change)(LawTexts&);
    double leastM, mostM;
};

class FrictionLawStop : public testing::TestWithParam<LawStopCase> {};

TEST_P(FrictionLawStop, EndsWithinItsRange) {
    const LawStopCase& c = GetParam();
    const StopResult stop = stopOf(wagonWith(c.material, c.change));
    ASSERT_FALSE(stop.outcome.error) << stop.outcome.error->what();
    EXPECT_LE(stop.outcome.end.speedMs, 0);
    EXPECT_GT(stop.outcome.end.distanceM, c.leastM);
    EXPECT_LT(stop.outcome.end.distanceM, c.mostM);
}

// The ranges: 100 km/h is 27,8 m/s; the blocks press at 30,5 kN each on
// 81 t. With μ 0,28 the deceleration is 16 × 30,5 × 0,28 / 81 = 1,69
// m/s², 229 m after the brake has applied, which takes about 2 s at the
// start (some 50 m). Cast iron falls to about 0,1 at speed: much longer.
INSTANTIATE_TEST_SUITE_P(
    Laws, FrictionLawStop,
    testing::Values(LawStopCase{"karwatzki", BlockMaterial::Karwatzki, nullptr, 500, 900},
                    LawStopCase{"composite", BlockMaterial::Parametric, nullptr, 260, 340},
                    LawStopCase{"table", BlockMaterial::Table, nullptr, 260, 340},
                    LawStopCase{"constant", BlockMaterial::Constant, nullptr, 270, 300}),
    [](const testing::TestParamInfo<LawStopCase>& info) { return info.param.name; });

TEST(FrictionLawStop, KarwatzkiAndItsParametricFormStopAlike) {
    const StopResult karwatzki = stopOf(wagonWith(BlockMaterial::Karwatzki));
    const StopResult p6 =
        stopOf(wagonWith(BlockMaterial::Parametric, [](LawTexts& l) { setPreset(l, 0); }));
    EXPECT_NEAR(karwatzki.outcome.end.distanceM, p6.outcome.end.distanceM, 0.01);
    EXPECT_NEAR(karwatzki.outcome.end.timeS, p6.outcome.end.timeS, 0.01);
}

TEST(FrictionLawStop, OnePointTableIsTheConstantBitForBit) {
    const StopResult constant = stopOf(wagonWith(BlockMaterial::Constant));
    const StopResult table =
        stopOf(wagonWith(BlockMaterial::Table, [](LawTexts& l) { l.speedTable = "50 0,28"; }));
    EXPECT_EQ(constant.outcome.steps, table.outcome.steps);
    EXPECT_EQ(constant.outcome.end.distanceM, table.outcome.end.distanceM);
    EXPECT_EQ(constant.outcome.end.timeS, table.outcome.end.timeS);
}

TEST(FrictionLawStop, P10SheetIgnoresTextsOfLawsItDoesNotUse) {
    SheetValues plain;
    SheetValues garbled = plain;
    LawTexts laws = garbled.lawTexts();
    laws.coefficients[0] = "x";
    laws.speedTable = "";
    laws.gFillTime = "0";
    garbled.setLawTexts(laws);
    const StopResult a = stopOf(plain);
    const StopResult b = stopOf(garbled);
    ASSERT_FALSE(b.outcome.error);
    EXPECT_EQ(a.outcome.steps, b.outcome.steps);
    EXPECT_EQ(a.outcome.end.distanceM, b.outcome.end.distanceM);
}

// A law that gives μ ≤ 0 where the blocks press ends the stop there, naming
// the law, the speed and the force; the state is the one before that step.
TEST(FrictionLawStop, NonPositiveMuEndsTheStopNamingLawSpeedAndForce) {
    // μ = 0,3 (V − 12,5)/37,5 up to 50 km/h: below zero under 12,5 km/h.
    const StopResult stop = stopOf(
        wagonWith(BlockMaterial::Table, [](LawTexts& l) { l.speedTable = "0 -0,1; 50 0,3"; }));
    ASSERT_TRUE(stop.outcome.error);
    const std::string message = stop.outcome.error->what();
    EXPECT_NE(message.find("„Tabela μ(V)”"), std::string::npos) << message;
    EXPECT_NE(message.find("przy prędkości 12,"), std::string::npos) << message;
    EXPECT_NE(message.find("i sile nacisku klocka 30,47 kN"), std::string::npos) << message;
    const Extended kmh = kmhOf(stop.outcome.end.speedMs);
    EXPECT_LE(kmh, 12.5);
    EXPECT_GT(kmh, 12.4);
    EXPECT_GT(stop.outcome.end.friction, 0);  // the last μ the stop braked with
}

TEST(FrictionLawStop, NonFiniteMuEndsTheStop) {
    // An extended k1 whose μ no single holds.
    const StopResult stop = stopOf(
        wagonWith(BlockMaterial::Parametric, [](LawTexts& l) { l.coefficients[0] = "1e4000"; }));
    ASSERT_TRUE(stop.outcome.error);
    EXPECT_EQ(stop.outcome.error->kind(), ErrorKind::Other);
    const std::string message = stop.outcome.error->what();
    EXPECT_NE(message.find("„Parametryczne (k1…k5)” daje nieskończony"), std::string::npos)
        << message;
    // The first step at which the blocks press.
    EXPECT_EQ(stop.outcome.steps, 235);
}

// A μ above 1 describes no block: every law that gives one where the blocks
// press ends the stop there, naming the law, the speed and the force, the
// state the one before that step. The table and the parametric law reach 1
// only below 20 km/h, with the cylinder full (30,47 kN on a block); a μ
// above 1 at any speed ends the stop at the first step at which the blocks
// press, from 100 km/h.
struct AboveBoundCase {
    const char* name;
    BlockMaterial material;
    void (*change)(LawTexts&);
    const char* gives;  // how the message begins after "Prawo tarcia "
    double leastKmh, mostKmh;
    const char* forceKn;  // as the message states it
};

class FrictionAboveBound : public testing::TestWithParam<AboveBoundCase> {};

TEST_P(FrictionAboveBound, EndsTheStopNamingLawSpeedAndForce) {
    const AboveBoundCase& c = GetParam();
    const StopResult stop = stopOf(wagonWith(c.material, c.change));
    ASSERT_TRUE(stop.outcome.error);
    const std::string message = stop.outcome.error->what();
    const Extended kmh = kmhOf(stop.outcome.end.speedMs);
    EXPECT_GT(kmh, c.leastKmh);
    EXPECT_LE(kmh, c.mostKmh);
    const std::string gives = std::string("Prawo tarcia ") + c.gives;
    const std::string where = " przy prędkości " + formatFixed(kmh, 15, 2, ',') +
                              " km/h i sile nacisku klocka " + c.forceKn +
                              " kN: współczynnik tarcia klocka nie może przekraczać 1; sprawdź "
                              "stałe prawa tarcia";
    EXPECT_EQ(message.substr(0, gives.size()), gives) << message;
    ASSERT_GE(message.size(), where.size()) << message;
    EXPECT_EQ(message.substr(message.size() - where.size()), where) << message;
    EXPECT_LE(stop.outcome.end.friction, 1);  // the last μ the stop braked with
}

INSTANTIATE_TEST_SUITE_P(
    Laws, FrictionAboveBound,
    testing::Values(
        // μ 1 at 20 km/h, 2 at a standstill.
        AboveBoundCase{"table", BlockMaterial::Table,
                       [](LawTexts& l) { l.speedTable = "0 2; 20 1; 160 0,3"; },
                       "„Tabela μ(V)” daje współczynnik tarcia 1", 19.9, 20, "30,47"},
        // A supplier's μ in per cent: 27 at 100 km/h.
        AboveBoundCase{"table_in_per_cent", BlockMaterial::Table,
                       [](LawTexts& l) { l.speedTable = "0 32; 40 29; 100 27; 160 26"; },
                       "„Tabela μ(V)” daje współczynnik tarcia 27 ", 99.5, 100, "0,03"},
        AboveBoundCase{"constant", BlockMaterial::Constant,
                       [](LawTexts& l) { l.constantMu = "1,2"; },
                       "„Stałe μ” daje współczynnik tarcia 1,2 ", 99.5, 100, "0,03"},
        // The composite set's force term at 30,47 kN, 230,47/80,47, times k1
        // 0,055 is 0,1575; (V + 107)/V brings it to 1 at 20 km/h.
        AboveBoundCase{"parametric", BlockMaterial::Parametric,
                       [](LawTexts& l) {
                           l.coefficients = {"0,055", "200", "50", "107", "0"};
                       },
                       "„Parametryczne (k1…k5)” daje współczynnik tarcia 1", 19.9, 20, "30,47"}),
    [](const testing::TestParamInfo<AboveBoundCase>& info) { return info.param.name; });

// μ 1 itself is a block's friction still: the stop ends.
TEST(FrictionAboveBound, MuOfOneStops) {
    const StopResult stop =
        stopOf(wagonWith(BlockMaterial::Constant, [](LawTexts& l) { l.constantMu = "1"; }));
    ASSERT_FALSE(stop.outcome.error) << stop.outcome.error->what();
    EXPECT_LE(stop.outcome.end.speedMs, 0);
}

// The step walks a short table from its first point and searches a long one
// by halves; either way its value is the one a walk finds, bit for bit, at
// the points, between them and beyond both ends, for the table of μ against
// speed and the factor against force.
Extended walkedTableValue(const std::vector<LawPoint>& p, Extended x) {
    if (!(x > p.front().x)) {
        return p.front().value;
    }
    if (!(x < p.back().x)) {
        return p.back().value;
    }
    std::size_t i = 1;
    while (!(x < p[i].x)) {
        ++i;
    }
    return p[i - 1].value +
           (p[i].value - p[i - 1].value) * (x - p[i - 1].x) / (p[i].x - p[i - 1].x);
}

TEST(FrictionTableSearch, GivesTheValueOfAWalkFromTheFirstPoint) {
    for (const std::size_t count : std::vector<std::size_t>{1, 2, 3, 5, 16, 17, 40, 1000}) {
        // Points every 0,75 m/s from 1 m/s, μ falling unevenly; the speeds
        // asked: each point, a third and a half of the way to the next,
        // and beyond both ends.
        FrictionLaw law;
        std::vector<Extended> speeds = {-1, 0, 1 + 0.75L * count + 1};
        for (std::size_t i = 0; i < count; ++i) {
            const Extended v = 1 + 0.75L * i;
            const Extended mu = 0.4L - 0.1L * i / count + (i % 3 == 0 ? 0.01L : 0);
            law.speedTable.push_back({v * kMsToKmh, mu});
            law.forceTable.push_back({v, 1 - mu});
            speeds.insert(speeds.end(), {v, v + 0.25L, v + 0.375L});
        }
        for (const Extended v : speeds) {
            // The force is read at the same figures, so that each table is
            // asked at its points too.
            const Extended expected = walkedTableValue(law.speedTable, v * kMsToKmh) *
                                      walkedTableValue(law.forceTable, v);
            EXPECT_EQ(blockFriction(static_cast<int>(BlockMaterial::Table), law, v, v, 0), expected)
                << count << " points, " << v << " m/s";
        }
    }
}

// Position G: quick to 0,6 bar, then slowly to the limit in the filling
// time; the time to 95 % of the limit by hand: in P 0,5 s + 3,61/1,2 =
// 3,51 s; in G (24 s) 1 s + (3,61 − 0,6) / (3,2/23) = 22,63 s.
TEST(BrakePosition, GFillsSlowlyToTheLimitInItsFillingTime) {
    SheetValues p;
    SheetValues g;
    LawTexts laws = g.lawTexts();
    laws.position = BrakePosition::G;
    g.setLawTexts(laws);
    const StopResult inP = stopOf(p);
    const StopResult inG = stopOf(g);
    ASSERT_TRUE(inP.fillTimeS && inG.fillTimeS);
    EXPECT_NEAR(*inP.fillTimeS, 3.51, 0.005);
    EXPECT_NEAR(*inG.fillTimeS, 22.63, 0.01);
    ASSERT_FALSE(inG.outcome.error);
    EXPECT_GT(inG.outcome.end.distanceM, inP.outcome.end.distanceM + 100);

    laws.gFillTime = "18";
    g.setLawTexts(laws);
    const StopResult quicker = stopOf(g);
    // 1 s + 3,01 / (3,2/17) = 16,99 s.
    EXPECT_NEAR(*quicker.fillTimeS, 16.99, 0.01);
    EXPECT_LT(quicker.outcome.end.distanceM, inG.outcome.end.distanceM);
}

TEST(BrakePosition, StopEndingBeforeTheShareHasNoFillTime) {
    EXPECT_FALSE(stopOf(SheetValues{}, 5).fillTimeS);
}

struct TextErrorCase {
    const char* name;
    BlockMaterial material;
    void (*change)(LawTexts&);
    const char* message;
};

class LawTextError : public testing::TestWithParam<TextErrorCase> {};

TEST_P(LawTextError, NamesTheField) {
    const TextErrorCase& c = GetParam();
    const SheetValues sheet = wagonWith(c.material, c.change);
    const SheetNumbers numbers = readSheetNumbers(sheet, ',');
    const StopVehicle vehicle = readStopVehicle(numbers);
    const StopOutcome stop = computeStop(vehicle, 10);
    ASSERT_TRUE(stop.error);
    EXPECT_EQ(std::string(stop.error->what()), c.message);
    EXPECT_EQ(stop.steps, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LawTextError,
    testing::Values(
        TextErrorCase{"coefficient", BlockMaterial::Parametric,
                      [](LawTexts& l) { l.coefficients[2] = "5.5"; },
                      "Pole „k3” musi być liczbą, a jest „5.5”"},
        TextErrorCase{"empty_table", BlockMaterial::Table, [](LawTexts& l) { l.speedTable = ""; },
                      "Pole „Tabela μ(V)” musi podawać punkty „x wartość” rozdzielone "
                      "średnikami, a punkt 1 jest „”"},
        TextErrorCase{"descending_table", BlockMaterial::Table,
                      [](LawTexts& l) { l.speedTable = "0 0,3; 50 0,2; 50 0,1"; },
                      "Pole „Tabela μ(V)” musi podawać punkty w rosnącej kolejności, a punkt 3 "
                      "nie leży za punktem 2"},
        TextErrorCase{"force_table", BlockMaterial::Table,
                      [](LawTexts& l) { l.forceTable = "10 1; 40"; },
                      "Pole „Współczynnik od siły nacisku” musi podawać punkty „x wartość” "
                      "rozdzielone średnikami, a punkt 2 jest „40”"},
        TextErrorCase{"constant", BlockMaterial::Constant,
                      [](LawTexts& l) { l.constantMu = "1e99999"; },
                      "Pole „Stałe μ” musi być liczbą, a jest „1e99999”"},
        TextErrorCase{"g_fill_time", BlockMaterial::P10Bg,
                      [](LawTexts& l) {
                          l.position = BrakePosition::G;
                          l.gFillTime = "1";
                      },
                      "Pole „Czas napełniania G [s]” musi wynosić od 2 do 60 s, a jest „1”"}),
    [](const testing::TestParamInfo<TextErrorCase>& info) { return info.param.name; });

}  // namespace
}  // namespace welkor
