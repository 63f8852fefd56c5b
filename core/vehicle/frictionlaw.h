#pragma once
// Friction laws of the brake blocks beyond the two P10 formulas, and the
// brake position. The sheet keeps them as texts, as it keeps every field:
// the five coefficients of the parametric law, the table of μ against speed
// (with an optional table of a factor against the block force), the
// constant μ, the position P or G and the filling time in G. A calculation
// converts only what the chosen material and position read, so a sheet of
// P10 blocks in P never fails on the texts of a law it does not use.

#include <array>
#include <string>
#include <vector>

#include "extended.h"
#include "physicalrange.h"
#include "result.h"

namespace welkor {

// "Materiał": the two P10 formulas first, then the laws below. The index is
// what the calculations read.
enum class BlockMaterial {
    P10Bg = 0,
    P10Bgu = 1,
    Karwatzki = 2,   // cast iron, the classic law
    Parametric = 3,  // k1 … k5
    Table = 4,       // μ against speed, optionally a factor against force
    Constant = 5,    // one μ
};

// "Nastawienie": P (passenger, quick filling) or G (goods, slow filling).
enum class BrakePosition { P = 0, G = 1 };
inline constexpr std::array<const char*, 2> kPositionItems = {"P", "G"};

// One point of a law's table: speed km/h and μ, or block force kN and a
// factor on μ.
struct LawPoint {
    Extended x = 0;
    Extended value = 0;
    bool operator==(const LawPoint&) const = default;
};

// The constants of a law as the step reads them.
struct FrictionLaw {
    // μ = k1 × (F + k2)/(F + k3) × (V + k4)/(V + k5), F kN on one block, V km/h.
    std::array<Extended, 5> coefficients{};
    // μ against V, linear between points and flat beyond both ends;
    // ascending speeds.
    std::vector<LawPoint> speedTable;
    // Optional: a factor on μ against F, read the same way; empty for none.
    std::vector<LawPoint> forceTable;
    Extended constantMu = 0;
    bool operator==(const FrictionLaw&) const = default;
};

// The texts of the sheet that the laws and the position read.
struct LawTexts {
    std::array<std::string, 5> coefficients;  // k1 … k5
    // Points "V μ" separated by ";", e.g. "0 0,32; 60 0,28; 120 0,26".
    std::string speedTable;
    // Points "F factor" separated by ";", or empty for none.
    std::string forceTable;
    std::string constantMu;
    BrakePosition position = BrakePosition::P;
    std::string gFillTime;  // "Czas napełniania G [s]"
    bool operator==(const LawTexts&) const = default;
};

// Where a law's constants come from literature, not from the block's maker.
inline constexpr const char* kLiteratureRemark =
    "wartości z literatury; sprawdź z danymi producenta klocka";

// A named set of the parametric law's coefficients.
struct ParametricPreset {
    const char* key;      // in files and options, e.g. "composite"
    const char* caption;  // the window's item
    std::array<double, 5> coefficients;
};
// The three named sets, with the origin of each in the definition.
const std::array<ParametricPreset, 3>& parametricPresets();

// The default texts with the separator in force: the high-friction
// composite set, a composite block's table, μ 0,28, position P, 24 s.
LawTexts defaultLawTexts(char decimalSeparator);

// The captions of the law texts, for messages and the window.
inline constexpr std::array<const char*, 5> kCoefficientNames = {"k1", "k2", "k3", "k4", "k5"};
inline constexpr const char* kSpeedTableCaption = "Tabela μ(V)";
inline constexpr const char* kForceTableCaption = "Współczynnik od siły nacisku";
inline constexpr const char* kConstantMuCaption = "Stałe μ";
inline constexpr const char* kPositionCaption = "Nastawienie";
inline constexpr const char* kGFillTimeCaption = "Czas napełniania G [s]";

// The law of the block material `materialIndex` (see BlockMaterial) from
// its texts; the error of the first text it reads that does not convert,
// naming that field. P10 materials read nothing.
Result<FrictionLaw> readFrictionLaw(int materialIndex, const LawTexts& texts,
                                    char decimalSeparator);
// A table's points from its text, or an error naming `caption`: each point
// two numbers, ascending first numbers, at least one point, every number
// finite.
std::vector<LawPoint> readLawTable(const std::string& text, const char* caption,
                                   char decimalSeparator);
// The table's text, points written with the separator in force.
std::string lawTableText(const std::vector<LawPoint>& points, char decimalSeparator);
// The filling times in G a distributor valve can have, s. The standards ask
// 18 to 30 s of a valve in G, but its choke may be set, worn or clogged
// beyond them, and the tool must study such a valve too. From 2 s: the
// 0,5 s delay and the quick first stage to 0,6 bar take 1 s, and the slow
// stage takes at least as long again, so that it is a stage of filling, not
// a jump to the limit; to 60 s, twice the slowest filling the standards
// allow, beyond which the valve no longer brakes a train in G. The sheet
// reads the field in this range, and a design search, a tolerance band and
// a margin study's draws keep to it (physicalRange).
inline constexpr PhysicalRange kGFillTimeRangeS{2, true, 60, true};

// The filling time in G within kGFillTimeRangeS, or an error naming the
// field, its text and the range. Read only in position G.
Result<Extended> readGFillTime(const LawTexts& texts, char decimalSeparator);

}  // namespace welkor
