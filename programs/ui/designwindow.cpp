/*
 * Lets the user pick a figure of the braking assessment, search for the value of one sheet field
 * that reaches a target figure, and study how tolerances on the fields spread that figure, through
 * a tornado band and a Monte Carlo run. Every action reads the window's texts afresh and throws
 * WelkorError on text that does not read. Results go into record_ together with the sheet values
 * they were made from. markStaleResults compares those values with the session's sheet after each
 * result and whenever the session reports a sheet change. Monte Carlo runs inside the long-run
 * guard, which also holds back closing the window.
 */
#include "designwindow.h"

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "assessmenttexts.h"
#include "caption.h"
#include "conditiontexts.h"
#include "designcharts.h"
#include "designfield.h"
#include "designtext.h"
#include "errorbox.h"
#include "errors.h"
#include "longrun.h"
#include "numberformat.h"
#include "numberreader.h"
#include "progresspace.h"
#include "progresstext.h"
#include "vehiclereport.h"
#include "windowplacement.h"
#include "windowsession.h"

namespace welkor {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// The figures in the order the list offers them.
constexpr FigureKind kFigureKinds[] = {FigureKind::BrakingRatio, FigureKind::StoppingDistance,
                                       FigureKind::Lambda, FigureKind::LambdaMinimum,
                                       FigureKind::AdhesionDemand};
// Kept in step with kFigureKinds: the list's current index picks the kind at the same index, so
// both arrays need the same order and count.
constexpr const char* kFigureItems[] = {"N/Q [%]", "droga hamowania [m]", "λ przy prędkości [%]",
                                        "najniższe λ [%]", "τ max"};

// What the window's messages call the inputs of a study: their captions.
const StudyInputNames kCaptionNames{"Prędkość", "Cel", "Od", "Do", "Granica"};

// A whole number of an edit, from `low` up.
std::uint64_t readWhole(const QLineEdit* edit, const char* caption, std::uint64_t low) {
    // toULongLong fails on a sign, a fraction or empty text, after the text is trimmed of
    // surrounding spaces.
    bool ok = false;
    const qulonglong value = edit->text().trimmed().toULongLong(&ok);
    // With low 1, a sample count of 0 is refused, while the seed, read with low 0, takes 0. The
    // upper bound of 100000000 also lets the sample count be cast to int for the progress bar.
    if (!ok || value < low || value > 100000000ULL) {
        throw WelkorError(std::string(caption) + ": podaj liczbę całkowitą od " +
                          std::to_string(low) + " do 100000000");
    }
    return value;
}

// Equal only when both lists have the same length and each pair matches in field, amount, percent
// and spread, taken in order. The same tolerances listed in another order count as different.
bool sameTolerances(const std::vector<FieldTolerance>& a, const std::vector<FieldTolerance>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const FieldTolerance& x, const FieldTolerance& y) {
                          return x.field == y.field && x.amount == y.amount &&
                                 x.percent == y.percent && x.spread == y.spread;
                      });
}

bool sameFigure(const FigureChoice& a, const FigureChoice& b) {
    // The speed is compared only when the kind takes one, so two choices of a kind without a speed
    // match whatever speed they carry.
    return a.kind == b.kind && a.curve == b.curve && (!a.hasSpeed() || a.speedKmh == b.speedKmh);
}

QLabel* caption(const char* text, QWidget* parent) {
    return new QLabel(QString::fromUtf8(text), parent);
}

QLineEdit* edit(const char* name, const QString& text, QWidget* parent) {
    auto* line = new QLineEdit(text, parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setMaximumWidth(110);
    return line;
}

// The bar of a Monte Carlo study's samples, empty and without its text
// until a study runs.
QProgressBar* studyProgress(QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("McProgress"));
    // A range of 0 to 1 keeps the bar from turning into a busy indicator, which is what a range of
    // 0 to 0 would do.
    bar->setRange(0, 1);
    bar->setValue(0);
    bar->setFormat(QStringLiteral("%v z %m próbek (Esc przerywa)"));
    bar->setTextVisible(false);
    bar->setToolTip(QStringLiteral("Esc przerywa badanie."));
    return bar;
}

// The old chart is read before setChart and deleted after it, so each view holds one chart at a
// time and none is left behind.
void replaceChart(QChartView* view, QChart* chart) {
    QChart* old = view->chart();
    view->setChart(chart);  // the view lets go of the chart it had
    delete old;
}

