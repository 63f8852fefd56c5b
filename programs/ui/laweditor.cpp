/*
 * Edits the brake block's friction law in a dialog and redraws the curve of μ against speed after
 * each change. lawForm builds the controls, the constructor connects every edit that enters the
 * curve to redraw, and one first redraw shows the sheet's own law. redraw reads the law from the
 * typed texts into a fresh copy of the sheet's numbers, takes the vehicle's block force where the
 * sheet reads (else a fixed one) and swaps in a new chart. Choosing a named set or reading a CSV
 * file writes into the edits, which redraws in turn. The caller reads back texts() and
 * materialIndex().
 */
#include "laweditor.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "lawchart.h"
#include "lawtablefile.h"
#include "numberformat.h"
#include "sheetnumbers.h"
#include "stop.h"
#include "windowplacement.h"

namespace welkor {

namespace {

// The curve runs to 160 km/h in steps of 2 km/h.
constexpr int kCurveMostKmh = 160;
constexpr int kCurveStepKmh = 2;
// Without a block force of the vehicle's own (a sheet that does not read),
// the curve is drawn at this one.
constexpr double kFallbackForceKn = 20;

// The line edit has no parent here; it belongs to the dialog once its layout places it there.
QLineEdit* edit(const std::string& text, const char* tip) {
    auto* line = new QLineEdit(QString::fromStdString(text));
    line->setToolTip(QString::fromUtf8(tip));
    return line;
}

}  // namespace

LawEditor::LawEditor(const VehicleSheet& sheet, const SheetNumbers& numbers, char decimalSeparator,
                     QWidget* parent)
    : QDialog(parent),
      sheet_(sheetValuesOf(sheet)),
      numbers_(numbers),
      separator_(decimalSeparator) {
    setWindowTitle(QStringLiteral("Prawo tarcia klocka"));

    // lawForm creates the controls the connects below use, so it must run before them; until then
    // those member pointers are not set.
    QFormLayout* form = lawForm(sheet.materialIndex(), sheet.lawTexts());

    statusLabel_ = new QLabel;
    statusLabel_->setWordWrap(true);
    chartView_ = new QChartView;
    chartView_->setMinimumSize(420, 260);
    chartView_->setRenderHint(QPainter::Antialiasing);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(statusLabel_);
    layout->addWidget(chartView_, 1);
    layout->addWidget(buttons);
    // sizeHint is asked only after every control is in the layout, so it covers them all.
    keepPlacement(*this, "lawEditor", sizeHint());

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // activated comes only from the user's choice, not from setCurrentIndex, so redraw's own
    // update of this list never calls chooseSet.
    connect(setList_, &QComboBox::activated, this, &LawEditor::chooseSet);
    // Unlike the set list, any change of material redraws, including the ones chooseSet and
    // readCsv make.
    connect(materialList_, &QComboBox::currentIndexChanged, this, &LawEditor::redraw);
    for (QLineEdit* line : coefficientEdits_) {
        connect(line, &QLineEdit::textChanged, this, &LawEditor::redraw);
    }
    for (QLineEdit* line : {speedTableEdit_, forceTableEdit_, constantEdit_}) {
        connect(line, &QLineEdit::textChanged, this, &LawEditor::redraw);
    }
    // Without this first call the dialog would open with no chart or status until the first edit.
    redraw();
}

// The law's controls: the material, a named set, the coefficients, the
// tables, the constant μ and the filling time in G, each with its caption.
QFormLayout* LawEditor::lawForm(int materialIndex, const LawTexts& laws) {
    materialList_ = new QComboBox;
    for (const char* item : kMaterialItems) {
        materialList_->addItem(QString::fromUtf8(item));
    }
    // The items follow kMaterialItems, so a material index is also an index into that list; no
    // connection exists yet, so this draws nothing.
    materialList_->setCurrentIndex(materialIndex);

    setList_ = new QComboBox;
    // Entry 0 means no named set, so the set at list index i is parametricPresets()[i - 1].
    setList_->addItem(QStringLiteral("—"));
    for (const ParametricPreset& set : parametricPresets()) {
        setList_->addItem(QString::fromUtf8(set.caption));
    }
    setList_->setToolTip(QString::fromUtf8(kLiteratureTip));

    auto* coefficients = new QHBoxLayout;
    for (std::size_t i = 0; i < coefficientEdits_.size(); ++i) {
        coefficientEdits_[i] = edit(laws.coefficients[i], kLiteratureTip);
        coefficientEdits_[i]->setPlaceholderText(QString::fromLatin1(kCoefficientNames[i]));
        coefficients->addWidget(coefficientEdits_[i]);
    }
    speedTableEdit_ = edit(laws.speedTable,
                           "Punkty „V μ” rozdzielone średnikami, V w km/h; "
                           "między punktami liniowo, poza nimi stale");
    forceTableEdit_ =
        edit(laws.forceTable, "Opcjonalnie: punkty „F współczynnik”, F w kN na klocek; puste: bez");
    auto* table = new QHBoxLayout;
    table->addWidget(speedTableEdit_);
    auto* csvButton = new QPushButton(QStringLiteral("CSV…"));
    csvButton->setToolTip(QStringLiteral("Wczytaj tabelę producenta klocka z pliku CSV"));
    table->addWidget(csvButton);
    constantEdit_ = edit(laws.constantMu, "Jeden współczynnik tarcia dla każdej prędkości i siły");
    fillTimeEdit_ = edit(laws.gFillTime,
                         "Czas napełniania cylindra w nastawieniu G do ciśnienia najwyższego, s");

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Materiał"), materialList_);
    form->addRow(QStringLiteral("Zestaw k1…k5"), setList_);
    form->addRow(QStringLiteral("k1 … k5"), coefficients);
    form->addRow(QString::fromUtf8(kSpeedTableCaption), table);
    form->addRow(QString::fromUtf8(kForceTableCaption), forceTableEdit_);
    form->addRow(QString::fromUtf8(kConstantMuCaption), constantEdit_);
    form->addRow(QString::fromUtf8(kGFillTimeCaption), fillTimeEdit_);
    connect(csvButton, &QPushButton::clicked, this, &LawEditor::readCsv);
    return form;
}

// Starts from the sheet's law texts so that anything without a control here keeps the sheet's
// value; each edited field then overwrites its own.
LawTexts LawEditor::texts() const {
    LawTexts laws = sheet_.lawTexts();
    for (std::size_t i = 0; i < coefficientEdits_.size(); ++i) {
        laws.coefficients[i] = coefficientEdits_[i]->text().toStdString();
    }
    laws.speedTable = speedTableEdit_->text().toStdString();
    laws.forceTable = forceTableEdit_->text().toStdString();
    laws.constantMu = constantEdit_->text().toStdString();
    laws.gFillTime = fillTimeEdit_->text().toStdString();
    return laws;
}

int LawEditor::materialIndex() const {
    return materialList_->currentIndex();
}

// Index 0 ("—") and -1 change nothing. Index 2, for example, takes parametricPresets()[1]. The
// coefficients are written the way shownSet compares them, so the list stays on the chosen set;
// each setText redraws.
void LawEditor::chooseSet(int index) {
    if (index <= 0) {
        return;
    }
    const ParametricPreset& set = parametricPresets()[static_cast<std::size_t>(index - 1)];
    for (std::size_t i = 0; i < coefficientEdits_.size(); ++i) {
        coefficientEdits_[i]->setText(
            QString::fromStdString(formatGeneral(set.coefficients[i], separator_)));
    }
    // Choosing a set also chooses the parametric law, so the set's coefficients are the ones
    // drawn.
    materialList_->setCurrentIndex(static_cast<int>(BlockMaterial::Parametric));
}

// The named set whose coefficients stand in the edits as the set writes
// them (its index in the list), or 0 for "—".
int LawEditor::shownSet() const {
    // The coefficients are compared as text, with surrounding spaces trimmed. The same number
    // written another way matches no set, and the first set that matches wins.
    const auto& sets = parametricPresets();
    for (std::size_t s = 0; s < sets.size(); ++s) {
        bool same = true;
        for (std::size_t i = 0; i < coefficientEdits_.size(); ++i) {
            same = same && coefficientEdits_[i]->text().trimmed().toStdString() ==
                               formatGeneral(sets[s].coefficients[i], separator_);
        }
        if (same) {
            return static_cast<int>(s) + 1;
        }
    }
    return 0;
}

void LawEditor::readCsv() {
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Tabela μ(V)"), {},
                                                      QStringLiteral("CSV (*.csv)"));
    // An empty path is the cancelled dialog: the table and the material stay as they are.
    if (path.isEmpty()) {
        return;
    }
    try {
        // A table that reads replaces the typed one, which redraws, and chooses the table law. If
        // the file fails, nothing changes and its message stays in the status line until the next
        // redraw.
        speedTableEdit_->setText(QString::fromStdString(readLawTableFile(path, separator_)));
        materialList_->setCurrentIndex(static_cast<int>(BlockMaterial::Table));
    } catch (const FileError& e) {
        statusLabel_->setText(QString::fromUtf8(e.what()));
    }
}

