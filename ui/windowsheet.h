#pragma once
// The vehicle parameter sheet as the window holds it: the texts of the
// sheet's line edits, the two lists and the R check box. Writing a text goes
// through QLineEdit::setText, exactly as a user's edit changes the field, so
// a changed text of a recalculating field runs the static calculation at
// once, inside the write; the same text changes nothing.

#include "sheet.h"

namespace welkor {

class TForm1;

class WindowSheet : public EditableSheet {
  public:
    explicit WindowSheet(const TForm1& form) : form_(form) {}

    std::string text(SheetField field) const override;
    int bearingIndex() const override;
    int materialIndex() const override;
    bool rMode() const override;

    void setText(SheetField field, const std::string& text) override;
    // The lists and the check box run no handler of the window.
    void setBearingIndex(int index) override;
    void setMaterialIndex(int index) override;
    void setRMode(bool on) override;

  private:
    const TForm1& form_;
};

}  // namespace welkor
