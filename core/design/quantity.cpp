/*
 * Gives the sheet's fields and the law's constants one index space and reads, sets and types each
 * of them through the sheet. A Quantity holds one int: indices below kSheetFieldCount are
 * SheetFields, the ones above are LawQuantities shifted by kSheetFieldCount. quantities() builds
 * its table once, in that same index order, from sheetFields() and kLawQuantities. Law constants
 * go to sheet.law only when the law converted; gFillTimeS is set directly.
 */
#include "quantity.h"

#include <utility>

#include "frictionlaw.h"

namespace welkor {

namespace {

// The law's constants as the window and the study name them.
constexpr std::array<QuantityInfo, kLawQuantityCount> kLawQuantities = {{
    {LawQuantity::K1, "k1", "k1", ""},
    {LawQuantity::K2, "k2", "k2", ""},
    {LawQuantity::K3, "k3", "k3", ""},
    {LawQuantity::K4, "k4", "k4", ""},
    {LawQuantity::K5, "k5", "k5", ""},
    {LawQuantity::ConstantMu, kConstantMuCaption, "constant-mu", ""},
    {LawQuantity::GFillTime, "Czas napełniania G", "g-fill-time", "s"},
}};

// K1 … K5 are the enumeration's first five values, so one comparison picks out the coefficients;
// this depends on that order.
bool isCoefficient(LawQuantity law) {
    return law <= LawQuantity::K5;
}

}  // namespace

std::optional<Quantity> Quantity::fromIndex(int index) {
    if (index < 0 || index >= kQuantityCount) {
        return std::nullopt;
    }
    if (index < kSheetFieldCount) {
        return Quantity(static_cast<SheetField>(index));
    }
    // For example, index kSheetFieldCount + 5 gives LawQuantity::ConstantMu.
    return Quantity(static_cast<LawQuantity>(index - kSheetFieldCount));
}

std::optional<SheetField> Quantity::sheetField() const {
    if (index_ < kSheetFieldCount) {
        return static_cast<SheetField>(index_);
    }
    return std::nullopt;
}

std::optional<LawQuantity> Quantity::lawQuantity() const {
    if (index_ >= kSheetFieldCount) {
        return static_cast<LawQuantity>(index_ - kSheetFieldCount);
    }
    return std::nullopt;
}

namespace {

QuantityInfo infoAt(std::size_t index) {
    if (index < kSheetFieldCount) {
        const SheetFieldInfo& field = sheetFields()[index];
        return {field.field, field.label, field.key, field.unit};
    }
    return kLawQuantities[index - kSheetFieldCount];
}

template <std::size_t... Index>
std::array<QuantityInfo, kQuantityCount> listOf(std::index_sequence<Index...> /*indices*/) {
    return {{infoAt(Index)...}};
}

}  // namespace

const std::array<QuantityInfo, kQuantityCount>& quantities() {
    // Built on the first call: infoAt is expanded once for each index 0 … kQuantityCount − 1, so
    // entry i describes the quantity of index i.
    static const std::array<QuantityInfo, kQuantityCount> list =
        listOf(std::make_index_sequence<kQuantityCount>());
    return list;
}

const QuantityInfo& quantityInfo(Quantity quantity) {
    return quantities()[static_cast<std::size_t>(quantity.index())];
}

bool sheetReads(const SheetNumbers& sheet, Quantity quantity) {
    const std::optional<LawQuantity> law = quantity.lawQuantity();
    if (!law) {
        return true;
    }
    if (*law == LawQuantity::GFillTime) {
        return sheet.position == BrakePosition::G;
    }
    // The coefficients count only with the Parametric material and the constant μ only with the
    // Constant one; any other material reads neither.
    const auto material = static_cast<BlockMaterial>(sheet.materialIndex);
    return isCoefficient(*law) ? material == BlockMaterial::Parametric
                               : material == BlockMaterial::Constant;
}

Result<Extended> quantityReading(const SheetNumbers& sheet, Quantity quantity) {
    const std::optional<LawQuantity> law = quantity.lawQuantity();
    if (!law) {
        return sheet.reading(*quantity.sheetField());
    }
    if (*law == LawQuantity::GFillTime) {
        return sheet.gFillTimeS;
    }
    // A law whose texts did not convert yields its kept error for any of its constants.
    if (const WelkorError* error = sheet.law.error()) {
        return *error;
    }
    const FrictionLaw& read = sheet.law.value();
    // The enumeration values 0 … 4 of K1 … K5 index the coefficients directly.
    return isCoefficient(*law) ? read.coefficients[static_cast<std::size_t>(*law)]
                               : read.constantMu;
}

Extended quantityNumber(const SheetNumbers& sheet, Quantity quantity) {
    if (const std::optional<SheetField> field = quantity.sheetField()) {
        return sheet.number(*field);
    }
    // A law constant goes through quantityReading, so its conversion error is raised by value().
    return quantityReading(sheet, quantity).value();
}

void setQuantityNumber(SheetNumbers& sheet, Quantity quantity, Extended value) {
    const std::optional<LawQuantity> law = quantity.lawQuantity();
    if (!law) {
        sheet.setNumber(*quantity.sheetField(), value);
        return;
    }
    if (*law == LawQuantity::GFillTime) {
        sheet.gFillTimeS = value;
        return;
    }
    // A law holding an error is left as it is, so that error is kept.
    if (!sheet.law.ok()) {
        return;
    }
    // The law is copied, changed and assigned back as a whole.
    FrictionLaw changed = sheet.law.value();
    if (isCoefficient(*law)) {
        changed.coefficients[static_cast<std::size_t>(*law)] = value;
    } else {
        changed.constantMu = value;
    }
    sheet.law = std::move(changed);
}

void setQuantityText(EditableSheet& sheet, Quantity quantity, const std::string& text) {
    const std::optional<LawQuantity> law = quantity.lawQuantity();
    if (!law) {
        sheet.setText(*quantity.sheetField(), text);
        return;
    }
    // The other texts are read first and written back with this one, so they stay unchanged.
    LawTexts texts = sheet.lawTexts();
    if (*law == LawQuantity::GFillTime) {
        texts.gFillTime = text;
    } else if (*law == LawQuantity::ConstantMu) {
        texts.constantMu = text;
    } else {
        texts.coefficients[static_cast<std::size_t>(*law)] = text;
    }
    sheet.setLawTexts(texts);
}

}  // namespace welkor
