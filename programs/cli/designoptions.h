#pragma once
// What a call of `solve` or `margins` asks for, as its options give it. The
// numbers stay texts until the call runs: they are read with the decimal
// separator in force, as the sheet's fields are.

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "designstudy.h"
#include "sheet.h"
#include "tolerance.h"

namespace welkor::cli {

// A figure as typed: "distance@100", "lambda@120:train", "nq"; a target
// adds its value: "distance=700@100".
struct FigureAsTyped {
    QString given;  // as typed, for messages
    FigureKind kind = FigureKind::BrakingRatio;
    std::string speedText;             // after "@"; empty for N/Q and the lowest λ
    std::optional<LambdaCurve> curve;  // ":train"; none: the curve of the conditions
    std::string valueText;             // the target's value; empty for a figure
};

// "mass=5%:normal": a field, its tolerance, absolute or in per cent, and
// its spread.
struct ToleranceAsTyped {
    QString given;
    Quantity field = SheetField::Pressure;
    std::string amountText;  // "5%" in per cent of the value, "0,5" in the field's unit
    Spread spread = Spread::Uniform;
};

struct DesignCall {
    // solve
    std::optional<Quantity> vary;
    std::optional<FigureAsTyped> target;
    std::optional<std::string> lowText;
    std::optional<std::string> highText;
    // margins
    std::optional<FigureAsTyped> figure;
    std::vector<ToleranceAsTyped> tolerances;
    std::size_t samples = 10000;
    std::uint64_t seed = 1;
    std::optional<std::string> frictionSigmaText;  // "10%" or a fraction; default 10 %
    std::optional<std::string> limitText;
    // Subset simulation instead of drawing --samples: the samples of each
    // level and the share passed on (a number as typed).
    MarginsMethod method = MarginsMethod::MonteCarlo;
    std::optional<std::size_t> levelSamples;
    std::optional<std::string> levelProbabilityText;
    // --shard K/N: shard K (from 0) of N.
    std::optional<std::pair<std::size_t, std::size_t>> shard;
    // --merge: the parts of a study run in shards, as given.
    QStringList mergeParts;
};

}  // namespace welkor::cli
