#pragma once
// What a design search or a margin study varies: a field of the sheet, or a
// constant that the sheet keeps beside its fields for the friction law and
// the brake position (the parametric law's k1 … k5, the constant μ, the
// filling time in G). Each is read from its text once, by the sheet's
// conversion, and set here as a number, as the search tries values.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "extended.h"
#include "result.h"
#include "sheet.h"
#include "sheetnumbers.h"

namespace welkor {

enum class LawQuantity : std::uint8_t { K1, K2, K3, K4, K5, ConstantMu, GFillTime };
inline constexpr int kLawQuantityCount = 7;
inline constexpr int kQuantityCount = kSheetFieldCount + kLawQuantityCount;

class Quantity {
  public:
    // A field of the sheet or a constant of the law is a quantity.
    constexpr Quantity(SheetField field)  // NOLINT: every field is a quantity
        : index_(static_cast<int>(field)) {}
    constexpr Quantity(LawQuantity law)  // NOLINT: so is every constant of a law
        : index_(kSheetFieldCount + static_cast<int>(law)) {}

    // The quantity of a stored index (fields first, in their order, then
    // the law's constants), or nothing for an index beyond them.
    static std::optional<Quantity> fromIndex(int index);
    int index() const { return index_; }

    std::optional<SheetField> sheetField() const;
    std::optional<LawQuantity> lawQuantity() const;

    bool operator==(const Quantity&) const = default;

  private:
    int index_;
};

struct QuantityInfo {
    Quantity quantity;
    const char* label;  // the window's caption without its unit, e.g. "Masa", "k1"
    const char* key;    // in options and study files, e.g. "own-mass", "k1", "g-fill-time"
    const char* unit;   // e.g. "t", "s"; "" for a count, a ratio or a coefficient
};

// The fields in the order of their enumeration, then k1 … k5, "Stałe μ"
// and "Czas napełniania G".
const std::array<QuantityInfo, kQuantityCount>& quantities();
const QuantityInfo& quantityInfo(Quantity quantity);

// Whether a calculation of this sheet reads the quantity: every field does
// (or has no calculation to read it at all), k1 … k5 with the parametric
// law, μ with the constant one, the filling time in position G.
bool sheetReads(const SheetNumbers& sheet, Quantity quantity);

// The sheet's number of the quantity, or the conversion error of its text
// (for a law's constant, the error of the first of the law's texts that did
// not convert). A constant the sheet does not read holds its last number.
Result<Extended> quantityReading(const SheetNumbers& sheet, Quantity quantity);
// The number; throws the conversion error.
Extended quantityNumber(const SheetNumbers& sheet, Quantity quantity);
// Sets the quantity to a number, as a search tries values. A law's constant
// is set only in a law that read; one whose texts did not convert keeps its
// error.
void setQuantityNumber(SheetNumbers& sheet, Quantity quantity, Extended value);

// Types a quantity's text into the sheet, as a user would: a field's text,
// or the text of a law's constant among the law's texts.
void setQuantityText(EditableSheet& sheet, Quantity quantity, const std::string& text);

}  // namespace welkor
