#pragma once
// The tolerance band of a figure (a tornado): for each field with a
// tolerance, the figure with that field at the low and at the high end of
// its tolerance, every other field at the sheet's value; the fields sorted
// by how far apart their two figures lie.
//
// Each end is a field text (the value's general form, designfield.h), read
// back; its figure is the figure of the sheet with that text typed in,
// bit for bit.

#include <optional>
#include <vector>

#include "designfield.h"
#include "errors.h"
#include "extended.h"
#include "figure.h"
#include "sheetnumbers.h"
#include "tolerance.h"

namespace welkor {

struct TornadoEnd {
    FieldValue value;
    Extended figure = 0;
};

struct TornadoRow {
    FieldTolerance tolerance;
    Extended nominal = 0;    // the sheet's value of the field
    Extended halfWidth = 0;  // ± in the field's unit
    TornadoEnd low;          // at the value less the half-width
    TornadoEnd high;         // at the value plus the half-width

    // How far apart the figures of the two ends lie.
    Extended swing() const;
};

// A figure that could not be computed: of the sheet as it is (no field), or
// at one end of a field's band.
struct TornadoFailure {
    std::optional<Quantity> field;
    std::optional<FieldValue> value;
    WelkorError error;
    // The end lies outside the field's physical range (physicalRange): a
    // vehicle that cannot exist, so no figure is computed for it (a mass
    // below 0 would give a negative N/Q without any fault, a mass of 0 a
    // fault of its own).
    bool outsidePhysicalRange = false;
};

struct TornadoResult {
    std::optional<MarginsInputProblem> problem;  // nothing computed
    Extended nominalFigure = 0;                  // of the sheet as it is
    // By swing, the largest first; equal swings in the order given.
    std::vector<TornadoRow> rows;
    // The first end outside its field's physical range, else the first
    // figure that failed, in the order: the sheet, then each field's low and
    // high end as given; the rows are then empty.
    std::optional<TornadoFailure> failure;
    int evaluations = 0;
};

// The figures are computed on up to `jobs` threads; the result is the same
// for any number.
TornadoResult tornado(const SheetNumbers& sheet, const Figure& figure,
                      const std::vector<FieldTolerance>& tolerances, int jobs = 1);

}  // namespace welkor
