#include "designfield.h"

#include <algorithm>
#include <limits>

#include "brakingmodel.h"
#include "cylindertable.h"
#include "frictionlaw.h"
#include "numberformat.h"
#include "numberreader.h"

namespace welkor {

namespace {

// Every cylinder key is whole inches followed by the inch mark.
int inchesOf(std::string_view key) {
    int inches = 0;
    for (const char c : key.substr(0, key.size() - 1)) {
        inches = inches * 10 + (c - '0');
    }
    return inches;
}

}  // namespace

FieldValues fieldValues(Quantity quantity) {
    const std::optional<SheetField> field = quantity.sheetField();
    if (!field) {
        return FieldValues::Continuous;
    }
    switch (*field) {
        case SheetField::Cylinders:
        case SheetField::Axles:
        case SheetField::BlocksPerAxle:
            return FieldValues::WholeNumbers;
        case SheetField::Diameter:
            return FieldValues::TableSizes;
        default:
            return FieldValues::Continuous;
    }
}

PhysicalRange physicalRange(Quantity quantity) {
    if (const std::optional<LawQuantity> law = quantity.lawQuantity()) {
        switch (*law) {
            case LawQuantity::K2:
            case LawQuantity::K4:
                return {0, true, HUGE_VALL, false};
            case LawQuantity::GFillTime:
                return kGFillTimeRangeS;
            case LawQuantity::ConstantMu:
                // A stop under a constant above kMostBlockFriction ends at its
                // first braked step: no block, so no sample and no band end.
                return {0, false, kMostBlockFriction, true};
            default:
                return {0, false, HUGE_VALL, false};
        }
    }
    using F = SheetField;
    switch (*quantity.sheetField()) {
        case F::Mass:
        case F::OwnMass:
        case F::Pressure:
        case F::RiggingRatio:
            return {0, false, HUGE_VALL, false};
        case F::Diameter:
            return {8, true, 16, true};  // inches: the cylinder table
        case F::Efficiency:
            return {0, false, 1, true};
        case F::Spring:
        case F::Adjuster:
            return {0, true, HUGE_VALL, false};
        case F::RotatingMass:
            return {100, true, HUGE_VALL, false};
        case F::Cylinders:
        case F::Axles:
        case F::BlocksPerAxle:
            return {1, true, HUGE_VALL, false};
        case F::Lever:
        case F::Pawl:
            break;
    }
    return {};
}

const std::array<DesignField, 18>& designFields() {
    // The ranges span the vehicles the tool knows (the default wagon, the
    // 412Za empty and loaded, the 111A coach) and beyond. Their upper ends
    // keep the force on one block of those vehicles below the 157.59 kN at
    // which the friction of "P10 Bg" blocks turns negative and a stop no
    // longer ends: four cylinders at most (the default wagon's block force
    // at full pressure is 30.5 kN with one), a rigging ratio of 20, 6 bar.
    // Masses from a light two-axle wagon to a heavy six-axle vehicle.
    // The law's constants around the three named sets of the parametric
    // law (k1 0,024 to 0,055, k2 62,5 to 200, k3 12,5 to 50, k4 100 to 150,
    // k5 20 to 75), μ from a worn cast-iron block to a high-friction
    // composite one, the filling time in G across the 18 to 30 s that
    // distributor valves give and beyond. k3 from 20 kN and k5 from 25 km/h:
    // below them the composite set's μ passes 1 on a stop from 100 km/h (k3
    // at the light block force of the brake's first steps, k5 near the
    // standstill), a law of no block that ends the stop.
    using F = SheetField;
    using L = LawQuantity;
    using V = FieldValues;
    static const std::array<DesignField, 18> fields = {{
        {F::RiggingRatio, V::Continuous, 1, 20},
        {F::Pressure, V::Continuous, 0.5L, 6},  // bar; the brake pipe runs at 5 bar
        {F::Lever, V::Continuous, 0.1L, 10},    // read by no calculation
        {F::Efficiency, V::Continuous, 0.5L, 1},
        {F::BlocksPerAxle, V::WholeNumbers, 1, 8},
        {F::Cylinders, V::WholeNumbers, 1, 4},
        {F::Mass, V::Continuous, 5, 200},     // t
        {F::OwnMass, V::Continuous, 5, 100},  // t
        {F::Spring, V::Continuous, 0, 10},    // kN
        {F::Adjuster, V::Continuous, 0, 10},  // kN
        {F::Diameter, V::TableSizes, 8, 16},  // inches: the whole table
        {L::K1, V::Continuous, 0.01L, 0.1L},
        {L::K2, V::Continuous, 0, 500},   // kN
        {L::K3, V::Continuous, 20, 500},  // kN
        {L::K4, V::Continuous, 0, 300},   // km/h
        {L::K5, V::Continuous, 25, 300},  // km/h
        {L::ConstantMu, V::Continuous, 0.05L, 0.6L},
        {L::GFillTime, V::Continuous, 10, 40},  // s
    }};
    return fields;
}

const DesignField* findDesignField(Quantity field) {
    for (const DesignField& f : designFields()) {
        if (f.field == field) {
            return &f;
        }
    }
    return nullptr;
}

const std::vector<TableSize>& tableSizesByArea() {
    static const std::vector<TableSize> sizes = [] {
        std::vector<TableSize> list;
        for (const CylinderSize& size : kCylinderSizes) {
            list.push_back({inchesOf(size.key), size.key, size.areaDm2});
        }
        std::sort(list.begin(), list.end(),
                  [](const TableSize& a, const TableSize& b) { return a.areaDm2 < b.areaDm2; });
        return list;
    }();
    return sizes;
}

FieldValue fieldValueOf(Quantity field, Extended value) {
    FieldValue v;
    v.text = formatGeneral(value, ',');
    v.value = readNumber(v.text, ',');
    if (field == SheetField::Diameter) {
        v.text += '"';
    }
    return v;
}

void setFieldValue(SheetNumbers& sheet, Quantity field, const FieldValue& value) {
    if (field == SheetField::Diameter) {
        sheet.diameterText = value.text;
        sheet.cylinderAreaDm2 = CylinderArea(value.text);
    } else {
        setQuantityNumber(sheet, field, value.value);
    }
}

}  // namespace welkor
