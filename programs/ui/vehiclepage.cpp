/*
 * Lays out the vehicle sheet page at its design positions and ties each control to the session.
 * Each field edit, list and the R box writes its change straight into the session. A field marked
 * as recalculating redraws the force and N/Q results, and a click on either result asks the
 * session to recalculate. showResult shows the result texts, colours the ratio when it is
 * highlighted, and marks the failed field in light red with the error as its tip. It also restores
 * the field marked before. The law editor opens from the μ button, and preset buttons reach out
 * through the presetChosen signal.
 */
#include "vehiclepage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <limits>

#include "caption.h"
#include "errorbox.h"
#include "errors.h"
#include "laweditor.h"
#include "staticbrakeforce.h"
#include "statictexts.h"
#include "windowsession.h"

namespace welkor {

namespace {

// Every sheet field and result edit has this size; the lists share the height.
constexpr int kFieldWidth = 57;
constexpr int kFieldHeight = 21;
constexpr int kListWidth = 73;
// Example: a field at y 32 gets its caption at y 16.
constexpr int kCaptionAbove = 16;  // from a caption's top to its field's top

// Where each sheet field stands (top-left of the field, in the page) and
// the design's names of the field and of its caption; by SheetField.
struct FieldPlace {
    const char* editName;
    const char* captionName;
    int x;
    int y;
};

// The table is looked up as kFieldPlaces[field], so entry i must belong to the SheetField whose
// value is i.
constexpr std::array<FieldPlace, kSheetFieldCount> kFieldPlaces = {{
    {"Edit1", "Label1", 8, 32},       // Masa
    {"Edit13", "Label13", 72, 32},    // Własna
    {"Edit14", "Label14", 136, 32},   // Wirująca
    {"Edit3", "Label21", 8, 80},      // Siłowniki
    {"Edit4", "Label22", 72, 80},     // Średnica
    {"Edit12", "Label12", 136, 80},   // Ciśnienie
    {"Edit6", "Label6", 336, 80},     // Ilość osi
    {"Edit17", "Label23", 8, 120},    // Dźwignia
    {"Edit5", "Label5", 72, 120},     // Przekładnia
    {"Edit9", "Label9", 136, 120},    // Sprawność
    {"Edit7", "Label7", 336, 120},    // Klocki/oś
    {"Edit11", "Label11", 8, 160},    // Sprężyna
    {"Edit15", "Label15", 72, 160},   // Nastawiacz
    {"Edit10", "Label10", 136, 160},  // Zapadka
}};

// The preset buttons: the design's name, the preset, where.
struct PresetPlace {
    const char* buttonName;
    const char* presetKey;
    QRect geometry;
};

// Each key is passed to findPreset and the result dereferenced, so each must name an existing
// preset.
const std::array<PresetPlace, 3> kPresetPlaces = {{
    {"Button2", "412Za-P", QRect(200, 8, 65, 25)},
    {"Button3", "412Za-L", QRect(200, 40, 65, 25)},
    {"Button33", "111A", QRect(200, 80, 49, 25)},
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
void captionOver(const QWidget* field, const char* name, const char* text) {
    // The caption takes the field's x and width, kCaptionAbove pixels higher and kCaptionHeight
    // tall.
    fixedCaption(field->parentWidget(), name, text, Qt::AlignHCenter,
                 QRect(field->x(), field->y() - kCaptionAbove, field->width(), kCaptionHeight));
}

QLineEdit* lineEdit(QWidget* page, const char* name, const std::string& text, int x, int y) {
    auto* edit = new QLineEdit(QString::fromStdString(text), page);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(x, y, kFieldWidth, kFieldHeight);
    return edit;
}

// A result: read-only, though a click into it still recalculates.
QLineEdit* resultEdit(QWidget* page, const char* name, const std::string& text, int x,
                      const char* tip) {
    // The results stand in the top row at y 32, to the right of the mass fields.
    QLineEdit* edit = lineEdit(page, name, text, x, 32);
    edit->setReadOnly(true);
    edit->setToolTip(QString::fromUtf8(tip));
    return edit;
}

template <std::size_t N>
QComboBox* list(QWidget* page, const char* name, const std::array<const char*, N>& items, int x,
                int y) {
    auto* box = new QComboBox(page);
    box->setObjectName(QString::fromLatin1(name));
    for (const char* item : items) {
        box->addItem(QString::fromUtf8(item));
    }
    // The design's lists hold no selection; the window's construction
    // selects the first item.
    box->setCurrentIndex(-1);
    box->setGeometry(x, y, kListWidth, kFieldHeight);
    // Going from -1 to 0 emits currentIndexChanged, but no handler is connected yet while the page
    // is built.
    box->setCurrentIndex(0);
    return box;
}

}  // namespace

QString fieldTip(SheetField field) {
    const SheetFieldInfo& info = sheetFieldInfo(field);
    QString tip = QString::fromUtf8(info.meaning);
    // A unit is added only when it is not empty. Example: meaning M with unit kN gives "M [kN]".
    if (*info.unit != '\0') {
        tip += QStringLiteral(" [") + QString::fromUtf8(info.unit) + u']';
    }
    return tip;
}

const char* sheetFieldObjectName(SheetField field) {
    return kFieldPlaces[static_cast<std::size_t>(field)].editName;
}

VehiclePage::VehiclePage(WindowSession& session, QWidget* window)
    : WindowPage(window, "Panel1"), session_(session) {
    addSheetFields();
    // The results start with the stored results of the default sheet.
    const StaticTexts result = staticTexts(session.staticResult(), session.decimalSeparator());
    // The force and ratio edits are made after the sheet fields, so their captions and tips come
    // from this file's own texts.
    forceEdit_ = resultEdit(this, "Edit8", result.force, 272, kForceTip);
    captionOver(forceEdit_, "Label8", "Nacisk");
    ratioEdit_ = resultEdit(this, "Edit16", result.ratio, 336, kRatioTip);
    captionOver(ratioEdit_, "Label16", "N/Q");

    bearingList_ = list(this, "ComboBox1", kBearingItems, 256, 80);
    captionOver(bearingList_, "Label24", "Łożyska");
    materialList_ = list(this, "ComboBox2", kMaterialItems, 256, 120);
    captionOver(materialList_, "Label25", "Materiał");

    rModeBox_ = new QCheckBox(QStringLiteral("R"), this);
    rModeBox_->setObjectName(QStringLiteral("CheckBox3"));
    rModeBox_->setGeometry(256, 160, 33, 17);
    rModeBox_->setToolTip(QString::fromUtf8(kRModeTip));

    auto* lawButton = new QPushButton(QStringLiteral("μ…"), this);
    lawButton->setObjectName(QStringLiteral("LawButton"));
    lawButton->setGeometry(292, 158, 40, 23);
    lawButton->setToolTip(QStringLiteral(
        "Prawo tarcia klocka: współczynniki, tabela μ(V), stałe μ, czas napełniania G; z "
        "wykresem μ(V)"));
    lawButton_ = lawButton;
    // The button opens the law editor as a dialog over the page's window.
    connect(lawButton, &QPushButton::clicked, this, &VehiclePage::editLaw);
    positionList_ = list(this, "PositionList", kPositionItems, 336, 160);
    // resize narrows this list to a field's width of 57, where the other lists are 73 wide.
    positionList_->resize(kFieldWidth, kFieldHeight);
    positionList_->setToolTip(QStringLiteral(
        "Nastawienie hamulca: P (osobowe, napełnianie 1,2 bar/s) albo G (towarowe, napełnianie "
        "w czasie napełniania G)"));
    captionOver(positionList_, "PositionLabel", kPositionCaption);

    addPresetButtons();
    // The connections are made last, so that building the controls and choosing the first list
    // items writes nothing into the session.
    followChanges();
}

void VehiclePage::addSheetFields() {
    for (const SheetFieldInfo& info : sheetFields()) {
        const FieldPlace& place = kFieldPlaces[static_cast<std::size_t>(info.field)];
        // The session's defaults are written with the separator in force, so
        // that the default sheet converts in any regional settings.
        QLineEdit* edit =
            lineEdit(this, place.editName, session_.sheet().text(info.field), place.x, place.y);
        // The tip is the field's meaning and unit, which markFailedField puts back when the field
        // is no longer marked.
        edit->setToolTip(fieldTip(info.field));
        // A line edit cuts a longer text than its maximum (32767 by default)
        // without a word: a vehicle opened would not be the one saved.
        edit->setMaxLength(std::numeric_limits<int>::max());
        // fieldEdits_ is indexed like kFieldPlaces, by the field's value.
        fieldEdits_[static_cast<std::size_t>(info.field)] = edit;
        captionOver(edit, place.captionName, info.label);
    }
}

void VehiclePage::addPresetButtons() {
    for (std::size_t i = 0; i < kPresetPlaces.size(); ++i) {
        const PresetPlace& place = kPresetPlaces[i];
        const Preset& preset = *findPreset(place.presetKey);
        auto* button = new QPushButton(QString::fromUtf8(preset.caption), this);
        button->setObjectName(QString::fromLatin1(place.buttonName));
        button->setGeometry(place.geometry);
        // The page applies nothing itself; the signal leaves the choice to whoever is connected.
        connect(button, &QPushButton::clicked, this,
                [this, &preset] { emit presetChosen(preset); });
        presetButtons_[i] = button;
    }
}

void VehiclePage::followChanges() {
    for (const SheetFieldInfo& info : sheetFields()) {
        // Each edit carries its own field info into fieldChanged at every change of text,
        // including changes made through setText.
        connect(fieldEdit(info.field), &QLineEdit::textChanged, this,
                [this, &info](const QString& text) { fieldChanged(info, text); });
    }
    // The lists and the R box write their state into the session as it changes, with no
    // recalculation here.
    connect(bearingList_, &QComboBox::currentIndexChanged, this,
            [this](int index) { session_.setBearingIndex(index); });
    connect(materialList_, &QComboBox::currentIndexChanged, this,
            [this](int index) { session_.setMaterialIndex(index); });
    connect(rModeBox_, &QCheckBox::toggled, this, [this](bool on) { session_.setRMode(on); });
    // The position has no place of its own in the session: the list rewrites it within the
    // session's law texts and keeps the rest.
    connect(positionList_, &QComboBox::currentIndexChanged, this, [this](int index) {
        LawTexts laws = session_.sheet().lawTexts();
        // The index is cast to BrakePosition, so the list's items must follow that enum's order.
        laws.position = static_cast<BrakePosition>(index);
        session_.setLawTexts(laws);
    });
    // The filter on the two results turns a click on either one into a recalculation.
    forceEdit_->installEventFilter(this);
    ratioEdit_->installEventFilter(this);
}

std::string VehiclePage::text(SheetField field) const {
    return fieldEdit(field)->text().toStdString();
}

int VehiclePage::bearingIndex() const {
    return bearingList_->currentIndex();
}

int VehiclePage::materialIndex() const {
    return materialList_->currentIndex();
}

bool VehiclePage::rMode() const {
    return rModeBox_->isChecked();
}

void VehiclePage::setText(SheetField field, const std::string& text) {
    fieldEdit(field)->setText(QString::fromStdString(text));
}

void VehiclePage::setBearingIndex(int index) {
    bearingList_->setCurrentIndex(index);
}

void VehiclePage::setMaterialIndex(int index) {
    materialList_->setCurrentIndex(index);
}

void VehiclePage::setRMode(bool on) {
    rModeBox_->setChecked(on);
}

LawTexts VehiclePage::lawTexts() const {
    // The law texts are held only in the session; the page keeps no copy.
    return session_.sheet().lawTexts();
}

void VehiclePage::setLawTexts(const LawTexts& texts) {
    session_.setLawTexts(texts);
    // When the index changes, the list's handler writes the same position into the session once
    // more.
    positionList_->setCurrentIndex(static_cast<int>(texts.position));
}

void VehiclePage::editLaw() {
    // The editor starts from the session's numbers and the separator in force.
    LawEditor editor(*this, session_.sheet().numbers(), session_.decimalSeparator(), window());
    if (editor.exec() == QDialog::Accepted) {
        LawTexts laws = editor.texts();
        // The editor's position is not used; the position on the page is kept.
        laws.position = lawTexts().position;
        setLawTexts(laws);
        // The editor's material replaces the list's choice, and the list's handler passes it on to
        // the session.
        setMaterialIndex(editor.materialIndex());
    }
}

std::vector<QWidget*> VehiclePage::focusOrder() const {
    const auto field = [this](SheetField f) -> QWidget* { return fieldEdit(f); };
    using F = SheetField;
    // This order is set by hand and does not follow the page's layout. For example, the preset
    // buttons come in the order 0, 2, 1.
    return {
        field(F::Cylinders),
        field(F::Diameter),
        field(F::Spring),
        field(F::Pressure),
        field(F::OwnMass),
        field(F::RotatingMass),
        field(F::Mass),
        field(F::RiggingRatio),
        field(F::Axles),
        field(F::BlocksPerAxle),
        field(F::Efficiency),
        field(F::Pawl),
        bearingList_,
        materialList_,
        forceEdit_,
        field(F::Adjuster),
        ratioEdit_,
        field(F::Lever),
        rModeBox_,
        lawButton_,
        positionList_,
        presetButtons_[0],
        presetButtons_[2],
        presetButtons_[1],
    };
}

bool VehiclePage::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == forceEdit_ || watched == ratioEdit_) &&
        event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const auto* edit = static_cast<QWidget*>(watched);
        // Only a left-button release inside the edit counts, as for a button click; pressing and
        // then dragging off does nothing.
        if (mouse->button() == Qt::LeftButton &&
            edit->rect().contains(mouse->position().toPoint())) {
            // The recalculation runs through runHandler, as the field changes do.
            runHandler([this] { recalculate(); });
        }
    }
    // The release is still passed on, so the read-only edit handles it as well.
    return WindowPage::eventFilter(watched, event);
}

