#include "frictionlaw.h"

#include <cmath>

#include "errors.h"
#include "numberformat.h"
#include "numberreader.h"

namespace welkor {

namespace {

// The three sets are those an open-source train simulator publishes for
// the brake shoes of its built-in vehicle types, in the form
// k1 (F + k2)/(F + k3) (V + k4)/(V + k5), F in kN on one block, V in km/h.
const std::array<ParametricPreset, 3> kParametricPresets = {{
    // Cast iron P6: the classic cast-iron law of Karwatzki,
    // 0,6 (1,6 F + 100)/(8 F + 100) (V + 100)/(5 V + 100), brought into the
    // form (0,6 × 1,6/8 × 1/5 = 0,024; 100/1,6 = 62,5; 100/8 = 12,5;
    // 100/5 = 20). Both give the same μ, a check of the form.
    {"cast-iron-P6", "Żeliwo P6", {0.024, 62.5, 12.5, 100, 20}},
    // Cast iron P10 (phosphoric cast iron, 1 % P), the simulator's fit.
    {"cast-iron-P10", "Żeliwo P10", {0.05, 62.5, 31.25, 100, 20}},
    // High-friction composite (K blocks), the simulator's fit: nearly flat
    // in force and speed.
    {"composite", "Kompozyt K", {0.055, 200, 50, 150, 75}},
}};

// The default table: a composite block as suppliers state it, μ falling
// gently with speed. An example to be replaced by the supplier's figures.
constexpr const char* kDefaultSpeedTable = "0 0,32; 40 0,29; 100 0,27; 160 0,26";
constexpr const char* kDefaultConstantMu = "0,28";  // mean-value method, composite tread brakes
constexpr const char* kDefaultGFillTime = "24";     // within 18–30 s of the distributor standards

[[noreturn]] void failField(const char* caption, const std::string& what) {
    throw WelkorError(std::string("Pole „") + caption + "” " + what);
}

Extended readLawNumber(const std::string& text, const char* caption, char decimalSeparator) {
    Extended value = 0;
    try {
        value = readNumber(text, decimalSeparator);
    } catch (const ConversionError&) {
        failField(caption,
                  "musi być liczbą, a jest " + quotedText(text, MessageLanguage::Polish, "„", "”"));
    }
    if (!std::isfinite(value)) {
        failField(caption, "musi być liczbą skończoną");
    }
    return value;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

const std::array<ParametricPreset, 3>& parametricPresets() {
    return kParametricPresets;
}

LawTexts defaultLawTexts(char decimalSeparator) {
    LawTexts texts;
    const ParametricPreset& composite = kParametricPresets[2];
    for (std::size_t i = 0; i < texts.coefficients.size(); ++i) {
        texts.coefficients[i] = formatGeneral(composite.coefficients[i], decimalSeparator);
    }
    texts.speedTable = withDecimalSeparator(kDefaultSpeedTable, decimalSeparator);
    texts.constantMu = withDecimalSeparator(kDefaultConstantMu, decimalSeparator);
    texts.gFillTime = kDefaultGFillTime;
    return texts;
}

std::vector<LawPoint> readLawTable(const std::string& text, const char* caption,
                                   char decimalSeparator) {
    std::vector<LawPoint> points;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(';', start);
        const std::string point =
            trimmed(text.substr(start, end == std::string::npos ? end : end - start));
        const std::size_t space = point.find(' ');
        if (point.empty() || space == std::string::npos) {
            failField(caption, "musi podawać punkty „x wartość” rozdzielone średnikami, a punkt " +
                                   std::to_string(points.size() + 1) + " jest " +
                                   quotedText(point, MessageLanguage::Polish, "„", "”"));
        }
        LawPoint p;
        p.x = readLawNumber(point.substr(0, space), caption, decimalSeparator);
        p.value = readLawNumber(trimmed(point.substr(space + 1)), caption, decimalSeparator);
        if (!points.empty() && !(p.x > points.back().x)) {
            failField(caption, "musi podawać punkty w rosnącej kolejności, a punkt " +
                                   std::to_string(points.size() + 1) + " nie leży za punktem " +
                                   std::to_string(points.size()));
        }
        points.push_back(p);
        if (end == std::string::npos) {
            return points;
        }
        start = end + 1;
    }
}

std::string lawTableText(const std::vector<LawPoint>& points, char decimalSeparator) {
    std::string text;
    for (const LawPoint& p : points) {
        if (!text.empty()) {
            text += "; ";
        }
        text +=
            formatGeneral(p.x, decimalSeparator) + ' ' + formatGeneral(p.value, decimalSeparator);
    }
    return text;
}

Result<FrictionLaw> readFrictionLaw(int materialIndex, const LawTexts& texts,
                                    char decimalSeparator) {
    try {
        FrictionLaw law;
        switch (static_cast<BlockMaterial>(materialIndex)) {
            case BlockMaterial::Parametric:
                for (std::size_t i = 0; i < law.coefficients.size(); ++i) {
                    law.coefficients[i] = readLawNumber(texts.coefficients[i], kCoefficientNames[i],
                                                        decimalSeparator);
                }
                break;
            case BlockMaterial::Table:
                law.speedTable =
                    readLawTable(texts.speedTable, kSpeedTableCaption, decimalSeparator);
                if (!trimmed(texts.forceTable).empty()) {
                    law.forceTable =
                        readLawTable(texts.forceTable, kForceTableCaption, decimalSeparator);
                }
                break;
            case BlockMaterial::Constant:
                law.constantMu =
                    readLawNumber(texts.constantMu, kConstantMuCaption, decimalSeparator);
                break;
            default:
                break;
        }
        return law;
    } catch (const WelkorError& e) {
        return e;
    }
}

Result<Extended> readGFillTime(const LawTexts& texts, char decimalSeparator) {
    try {
        const Extended t = readLawNumber(texts.gFillTime, kGFillTimeCaption, decimalSeparator);
        if (!kGFillTimeRangeS.contains(t)) {
            failField(kGFillTimeCaption,
                      "musi wynosić od " + formatGeneral(kGFillTimeRangeS.low, decimalSeparator) +
                          " do " + formatGeneral(kGFillTimeRangeS.high, decimalSeparator) +
                          " s, a jest " +
                          quotedText(texts.gFillTime, MessageLanguage::Polish, "„", "”"));
        }
        return t;
    } catch (const WelkorError& e) {
        return e;
    }
}

}  // namespace welkor