// Gives the studies at least one job, whatever count the platform reports.
int jobs() {
    return std::max(QThread::idealThreadCount(), 1);
}

}  // namespace

DesignWindow::DesignWindow(WindowSession& session, LongRunGuard& longRun,
                           std::function<void(Quantity, const std::string&)> writeField,
                           QWidget* parent)
    : QWidget(parent, Qt::Window),
      session_(session),
      longRun_(longRun),
      writeField_(std::move(writeField)),
      record_(session.designRecord()) {
    setObjectName(QStringLiteral("DesignWindow"));
    setWindowTitle(QStringLiteral("Welkor — dobór i marginesy"));
    setWindowModality(Qt::NonModal);
    QGroupBox* figure = figureBox();
    QGroupBox* solve = solveBox();
    QGroupBox* margins = marginsBox();
    // Said when the sheet changed after the results shown were made.
    staleLabel_ = staleResultsLabel(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(figure);
    layout->addWidget(solve);
    layout->addWidget(staleLabel_);
    layout->addWidget(margins, 1);
    keepPlacement(*this, "design", QSize(1200, 680));

    // figureKindChanged runs once by hand so that the speed and curve controls start enabled to
    // match the first figure. showMargins then draws the kept study, or empty charts when there is
    // none.
    connect(figureList_, &QComboBox::currentIndexChanged, this, [this] { figureKindChanged(); });
    figureKindChanged();
    showMargins();
    // Guarded by a QPointer: if the callback runs after the window is gone, the pointer is null
    // and nothing is touched.
    session_.whenSheetChanges([window = QPointer<DesignWindow>(this)] {
        if (window) {
            window->markStaleResults();
        }
    });
}

// The figure of interest, for the solve and the margins alike.
QGroupBox* DesignWindow::figureBox() {
    auto* box = new QGroupBox(QStringLiteral("Figura"), this);
    figureList_ = new QComboBox(box);
    figureList_->setObjectName(QStringLiteral("DesignFigure"));
    for (const char* item : kFigureItems) {
        figureList_->addItem(QString::fromUtf8(item));
    }
    speedEdit_ = edit("DesignSpeed", QStringLiteral("100"), box);
    curveList_ = new QComboBox(box);
    curveList_->setObjectName(QStringLiteral("DesignCurve"));
    curveList_->addItems({QStringLiteral("pojedynczy pojazd"), QStringLiteral("pociąg")});
    auto* figureRow = new QHBoxLayout(box);
    figureRow->addWidget(figureList_);
    figureRow->addWidget(caption("Prędkość [km/h]:", box));
    figureRow->addWidget(speedEdit_);
    figureRow->addWidget(caption("Krzywa λ:", box));
    figureRow->addWidget(curveList_);
    // The conditions λ, τ and the distance were last computed under.
    conditionsLabel_ = new QLabel(box);
    conditionsLabel_->setObjectName(QStringLiteral("DesignConditions"));
    conditionsLabel_->setWordWrap(true);
    figureRow->addWidget(conditionsLabel_, 1);

    return box;
}

// The solve: the field, the target and the bounds, the answer and its
// writing into the sheet.
QGroupBox* DesignWindow::solveBox() {
    auto* box = new QGroupBox(QStringLiteral("Dobór"), this);
    fieldList_ = new QComboBox(box);
    fieldList_->setObjectName(QStringLiteral("DesignField"));
    // Rows follow designFields() in order; studyTexts maps the current index back through
    // designFields().at(), so the list and that sequence must not drift apart.
    for (const DesignField& field : designFields()) {
        fieldList_->addItem(qs(fieldCaption(field.field)));
    }
    fieldList_->setCurrentIndex(1);  // Ciśnienie
    targetEdit_ = edit("DesignTarget", QStringLiteral("70"), box);
    lowEdit_ = edit("DesignLow", QString(), box);
    highEdit_ = edit("DesignHigh", QString(), box);
    for (QLineEdit* bound : {lowEdit_, highEdit_}) {
        bound->setPlaceholderText(QStringLiteral("zakres pola"));
    }
    auto* searchButton = new QPushButton(QStringLiteral("Szukaj"), box);
    searchButton->setObjectName(QStringLiteral("DesignSearch"));
    answerLabel_ = new QLabel(box);
    answerLabel_->setObjectName(QStringLiteral("DesignAnswer"));
    answerLabel_->setWordWrap(true);
    answerLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    writeButton_ = new QPushButton(QStringLiteral("Wpisz do arkusza"), box);
    writeButton_->setObjectName(QStringLiteral("DesignWrite"));
    // Enabled only by search, after a result that reached the target or fell between values.
    writeButton_->setEnabled(false);
    auto* solveGrid = new QGridLayout(box);
    solveGrid->addWidget(caption("Pole:", box), 0, 0);
    solveGrid->addWidget(fieldList_, 0, 1);
    solveGrid->addWidget(caption("Cel:", box), 0, 2);
    solveGrid->addWidget(targetEdit_, 0, 3);
    solveGrid->addWidget(caption("Od:", box), 0, 4);
    solveGrid->addWidget(lowEdit_, 0, 5);
    solveGrid->addWidget(caption("Do:", box), 0, 6);
    solveGrid->addWidget(highEdit_, 0, 7);
    solveGrid->addWidget(searchButton, 0, 8);
    solveGrid->addWidget(answerLabel_, 1, 0, 1, 8);
    solveGrid->addWidget(writeButton_, 1, 8);
    solveGrid->setColumnStretch(9, 1);

    connectHandler(searchButton, &QPushButton::clicked, this, [this] { search(); });
    connectHandler(targetEdit_, &QLineEdit::returnPressed, this, [this] { search(); });
    connectHandler(writeButton_, &QPushButton::clicked, this, [this] { writeAnswer(); });
    return box;
}

// The margins: the tolerances and the study's options on the left, the
// charts on the right.
QGroupBox* DesignWindow::marginsBox() {
    auto* box = new QGroupBox(QStringLiteral("Marginesy"), this);
    toleranceTable_ = toleranceTable(box);
    samplesEdit_ = edit("McSamples", QStringLiteral("10000"), box);
    seedEdit_ = edit("McSeed", QStringLiteral("1"), box);
    frictionEdit_ = edit("McFriction", QStringLiteral("10%"), box);
    limitEdit_ = edit("McLimit", QString(), box);
    limitEdit_->setPlaceholderText(QStringLiteral("brak"));
    auto* tornadoButton = new QPushButton(QStringLiteral("Pasmo tolerancji"), box);
    tornadoButton->setObjectName(QStringLiteral("ButtonTornado"));
    auto* monteCarloButton = new QPushButton(QStringLiteral("Monte Carlo"), box);
    monteCarloButton->setObjectName(QStringLiteral("ButtonMonteCarlo"));
    progress_ = studyProgress(box);
    summaryLabel_ = new QLabel(box);
    summaryLabel_->setObjectName(QStringLiteral("MarginsSummary"));
    summaryLabel_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    summaryLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    summaryLabel_->setWordWrap(true);

    auto* options = new QGridLayout;
    options->addWidget(caption("Próbki:", box), 0, 0);
    options->addWidget(samplesEdit_, 0, 1);
    options->addWidget(caption("Ziarno:", box), 0, 2);
    options->addWidget(seedEdit_, 0, 3);
    options->addWidget(caption("σ tarcia:", box), 1, 0);
    options->addWidget(frictionEdit_, 1, 1);
    options->addWidget(caption("Granica:", box), 1, 2);
    options->addWidget(limitEdit_, 1, 3);
    auto* runButtons = new QHBoxLayout;
    runButtons->addWidget(tornadoButton);
    runButtons->addWidget(monteCarloButton);
    auto* left = new QVBoxLayout;
    left->addWidget(toleranceTable_, 3);
    left->addLayout(options);
    left->addLayout(runButtons);
    left->addWidget(progress_);
    left->addWidget(summaryLabel_, 2);

    tornadoView_ = new QChartView(box);
    tornadoView_->setObjectName(QStringLiteral("TornadoChart"));
    histogramView_ = new QChartView(box);
    histogramView_->setObjectName(QStringLiteral("HistogramChart"));
    for (QChartView* view : {tornadoView_, histogramView_}) {
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumSize(280, 240);
    }
    // The table with its options and the two charts share the width; the
    // user moves the borders.
    auto* leftPart = new QWidget;
    leftPart->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Horizontal, box);
    split->setObjectName(QStringLiteral("MarginsSplitter"));
    // No part can be dragged down to nothing. Stretch factors of 1 on the two charts and none on
    // the left part send extra width to the charts in equal shares.
    split->setChildrenCollapsible(false);
    split->addWidget(leftPart);
    split->addWidget(tornadoView_);
    split->addWidget(histogramView_);
    split->setStretchFactor(1, 1);
    split->setStretchFactor(2, 1);
    auto* marginsRow = new QHBoxLayout(box);
    marginsRow->addWidget(split);

    connectHandler(tornadoButton, &QPushButton::clicked, this, [this] { runTornado(); });
    connectHandler(monteCarloButton, &QPushButton::clicked, this, [this] { runMonteCarlo(); });
    return box;
}