void VehiclePage::fieldChanged(const SheetFieldInfo& info, const QString& text) {
    runHandler([&] {
        // The session runs the static calculation of a field that feeds it.
        session_.setSheetText(info.field, text.toStdString());
        // A field that does not recalculate still changes the session, but the results shown stay
        // as they were.
        if (info.recalculates) {
            showResult(session_.staticResult());
        }
    });
}

void VehiclePage::recalculate() {
    showResult(session_.recalculate());
}

void VehiclePage::showResult(const StaticResult& result) {
    const StaticTexts texts = staticTexts(result, session_.decimalSeparator());
    forceEdit_->setText(QString::fromStdString(texts.force));
    ratioEdit_->setText(QString::fromStdString(texts.ratio));
    // A fallback "0%" is no ratio above 85 %: it shows in the normal colours.
    const bool highlight = result.highlight.value_or(false);
    const QPalette& window = palette();
    QPalette colours = ratioEdit_->palette();
    // The colours come from the page's palette, so the highlight follows the palette in use.
    colours.setColor(QPalette::Base,
                     window.color(highlight ? QPalette::Highlight : QPalette::Base));
    colours.setColor(QPalette::Text,
                     window.color(highlight ? QPalette::HighlightedText : QPalette::Text));
    ratioEdit_->setPalette(colours);
    // Every result shown also updates the failure mark, clearing it when the result has none.
    markFailedField(result.failure);
}

