#include "tornado.h"

#include <algorithm>
#include <cmath>

#include "orderedresults.h"
#include "result.h"

namespace welkor {

Extended TornadoRow::swing() const {
    return std::fabs(high.figure - low.figure);
}

TornadoResult tornado(const SheetNumbers& sheet, const Figure& figure,
                      const std::vector<FieldTolerance>& tolerances, int jobs) {
    TornadoResult result;
    result.problem = checkTolerances(sheet, tolerances);
    if (result.problem) {
        return result;
    }
    std::vector<TornadoRow> rows;
    for (const FieldTolerance& t : tolerances) {
        TornadoRow row;
        row.tolerance = t;
        row.nominal = quantityNumber(sheet, t.field);
        row.halfWidth = halfWidth(t, row.nominal);
        row.low.value = fieldValueOf(t.field, row.nominal - row.halfWidth);
        row.high.value = fieldValueOf(t.field, row.nominal + row.halfWidth);
        // An end the field cannot take, beyond its range or on an end the
        // range leaves out (a mass of 0 t, a filling time in G the sheet
        // refuses), is refused as the sheet refuses the field's text.
        const PhysicalRange range = physicalRange(t.field);
        for (const TornadoEnd* end : {&row.low, &row.high}) {
            if (!result.failure && !range.contains(end->value.value)) {
                result.failure = TornadoFailure{
                    t.field, end->value, WelkorError("band end outside the field's physical range"),
                    true};
            }
        }
        rows.push_back(row);
    }
    if (result.failure) {
        return result;
    }
    // Piece 0 is the sheet as it is; pieces 2i + 1 and 2i + 2 the low and
    // the high end of row i. The threads read only these.
    const auto endOf = [&rows](std::size_t piece) -> TornadoEnd& {
        TornadoRow& row = rows[(piece - 1) / 2];
        return piece % 2 == 1 ? row.low : row.high;
    };
    struct Piece {
        Quantity field;
        FieldValue value;
    };
    std::vector<Piece> ends;
    for (std::size_t piece = 1; piece < 1 + 2 * rows.size(); ++piece) {
        ends.push_back({rows[(piece - 1) / 2].tolerance.field, endOf(piece).value});
    }
    forEachInOrder<Result<Extended>>(
        1 + ends.size(), jobs,
        [&sheet, &figure, &ends](std::size_t piece, const std::atomic<bool>&) -> Result<Extended> {
            try {
                if (piece == 0) {
                    return figure(sheet);
                }
                SheetNumbers trial = sheet;
                setFieldValue(trial, ends[piece - 1].field, ends[piece - 1].value);
                return figure(trial);
            } catch (const WelkorError& e) {
                return e;
            }
        },
        [&](std::size_t piece, Result<Extended>&& figureOrError) {
            ++result.evaluations;
            if (const WelkorError* error = figureOrError.error()) {
                result.failure = piece == 0 ? TornadoFailure{std::nullopt, std::nullopt, *error}
                                            : TornadoFailure{ends[piece - 1].field,
                                                             ends[piece - 1].value, *error};
                return false;
            }
            (piece == 0 ? result.nominalFigure : endOf(piece).figure) = figureOrError.value();
            return true;
        });
    if (!result.failure) {
        std::stable_sort(rows.begin(), rows.end(), [](const TornadoRow& a, const TornadoRow& b) {
            return a.swing() > b.swing();
        });
        result.rows = std::move(rows);
    }
    return result;
}

}  // namespace welkor