// The fields that take a tolerance, each with its amount (the mass 5 %,
// the pressure 0,1 bar, the others none) and whether it is drawn normally.
QTableWidget* DesignWindow::toleranceTable(QWidget* parent) const {
    // The default amounts are written with the session's decimal separator, so they read back
    // under the same setting the table is later read with.
    const char sep = session_.decimalSeparator();
    const auto number = [sep](const char* commaText) {
        return qs(withDecimalSeparator(commaText, sep));
    };
    auto* table = new QTableWidget(parent);
    table->setObjectName(QStringLiteral("ToleranceTable"));
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels(
        {QStringLiteral("Pole"), QStringLiteral("Tolerancja ±"), QStringLiteral("Normalny")});
    table->verticalHeader()->hide();
    for (const QuantityInfo& info : quantities()) {
        if (!takesTolerance(info.quantity)) {
            continue;
        }
        const int row = table->rowCount();
        table->insertRow(row);
        auto* name = new QTableWidgetItem(qs(fieldCaption(info.quantity)));
        name->setFlags(Qt::ItemIsEnabled);
        // Each row keeps its quantity's index in UserRole. studyTexts reads it back through
        // Quantity::fromIndex, so the row order carries no meaning. The name cell is enabled only,
        // neither editable nor selectable.
        name->setData(Qt::UserRole, info.quantity.index());
        table->setItem(row, 0, name);
        QString amount;
        if (info.quantity == SheetField::Mass) {
            amount = QStringLiteral("5%");
        } else if (info.quantity == SheetField::Pressure) {
            amount = number("0,1");
        }
        table->setItem(row, 1, new QTableWidgetItem(amount));
        auto* normal = new QTableWidgetItem;
        // The check box alone is editable: unchecked reads as Spread::Uniform in studyTexts,
        // checked as Spread::Normal.
        normal->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        normal->setCheckState(Qt::Unchecked);
        table->setItem(row, 2, normal);
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

void DesignWindow::markStaleResults() {
    const RecalculatingSheet& sheet = session_.sheet();
    QStringList lines;
    // A line appears only when a result exists, its sheet was recorded, and that sheet no longer
    // matches the session's; with neither line, the label hides.
    if (record_.solve && record_.solveSheet && !sameSheetShown(*record_.solveSheet, sheet)) {
        lines << QStringLiteral(
            "Wynik „Szukaj” powyżej dotyczy arkusza sprzed zmiany: szukaj ponownie.");
    }
    if (record_.margins && record_.marginsSheet && !sameSheetShown(*record_.marginsSheet, sheet)) {
        lines << QStringLiteral(
            "Pasmo tolerancji i Monte Carlo poniżej dotyczą arkusza sprzed "
            "zmiany: policz je ponownie.");
    }
    staleLabel_->setText(lines.join(u'\n'));
    staleLabel_->setVisible(!lines.isEmpty());
}

void DesignWindow::figureKindChanged() {
    // A current index of −1, meaning nothing is selected, falls back to the first kind, as it does
    // in studyTexts.
    const FigureChoice choice{kFigureKinds[std::max(figureList_->currentIndex(), 0)]};
    speedEdit_->setEnabled(choice.hasSpeed());
    curveList_->setEnabled(choice.hasCurve());
}

AssessmentConditions DesignWindow::conditions(const FigureChoice& choice) const {
    // The session's conditions (the vehicle file's, or those the assessment
    // window last assessed under), with the figure's curve over them.
    ConditionEdits edits;
    // Only the curve is laid over the session's conditions; every other condition comes from the
    // session unchanged.
    if (choice.hasCurve()) {
        edits.curve = choice.curve;
    }
    // The reader sets failed to the condition that did not read, so the rethrown message can name
    // it under the "Warunki oceny" prefix.
    std::optional<Condition> failed;
    try {
        return readConditionsOver(session_.assessmentConditions(), edits,
                                  session_.decimalSeparator(), &failed);
    } catch (const WelkorError& e) {
        throw WelkorError("Warunki oceny: " + assessmentErrorText(e, failed, std::nullopt));
    }
}

void DesignWindow::showConditions(const AssessmentConditions& conditions) {
    conditionsLabel_->setText(QStringLiteral("Warunki: ") +
                              qs(conditionsLine(conditions, session_.decimalSeparator())));
}

StudyTexts DesignWindow::studyTexts() const {
    StudyTexts texts;
    texts.figure = kFigureKinds[std::max(figureList_->currentIndex(), 0)];
    texts.speed = speedEdit_->text().toStdString();
    // Index 1 is the train curve; any other index, including −1, gives the single-vehicle curve.
    texts.curve = curveList_->currentIndex() == 1 ? LambdaCurve::Train : LambdaCurve::SingleVehicle;
    texts.vary = designFields().at(static_cast<std::size_t>(fieldList_->currentIndex())).field;
    texts.target = targetEdit_->text().toStdString();
    texts.low = lowEdit_->text().toStdString();
    texts.high = highEdit_->text().toStdString();
    for (int row = 0; row < toleranceTable_->rowCount(); ++row) {
        // Every row is passed, one per row in row order, including rows with an empty amount; the
        // amount text is read later by readTolerances.
        texts.tolerances.push_back(
            {*Quantity::fromIndex(toleranceTable_->item(row, 0)->data(Qt::UserRole).toInt()),
             toleranceTable_->item(row, 1)->text().toStdString(),
             toleranceTable_->item(row, 2)->checkState() == Qt::Checked ? Spread::Normal
                                                                        : Spread::Uniform});
    }
    texts.frictionSigma = frictionEdit_->text().toStdString();
    texts.limit = limitEdit_->text().toStdString();
    return texts;
}

FigureChoice DesignWindow::figureChoice() const {
    return readFigureChoice(studyTexts(), LambdaCurve::SingleVehicle, kCaptionNames,
                            session_.decimalSeparator());
}

void DesignWindow::search() {
    const char sep = session_.decimalSeparator();
    SolveStudy study;
    study.figure = figureChoice();
    study.conditions = conditions(study.figure);
    // Shown before the request is read, so the conditions line updates even when the target or
    // bounds then fail to read.
    showConditions(study.conditions);
    study.request = readSolveRequest(studyTexts(), figureOfChoice(study.figure, study.conditions),
                                     kCaptionNames, sep);
    const SheetNumbers numbers = session_.sheet().numbers();
    // Disabled before the solve, so a throw from solve cannot leave the button enabled for an
    // earlier answer.
    writeButton_->setEnabled(false);
    study.result = solve(numbers, study.request);
    answerLabel_->setText(qs(solveOutcomeText(study, sep)));
    const SolveStatus status = study.result.status;
    writeButton_->setEnabled(status == SolveStatus::Reached ||
                             status == SolveStatus::BetweenValues);
    // Kept only once the solve has returned. A throw anywhere above leaves the earlier search
    // record as it was.
    record_.solve = study;
    // Recorded after the solve, so later sheet changes are compared against the sheet the answer
    // came from.
    record_.solveSheet = sheetValuesOf(session_.sheet());
    markStaleResults();
}

void DesignWindow::writeAnswer() {
    // With no kept search, or one without an answer, nothing is written.
    if (!record_.solve || !record_.solve->result.answer) {
        return;
    }
    const SolveResult& result = record_.solve->result;
    // Writing the field changes the sheet, which fires the sheet-change callback and would mark
    // this answer stale. The sheet is therefore recorded again afterwards so that the answer
    // matches the sheet it produced. The margins record is not re-recorded, so a margins study
    // made before the write does show as stale.
    writeField_(result.field, fieldText(result.answer->value, session_.decimalSeparator()));
    record_.solveSheet = sheetValuesOf(session_.sheet());
    markStaleResults();
}

MarginsStudy DesignWindow::studyAsTyped() const {
    // Reads the figure, the conditions and the tolerances in that order; any of them can throw
    // WelkorError before a study runs.
    MarginsStudy study;
    study.figure = figureChoice();
    study.conditions = conditions(study.figure);
    study.tolerances = readTolerances(studyTexts(), session_.decimalSeparator());
    study.decimalSeparator = session_.decimalSeparator();
    return study;
}

void DesignWindow::keepStudy(MarginsStudy study) {
    record_.margins = std::move(study);
    // The sheet is recorded at the same moment as the study, then the charts are redrawn and
    // staleness is checked again.
    record_.marginsSheet = sheetValuesOf(session_.sheet());
    showMargins();
    markStaleResults();
}

const MarginsStudy* DesignWindow::studyOfSameInput(const MarginsStudy& study) const {
    // Compares only the figure and the tolerances; the conditions and the Monte Carlo settings
    // play no part in the match.
    const bool same = record_.margins && sameFigure(record_.margins->figure, study.figure) &&
                      sameTolerances(record_.margins->tolerances, study.tolerances);
    return same ? &*record_.margins : nullptr;
}

void DesignWindow::runTornado() {
    const char sep = session_.decimalSeparator();
    MarginsStudy study = studyAsTyped();
    const Figure figure = figureOfChoice(study.figure, study.conditions);
    showConditions(study.conditions);
    const SheetNumbers numbers = session_.sheet().numbers();
    TornadoResult result = tornado(numbers, figure, study.tolerances, jobs());
    // A problem or a failure throws before anything is kept, so the study shown earlier stays on
    // screen.
    if (result.problem) {
        throw WelkorError(marginsProblemText(*result.problem));
    }
    if (result.failure) {
        throw WelkorError(tornadoFailureText(*result.failure, study.figure, sep));
    }
    // When the figure and tolerances match the kept study, its Monte Carlo setup and result are
    // carried into the new one, so the histogram stays beside the new band. Otherwise the new
    // study holds only the band.
    if (const MarginsStudy* before = studyOfSameInput(study)) {
        study.setup = before->setup;
        study.monteCarlo = before->monteCarlo;
    }
    study.tornado = std::move(result);
    keepStudy(std::move(study));
}

void DesignWindow::runMonteCarlo() {
    const char sep = session_.decimalSeparator();
    MarginsStudy study = studyAsTyped();
    const Figure figure = figureOfChoice(study.figure, study.conditions);
    showConditions(study.conditions);
    // Samples are read from 1 and the seed from 0, both before any setup text or memory check.
    const std::uint64_t samples = readWhole(samplesEdit_, "Próbki", 1);
    const std::uint64_t seed = readWhole(seedEdit_, "Ziarno", 0);
    MonteCarloSetup setup =
        readMonteCarloSetup(studyTexts(), study.figure.kind, kCaptionNames, sep);
    setup.samples = samples;
    setup.seed = seed;
    // Checked before the run starts, so a sample count the figure cannot be held for fails at
    // once, not partway through.
    if (const std::optional<MemoryShortfall> shortfall =
            studyMemoryShortfall(figure, setup.samples)) {
        throw WelkorError(memoryShortfallText(*shortfall));
    }
    setup.jobs = jobs();
    const SheetNumbers numbers = session_.sheet().numbers();

    MonteCarloResult result = monteCarloWithProgress(numbers, figure, setup);
    // A close asked for while the study ran was held back by closeEvent and is carried out here,
    // now that the guard has ended. The result is still handled below.
    if (longRun_.closeRequested()) {
        close();
    }
    if (result.problem) {
        throw WelkorError(marginsProblemText(*result.problem));
    }
    // The setup and result go into the local study only, so the failure message can describe the
    // sample; nothing is kept in the record.
    if (result.failure) {
        study.setup = setup;
        study.monteCarlo = result;
        throw WelkorError(sampleFailureText(*result.failure, study, sep));
    }
    // The partial figures are not kept; only the count of samples done is reported.
    if (result.stopped) {
        showInterruptedStudy(study, result.figures.size(), setup.samples);
        return;
    }
    // Matching input keeps the earlier band beside the new histogram.
    if (const MarginsStudy* before = studyOfSameInput(study)) {
        study.tornado = before->tornado;
    }
    study.setup = setup;
    study.monteCarlo = std::move(result);
    keepStudy(std::move(study));
}

// The study's samples, computed off the window's thread so that Esc answers
// while one long sample is computed. The bar and its text (the samples
// done, the time left) move at least twice a second, each step painted at
// once: the run holds the event loop.
MonteCarloResult DesignWindow::monteCarloWithProgress(const SheetNumbers& numbers,
                                                      const Figure& figure,
                                                      const MonteCarloSetup& setup) {
    QElapsedTimer clock;
    clock.start();
    ProgressPace pace(setup.samples, 0);
    // The study calls this with the samples done and the total. pace.due turns down most calls, so
    // the bar is set and repainted only at the moments it accepts.
    const auto showProgress = [this, &clock, &pace](std::size_t done, std::size_t total) {
        const qint64 nowMs = clock.elapsed();
        if (!pace.due(done, nowMs)) {
            return;
        }
        progress_->setValue(static_cast<int>(done));
        progress_->setFormat(
            qs(progressText(done, total, WorkPieces::Samples, pace.remainingMs(done, nowMs))));
        progress_->repaint();
    };
    // Sets the true range before the first display. The cast holds because readWhole caps samples
    // at 100000000.
    progress_->setRange(0, static_cast<int>(setup.samples));
    progress_->setTextVisible(true);
    // Offers 0 of n to the pace before the study starts, so the bar can show its text from the
    // first moment.
    showProgress(0, setup.samples);
    StudyWatch watch;
    watch.progress = showProgress;
    watch.stopRequested = [this] { return longRun_.stopRequested(); };
    watch.callerStaysFree = true;
    // begin and end bracket the run. The catch ends the guard before rethrowing, so a throwing
    // study does not leave it running, which would keep closeEvent refusing to close.
    longRun_.begin(this);
    MonteCarloResult result;
    try {
        result = monteCarlo(numbers, figure, setup, watch);
    } catch (...) {
        longRun_.end();
        throw;
    }
    longRun_.end();
    // The final count is the number of figures returned, which is below the sample count when the
    // study was stopped.
    progress_->setValue(static_cast<int>(result.figures.size()));
    progress_->setFormat(
        qs(progressText(result.figures.size(), setup.samples, WorkPieces::Samples, std::nullopt)));
    return result;
}

// What an interrupted study leaves: the line that says so, under the band
// of the same input if one was shown.
void DesignWindow::showInterruptedStudy(const MarginsStudy& study, std::size_t done,
                                        std::size_t samples) {
    const char sep = session_.decimalSeparator();
    // The histogram of an earlier study goes with it: it must not stand
    // under the line that says this one was interrupted.
    const bool hadHistogram = record_.margins && record_.margins->monteCarlo;
    if (record_.margins && studyOfSameInput(study) == nullptr) {
        // The earlier band and histogram are of another figure or other
        // tolerances: nothing of them stays beside this study's line, and
        // the empty charts carry this study's figure.
        record_.margins.reset();
        MarginsStudy interrupted;
        interrupted.figure = study.figure;
        interrupted.conditions = study.conditions;
        replaceChart(tornadoView_, makeTornadoChart(interrupted, sep));
        replaceChart(histogramView_, makeHistogramChart(interrupted, sep));
        summaryLabel_->clear();
    } else {
        // Same input: the band stays, and only an earlier histogram and its setup are dropped
        // before showMargins redraws.
        if (hadHistogram) {
            record_.margins->monteCarlo.reset();
            record_.margins->setup.reset();
        }
        showMargins();
    }
    QString text = QStringLiteral("Monte Carlo przerwane po %1 z %2 próbek.")
                       .arg(qs(groupedNumber(done)), qs(groupedNumber(samples)));
    if (hadHistogram) {
        text += QStringLiteral(" Histogram wcześniejszego badania usunięto.");
    }
    // Appends the summary that showMargins just wrote, so the band's summary stays under the line
    // about the interruption.
    if (!summaryLabel_->text().isEmpty()) {
        text += u'\n' + summaryLabel_->text();
    }
    summaryLabel_->setText(text);
}

void DesignWindow::showMargins() {
    const char sep = session_.decimalSeparator();
    MarginsStudy empty;
    empty.figure = FigureChoice{};
    // With nothing kept, an empty study with the default figure gives blank charts and an empty
    // summary.
    const MarginsStudy& study = record_.margins ? *record_.margins : empty;
    replaceChart(tornadoView_, makeTornadoChart(study, sep));
    replaceChart(histogramView_, makeHistogramChart(study, sep));
    summaryLabel_->setText(record_.margins ? qs(marginsSummaryText(study, sep)) : QString());
}

void DesignWindow::closeEvent(QCloseEvent* event) {
    if (longRun_.running()) {
        // A study runs: it stops, then the window closes.
        longRun_.requestClose();
        // Ignored for now; runMonteCarlo calls close() again once the study has returned and the
        // guard has ended.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

}  // namespace welkor