void LawEditor::redraw() {
    // The set list follows the coefficients as typed. A hand edit that leaves every set returns it
    // to "—".
    setList_->setCurrentIndex(shownSet());
    const int material = materialIndex();
    // A fresh copy each time, so a law read at an earlier redraw never lingers into this one.
    SheetNumbers numbers = numbers_;
    readLawNumbers(numbers, material, texts(), separator_);
    std::vector<FrictionCurvePoint> points;
    QString title =
        QString::fromUtf8(material >= 0 ? kMaterialItems[static_cast<std::size_t>(material)] : "");
    // A law that does not read leaves the points empty: the chart is drawn without a curve and the
    // status line gives the reason.
    if (const WelkorError* error = numbers.law.error()) {
        statusLabel_->setText(QString::fromUtf8(error->what()));
    } else {
        std::optional<float> force;
        // A vehicle that does not read only costs the force: the error is swallowed and the
        // fallback force below is used.
        try {
            force = blockForceAtLimit(readStopVehicle(numbers));
        } catch (const WelkorError&) {
        }
        // A missing, zero or negative force gives 20 kN, so a curve is still drawn.
        const double forceKn = force && *force > 0 ? *force : kFallbackForceKn;
        points =
            frictionCurve(material, numbers.law.value(), forceKn, kCurveMostKmh, kCurveStepKmh);
        title += QStringLiteral(" — μ(V) przy sile nacisku klocka %1 kN")
                     .arg(QString::fromStdString(formatFixed(forceKn, 15, 1, separator_)));
        // Materials from Karwatzki onward in the enum's order show the literature tip; the others
        // clear the status line.
        statusLabel_->setText(material >= static_cast<int>(BlockMaterial::Karwatzki)
                                  ? QString::fromUtf8(kLiteratureTip)
                                  : QString());
    }
    // setChart releases the previous chart without deleting it, so the old one is deleted only
    // after the new one is in place.
    QChart* old = chartView_->chart();
    chartView_->setChart(frictionCurveChart(points, title, separator_));
    delete old;
}

}  // namespace welkor
