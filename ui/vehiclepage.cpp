// The vehicle page ("Pojazd"): the sheet's fields in four rows, each under a
// caption as wide as the field, the two result fields, the lists, the R
// check box and the preset buttons.

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "caption.h"
#include "mainwindow.h"
#include "presets.h"
#include "staticbrakeforce.h"

namespace welkor {

namespace {

constexpr int kFieldWidth = 57;
constexpr int kFieldHeight = 21;
constexpr int kListWidth = 73;
constexpr int kCaptionAbove = 16;  // from a caption's top to its field's top

// Where each sheet field stands (top-left of the field, in the page) and
// which caption is its own; by SheetField.
struct FieldPlace {
    const char* editName;  // the design's name of the field
    QLineEdit* TForm1::*edit;
    QLabel* TForm1::*caption;
    const char* captionName;
    int x;
    int y;
};

constexpr std::array<FieldPlace, kSheetFieldCount> kFieldPlaces = {{
    {"Edit1", &TForm1::Edit1, &TForm1::Label1, "Label1", 8, 32},         // Masa
    {"Edit13", &TForm1::Edit13, &TForm1::Label13, "Label13", 72, 32},    // Własna
    {"Edit14", &TForm1::Edit14, &TForm1::Label14, "Label14", 136, 32},   // Wirująca
    {"Edit3", &TForm1::Edit3, &TForm1::Label21, "Label21", 8, 80},       // Siłowniki
    {"Edit4", &TForm1::Edit4, &TForm1::Label22, "Label22", 72, 80},      // Średnica
    {"Edit12", &TForm1::Edit12, &TForm1::Label12, "Label12", 136, 80},   // Ciśnienie
    {"Edit6", &TForm1::Edit6, &TForm1::Label6, "Label6", 336, 80},       // Ilość osi
    {"Edit17", &TForm1::Edit17, &TForm1::Label23, "Label23", 8, 120},    // Dźwignia
    {"Edit5", &TForm1::Edit5, &TForm1::Label5, "Label5", 72, 120},       // Przekładnia
    {"Edit9", &TForm1::Edit9, &TForm1::Label9, "Label9", 136, 120},      // Sprawność
    {"Edit7", &TForm1::Edit7, &TForm1::Label7, "Label7", 336, 120},      // Klocki/oś
    {"Edit11", &TForm1::Edit11, &TForm1::Label11, "Label11", 8, 160},    // Sprężyna
    {"Edit15", &TForm1::Edit15, &TForm1::Label15, "Label15", 72, 160},   // Nastawiacz
    {"Edit10", &TForm1::Edit10, &TForm1::Label10, "Label10", 136, 160},  // Zapadka
}};

constexpr const char* kForceTip =
    "Nacisk: całkowita siła docisku wszystkich klocków do kół przy ustawionym ciśnieniu "
    "w cylindrze [kN]; wynik, liczony przy każdej zmianie arkusza";
constexpr const char* kRatioTip =
    "N/Q: stosunek nacisku klocków do ciężaru pojazdu [%]; wynik, liczony przy każdej "
    "zmianie arkusza; powyżej 85 % wyróżniony kolorem";
constexpr const char* kRModeTip =
    "Tryb R: poniżej 50 km/h cylinder hamulcowy napełnia się tylko do połowy ciśnienia, a "
    "powyżej 2,1 bar upuszcza 0,5 bar/s";

// A caption centred over its field, as wide as the field.
QLabel* captionOver(const QWidget* field, const char* name, const char* text) {
    return fixedCaption(
        field->parentWidget(), name, text, Qt::AlignHCenter,
        QRect(field->x(), field->y() - kCaptionAbove, field->width(), kCaptionHeight));
}

QLineEdit* lineEdit(QWidget* page, const QString& name, const std::string& text, int x, int y) {
    auto* edit = new QLineEdit(QString::fromStdString(text), page);
    edit->setObjectName(name);
    edit->setGeometry(x, y, kFieldWidth, kFieldHeight);
    return edit;
}

QComboBox* list(QWidget* page, const char* name, const std::array<const char*, 2>& items, int x,
                int y) {
    auto* box = new QComboBox(page);
    box->setObjectName(QString::fromLatin1(name));
    for (const char* item : items) {
        box->addItem(QString::fromUtf8(item));
    }
    // The design's lists hold no selection; construction selects item 0.
    box->setCurrentIndex(-1);
    box->setGeometry(x, y, kListWidth, kFieldHeight);
    return box;
}

QPushButton* presetButton(QWidget* page, const char* name, const char* presetKey,
                          const QRect& geometry) {
    auto* button = new QPushButton(QString::fromUtf8(findPreset(presetKey)->caption), page);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    return button;
}

}  // namespace

QString fieldTip(SheetField field) {
    const SheetFieldInfo& info = sheetFieldInfo(field);
    QString tip = QString::fromUtf8(info.meaning);
    if (*info.unit != '\0') {
        tip += QStringLiteral(" [") + QString::fromUtf8(info.unit) + u']';
    }
    return tip;
}

QLineEdit* TForm1::sheetEdit(SheetField field) const {
    return this->*kFieldPlaces[static_cast<std::size_t>(field)].edit;
}

void TForm1::buildVehiclePage() {
    QWidget* page = Panel1;
    for (const SheetFieldInfo& info : sheetFields()) {
        const FieldPlace& place = kFieldPlaces[static_cast<std::size_t>(info.field)];
        // The defaults are written with the separator in force, so that the
        // default sheet converts in any regional settings.
        QLineEdit* edit =
            lineEdit(page, QString::fromLatin1(place.editName),
                     defaultFieldText(info.field, decimalSeparator_), place.x, place.y);
        edit->setToolTip(fieldTip(info.field));
        this->*place.edit = edit;
        this->*place.caption = captionOver(edit, place.captionName, info.label);
    }

    // The result fields start with the stored results of the default sheet;
    // nothing is calculated before the first edit.
    // nothing is calculated before the first edit. They are results:
    // read-only, though a click into either still recalculates.
    Edit8 = lineEdit(page, QStringLiteral("Edit8"), initialForceText(decimalSeparator_), 272, 32);
    Edit8->setReadOnly(true);
    Edit8->setToolTip(QString::fromUtf8(kForceTip));
    Label8 = captionOver(Edit8, "Label8", "Nacisk");
    Edit16 = lineEdit(page, QStringLiteral("Edit16"), initialRatioText(decimalSeparator_), 336, 32);
    Edit16->setReadOnly(true);
    Edit16->setToolTip(QString::fromUtf8(kRatioTip));
    Label16 = captionOver(Edit16, "Label16", "N/Q");

    ComboBox1 = list(page, "ComboBox1", kBearingItems, 256, 80);
    Label24 = captionOver(ComboBox1, "Label24", "Łożyska");
    ComboBox2 = list(page, "ComboBox2", kMaterialItems, 256, 120);
    Label25 = captionOver(ComboBox2, "Label25", "Materiał");

    CheckBox3 = new QCheckBox(QStringLiteral("R"), page);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    CheckBox3->setGeometry(256, 160, 33, 17);
    CheckBox3->setToolTip(QString::fromUtf8(kRModeTip));

    Button2 = presetButton(page, "Button2", "412Za-P", QRect(200, 8, 65, 25));
    Button3 = presetButton(page, "Button3", "412Za-L", QRect(200, 40, 65, 25));
    Button33 = presetButton(page, "Button33", "111A", QRect(200, 80, 49, 25));
}

}  // namespace welkor