void VehiclePage::markFailedField(const std::optional<StaticFailure>& failure) {
    const std::optional<SheetField> field = failure ? failure->field : std::optional<SheetField>();
    // The field marked before is restored only when the mark moves or clears. It gets the default
    // palette back, and its tip returns to the field's meaning.
    if (markedField_ && markedField_ != field) {
        QLineEdit* edit = fieldEdit(*markedField_);
        edit->setPalette(QPalette());
        edit->setToolTip(fieldTip(*markedField_));
    }
    // markedField_ holds the field now marked, or nothing, for the next call to compare against.
    markedField_ = field;
    if (!field) {
        return;
    }
    // A light red of the palette's kind: a quarter red over the field's
    // own background, light on a light palette and dark on a dark one.
    QLineEdit* edit = fieldEdit(*field);
    const QColor base = palette().color(QPalette::Base);
    QPalette colours = edit->palette();
    // Example: a white base of 255,255,255 gives 255,191,191, and a dark base of 40,40,40 gives
    // 93,30,30.
    colours.setColor(QPalette::Base,
                     QColor((3 * base.red() + 255) / 4, 3 * base.green() / 4, 3 * base.blue() / 4));
    edit->setPalette(colours);
    // The tip shows the failure's error message in the same form as the error box.
    edit->setToolTip(QString::fromStdString(errorBoxMessage(failure->error.what())));
}

QLineEdit* VehiclePage::fieldEdit(SheetField field) const {
    // The field's value indexes the array directly.
    return fieldEdits_[static_cast<std::size_t>(field)];
}

}  // namespace welkor
