/*
 * Maps the abstract sheet onto the window's controls: each field text is the line edit the form
 * gives for that field, the bearing and material choices are the indices of two combo boxes, and R
 * mode is a check box. Nothing is cached, so every read sees the control's current state.
 */
#include "windowsheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "mainwindow.h"

namespace welkor {

std::string WindowSheet::text(SheetField field) const {
    return form_.sheetEdit(field)->text().toStdString();
}

int WindowSheet::bearingIndex() const {
    return form_.ComboBox1->currentIndex();
}

int WindowSheet::materialIndex() const {
    return form_.ComboBox2->currentIndex();
}

bool WindowSheet::rMode() const {
    return form_.CheckBox3->isChecked();
}

void WindowSheet::setText(SheetField field, const std::string& text) {
    form_.sheetEdit(field)->setText(QString::fromStdString(text));
}

void WindowSheet::setBearingIndex(int index) {
    form_.ComboBox1->setCurrentIndex(index);
}

void WindowSheet::setMaterialIndex(int index) {
    form_.ComboBox2->setCurrentIndex(index);
}

void WindowSheet::setRMode(bool on) {
    form_.CheckBox3->setChecked(on);
}

}  // namespace welkor
