#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "etcstexts.h"

namespace welkor {
namespace {

// A vehicle assessed at 100 and 120 km/h whose lowest λ is `lambda` at
// 120 km/h.
VehicleAssessment assessedWithLowest(Extended lambda) {
    VehicleAssessment assessment;
    AssessedStop at100;
    at100.speedKmh = 100;
    at100.lambdaPercent = lambda + 5;
    AssessedStop at120;
    at120.speedKmh = 120;
    at120.lambdaPercent = lambda;
    assessment.stops = {at100, at120};
    assessment.lambdaMin = 1;
    return assessment;
}

constexpr const char* kBelow =
    "Model przeliczeniowy ETCS nie obejmuje pojazdu: jego procent masy hamującej λ jest mniejszy "
    "niż 30 %";
constexpr const char* kAbove =
    "Model przeliczeniowy ETCS nie obejmuje pojazdu: jego procent masy hamującej λ jest większy "
    "niż 250 %";

struct RefusalCase {
    const char* name;
    ConversionLimit limit;
    Extended lambda;
    char separator;
    std::string message;
};

// A λ outside the model is told with the vehicle's own, in the separator in
// force and with the decimals that keep it from reading as the limit; the
// other limits say nothing of λ.
TEST(EtcsRefusal, StatesTheVehiclesLambdaBesideTheLimitItBreaks) {
    using enum ConversionLimit;
    const std::string at120 = ", najmniejszy w ocenie, przy 120 km/h)";
    const std::vector<RefusalCase> cases = {
        {"below", LambdaBelow, 27.44L, ',', kBelow + std::string(" (λ pojazdu 27,4%") + at120},
        {"below, point", LambdaBelow, 27.44L, '.',
         kBelow + std::string(" (λ pojazdu 27.4%") + at120},
        {"just below", LambdaBelow, 29.96L, ',',
         kBelow + std::string(" (λ pojazdu 29,96%") + at120},
        {"a hair below", LambdaBelow, 29.9996L, ',',
         kBelow + std::string(" (λ pojazdu 29,9996%") + at120},
        {"above", LambdaAbove, 263.46L, ',', kAbove + std::string(" (λ pojazdu 263,5%") + at120},
        {"just above", LambdaAbove, 250.04L, '.',
         kAbove + std::string(" (λ pojazdu 250.04%") + at120},
        {"train too long", FreightLengthAbove, 27.44L, ',',
         "Model przeliczeniowy ETCS nie obejmuje pociągu towarowego dłuższego niż 1500 m."},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(etcsRefusalText(ConversionLimitError(c.limit), assessedWithLowest(c.lambda),
                                  c.separator),
                  c.message);
    }
}

}  // namespace
}  // namespace welkor
