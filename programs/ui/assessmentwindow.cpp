/*
 * Assesses the braking of the session's vehicle, together with any vehicle files added to it,
 * under conditions typed into a grid of fields, and shows the results on five tabs. The button, F5
 * and Return in a text field all lead to assess(). It reads the fields through
 * conditionsAsTyped(), builds the fleet from the session's sheet and added_, and runs
 * assessWithProgress(). It then stores conditions_, assessedSheet_, speedsKmh_ and vehicles_ and
 * calls showResults(), which fills the tables and charts and ends with showDemand() and
 * showEtcs(). Those two read conditions_ and currentNumbers_ as the last assessment left them, and
 * treat vehicles_.front() as the session's vehicle.
 */
#include "assessmentwindow.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

#include "assessmentcharts.h"
#include "caption.h"
#include "errorbox.h"
#include "etcschart.h"
#include "etcstexts.h"
#include "fleet.h"
#include "progresspace.h"
#include "progresstext.h"
#include "statictexts.h"
#include "vehiclefile.h"
#include "vehiclefiles.h"
#include "vehiclereport.h"
#include "wholetexts.h"
#include "windowplacement.h"
#include "windowsession.h"

namespace welkor {

namespace {

// Converts through UTF-8, the encoding every text from the assessment code arrives in.
QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// "Pochylenie [‰]": the condition's caption and its unit.
QString captionOf(Condition condition) {
    const ConditionInfo& info = conditionInfo(condition);
    QString caption = QString::fromUtf8(info.label);
    // An empty unit string adds no bracket, so such a caption is just the label and a colon.
    if (*info.unit) {
        caption += QStringLiteral(" [%1]").arg(QString::fromUtf8(info.unit));
    }
    return caption + u':';
}

// Every condition as the fields give it, to go over the session's.
ConditionEdits editsOf(const ConditionTexts& texts) {
    // Copies every condition, so the reading below takes each one from the window rather than from
    // the session.
    ConditionEdits edits;
    edits.speedsKmh = texts.speedsKmh;
    edits.permittedSpeed = texts.permittedSpeed;
    edits.gradient = texts.gradient;
    edits.adhesionLimit = texts.adhesionLimit;
    edits.curve = texts.curve;
    edits.trainLength = texts.trainLength;
    edits.category = texts.category;
    return edits;
}

QLineEdit* conditionEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // Each plain condition field gets this width; the speeds field widens its own afterwards to
    // 170.
    edit->setMinimumWidth(80);
    return edit;
}

QTableWidget* textTable(QWidget* parent, const char* name) {
    auto* table = new QTableWidget(parent);
    table->setObjectName(QString::fromLatin1(name));
    // Read-only, without row numbers, with wrapped column heads and columns as wide as their
    // contents: fill() only has to supply texts.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setVisible(false);
    wrapColumnHeads(*table);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return table;
}

QChartView* chartView(QWidget* parent, const char* name) {
    auto* view = new QChartView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

}  // namespace

// The grid is built before the tabs, and the fields are filled from the session before the
// sheet-change callback is registered. The callback only updates the stale-results label.
AssessmentWindow::AssessmentWindow(WindowSession& session, QWidget* parent)
    : QWidget(parent, Qt::Window),
      session_(session),
      decimalSeparator_(session.decimalSeparator()) {
    setObjectName(QStringLiteral("AssessmentWindow"));
    setWindowTitle(QStringLiteral("Welkor — ocena hamulca"));
    setWindowModality(Qt::NonModal);

    auto* grid = new QGridLayout;
    buildConditions(grid);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("ResultsTabs"));

    // The order of the tabs matters: addVehicles() selects index 1, the side-by-side table, by
    // number.
    tabs_->addTab(vehiclePage(), QStringLiteral("Pojazd"));
    summaryTable_ = textTable(this, "SummaryTable");
    tabs_->addTab(summaryTable_, QStringLiteral("Pojazdy obok siebie"));
    curveView_ = chartView(this, "CurveChartView");
    tabs_->addTab(curveView_, QStringLiteral("Krzywa oceny"));
    tabs_->addTab(demandPage(), QStringLiteral("Przebieg hamowania"));
    etcsTab_ = etcsPage();
    tabs_->addTab(etcsTab_, QStringLiteral("ETCS"));

    // Said when the sheet changed after the results shown were made.
    staleLabel_ = staleResultsLabel(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(grid);
    layout->addWidget(staleLabel_);
    layout->addWidget(tabs_, 1);
    keepPlacement(*this, "assessment", QSize(1040, 640));
    showSessionConditions();
    // The QPointer goes null when the window is destroyed, so a sheet change after that does
    // nothing instead of touching a deleted window.
    session_.whenSheetChanges([window = QPointer<AssessmentWindow>(this)] {
        if (window) {
            window->markStaleResults();
        }
    });
}

// The vehicle's tab: the conditions it was assessed under, its stops and
// its figures.
QWidget* AssessmentWindow::vehiclePage() {
    auto* page = new QWidget;
    conditionsLabel_ = new QLabel(page);
    conditionsLabel_->setObjectName(QStringLiteral("ConditionsLabel"));
    conditionsLabel_->setWordWrap(true);
    stopsTable_ = textTable(page, "StopsTable");
    figuresLabel_ = new QLabel(page);
    figuresLabel_->setObjectName(QStringLiteral("FiguresLabel"));
    figuresLabel_->setWordWrap(true);
    figuresLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* vehicleLayout = new QVBoxLayout(page);
    vehicleLayout->addWidget(conditionsLabel_);
    vehicleLayout->addWidget(stopsTable_, 1);
    vehicleLayout->addWidget(figuresLabel_);
    return page;
}

// The course of one stop of the assessment, chosen by its start speed.
QWidget* AssessmentWindow::demandPage() {
    auto* page = new QWidget;
    demandSpeedBox_ = new QComboBox(page);
    demandSpeedBox_->setObjectName(QStringLiteral("DemandSpeedBox"));
    demandView_ = chartView(page, "DemandChartView");
    auto* demandTop = new QHBoxLayout;
    demandTop->addWidget(new QLabel(QStringLiteral("Hamowanie z prędkości [km/h]:"), page));
    demandTop->addWidget(demandSpeedBox_);
    demandTop->addStretch();
    auto* demandLayout = new QVBoxLayout(page);
    demandLayout->addLayout(demandTop);
    demandLayout->addWidget(demandView_, 1);
    // QComboBox::activated fires only on a user's choice, not when showResults() refills the box;
    // showResults() calls showDemand() itself.
    connect(demandSpeedBox_, &QComboBox::activated, this,
            [this] { runHandler([this] { showDemand(); }); });
    return page;
}

// The ETCS braking data: the steps of each brake, the distances beside the
// simulated ones, and the two decelerations on one chart.
QWidget* AssessmentWindow::etcsPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("EtcsPage"));
    etcsLabel_ = new QLabel(page);
    etcsLabel_->setObjectName(QStringLiteral("EtcsLabel"));
    etcsLabel_->setWordWrap(true);
    etcsLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    etcsLabel_->setToolTip(QString::fromUtf8(etcsSourceNote()));
    etcsEmergencyTable_ = textTable(page, "EtcsEmergencyTable");
    etcsServiceTable_ = textTable(page, "EtcsServiceTable");
    etcsDistanceTable_ = textTable(page, "EtcsDistanceTable");
    etcsView_ = chartView(page, "EtcsChartView");
    // Puts a caption above a table, with the table taking the column's spare height.
    const auto titled = [page](const QString& title, QWidget* table) {
        auto* column = new QVBoxLayout;
        column->addWidget(new QLabel(title, page));
        column->addWidget(table, 1);
        return column;
    };
    auto* etcsTables = new QHBoxLayout;
    // The steps as wide as their figures, the distances taking the rest.
    for (QTableWidget* table : {etcsEmergencyTable_, etcsServiceTable_}) {
        // These two tables size to their contents; together with stretch 0 below, only the
        // distance table takes spare width.
        table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    }
    etcsTables->addLayout(titled(QStringLiteral("Hamowanie nagłe"), etcsEmergencyTable_), 0);
    etcsTables->addLayout(titled(QStringLiteral("Hamowanie służbowe"), etcsServiceTable_), 0);
    etcsTables->addLayout(titled(QStringLiteral("Droga hamowania"), etcsDistanceTable_), 1);
    // The tables and the chart share the height; the user moves the border.
    auto* tablesPart = new QWidget;
    tablesPart->setLayout(etcsTables);
    // Zero margins keep the tables' edges in line with the label above the splitter.
    etcsTables->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Vertical, page);
    split->setObjectName(QStringLiteral("EtcsSplitter"));
    // Neither the tables nor the chart can be dragged down to nothing.
    split->setChildrenCollapsible(false);
    split->addWidget(tablesPart);
    split->addWidget(etcsView_);
    // The tables as tall as their rows, the chart taking the rest.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    auto* etcsLayout = new QVBoxLayout(page);
    etcsLayout->addWidget(etcsLabel_);
    etcsLayout->addWidget(split, 1);
    return page;
}

void AssessmentWindow::markStaleResults() {
    // Before the first assessment assessedSheet_ is empty, so no warning shows, whatever the sheet
    // holds.
    const bool stale = assessedSheet_ && !sameSheetShown(*assessedSheet_, session_.sheet());
    staleLabel_->setText(stale ? QStringLiteral("Wyniki poniżej dotyczą arkusza sprzed zmiany: "
                                                "naciśnij „Oceń”, aby ocenić go od nowa.")
                               : QString());
    // Hidden rather than left empty, so the label takes no height while results are current.
    staleLabel_->setVisible(stale);
}

void AssessmentWindow::showEtcsTab() {
    tabs_->setCurrentWidget(etcsTab_);
}

void AssessmentWindow::showSessionConditions() {
    showConditions(session_.assessmentConditions());
}

// Lays the fields out as caption/field pairs on three rows, with the two buttons in row 1 after
// the gradient column.
void AssessmentWindow::buildConditions(QGridLayout* grid) {
    speedsEdit_ = conditionEdit(this, "SpeedsEdit");
    speedsEdit_->setMinimumWidth(170);
    speedsEdit_->setPlaceholderText(QStringLiteral("do prędkości maksymalnej"));
    showPlaceholderWhole(*speedsEdit_);
    speedsEdit_->setToolTip(
        QStringLiteral("Prędkości krzywej oceny (100, 120, 140, 160) oddzielone przecinkami; "
                       "puste pole: każda do prędkości maksymalnej."));
    permittedSpeedEdit_ = conditionEdit(this, "PermittedSpeedEdit");
    gradientEdit_ = conditionEdit(this, "GradientEdit");
    gradientEdit_->setToolTip(QStringLiteral("Dodatnie pod górę, ujemne na spadku."));
    adhesionLimitEdit_ = conditionEdit(this, "AdhesionLimitEdit");
    curveBox_ = new QComboBox(this);
    curveBox_->setObjectName(QStringLiteral("CurveBox"));
    // The items follow the order of lambdaCurves(); conditionTexts() reads the curve back by
    // indexing the same list.
    for (const LambdaCurveInfo& curve : lambdaCurves()) {
        curveBox_->addItem(QString::fromUtf8(curve.label));
    }
    trainLengthEdit_ = conditionEdit(this, "TrainLengthEdit");
    trainLengthEdit_->setToolTip(
        QStringLiteral("Długość pociągu, w którym jedzie pojazd, dla danych hamowania ETCS."));
    categoryBox_ = new QComboBox(this);
    categoryBox_->setObjectName(QStringLiteral("CategoryBox"));
    for (const TrainCategoryInfo& category : trainCategories()) {
        categoryBox_->addItem(QString::fromUtf8(category.label));
    }
    auto* assessButton = new QPushButton(QStringLiteral("Oceń"), this);
    assessButton->setObjectName(QStringLiteral("AssessButton"));
    assessButton->setShortcut(QKeySequence(Qt::Key_F5));
    auto* addButton = new QPushButton(QStringLiteral("Dodaj pojazdy…"), this);
    addButton->setObjectName(QStringLiteral("AddVehiclesButton"));

    const auto put = [&](int row, int column, Condition condition, QWidget* field) {
        auto* caption = new QLabel(captionOf(condition), this);
        // The buddy lets the caption's mnemonic move focus to its field.
        caption->setBuddy(field);
        grid->addWidget(caption, row, column);
        grid->addWidget(field, row, column + 1);
    };
    put(0, 0, Condition::Speeds, speedsEdit_);
    put(0, 2, Condition::PermittedSpeed, permittedSpeedEdit_);
    put(0, 4, Condition::Gradient, gradientEdit_);
    put(1, 0, Condition::AdhesionLimit, adhesionLimitEdit_);
    put(1, 2, Condition::Curve, curveBox_);
    put(2, 0, Condition::TrainLength, trainLengthEdit_);
    put(2, 2, Condition::Category, categoryBox_);
    grid->addWidget(assessButton, 1, 4);
    grid->addWidget(addButton, 1, 5);
    // Column 6 is empty and takes all spare width, so the fields keep their size when the window
    // widens.
    grid->setColumnStretch(6, 1);

    connect(assessButton, &QPushButton::clicked, this,
            [this] { runHandler([this] { assess(); }); });
    connect(addButton, &QPushButton::clicked, this,
            [this] { runHandler([this] { askForVehicles(); }); });
    // Return in any text field assesses as the button does; the two combo boxes have no such
    // trigger.
    for (QLineEdit* edit :
         {speedsEdit_, permittedSpeedEdit_, gradientEdit_, adhesionLimitEdit_, trainLengthEdit_}) {
        connect(edit, &QLineEdit::returnPressed, this,
                [this] { runHandler([this] { assess(); }); });
    }
}

void AssessmentWindow::showConditions(const ConditionTexts& texts) {
    speedsEdit_->setText(qs(speedListText(texts.speedsKmh)));
    permittedSpeedEdit_->setText(qs(texts.permittedSpeed));
    gradientEdit_->setText(qs(texts.gradient));
    adhesionLimitEdit_->setText(qs(texts.adhesionLimit));
    // Index 0 is shown for the single-vehicle curve and index 1 for any other. The category index
    // is the enum's value, matching the order of trainCategories() that conditionTexts() indexes.
    curveBox_->setCurrentIndex(texts.curve == LambdaCurve::SingleVehicle ? 0 : 1);
    trainLengthEdit_->setText(qs(texts.trainLength));
    categoryBox_->setCurrentIndex(static_cast<int>(texts.category));
}

ConditionTexts AssessmentWindow::conditionTexts() const {
    ConditionTexts texts;
    texts.permittedSpeed = permittedSpeedEdit_->text().toStdString();
    texts.gradient = gradientEdit_->text().toStdString();
    texts.adhesionLimit = adhesionLimitEdit_->text().toStdString();
    texts.curve =
        lambdaCurves()[static_cast<std::size_t>(std::max(curveBox_->currentIndex(), 0))].curve;
    texts.trainLength = trainLengthEdit_->text().toStdString();
    texts.category =
        trainCategories()[static_cast<std::size_t>(std::max(categoryBox_->currentIndex(), 0))]
            .category;
    // The speeds are the only field parsed here. Its error is rethrown with the Speeds caption,
    // which conditionsAsTyped() relies on to mark the speeds field.
    try {
        texts.speedsKmh = readSpeedList(speedsEdit_->text().toStdString());
    } catch (const WelkorError& e) {
        throw WelkorError(assessmentErrorText(e, Condition::Speeds, std::nullopt));
    }
    return texts;
}

// Curve, and any value the switch does not list, falls through to the curve box.
QWidget* AssessmentWindow::conditionField(Condition condition) const {
    switch (condition) {
        case Condition::Speeds:
            return speedsEdit_;
        case Condition::PermittedSpeed:
            return permittedSpeedEdit_;
        case Condition::Gradient:
            return gradientEdit_;
        case Condition::AdhesionLimit:
            return adhesionLimitEdit_;
        case Condition::TrainLength:
            return trainLengthEdit_;
        case Condition::Category:
            return categoryBox_;
        case Condition::Curve:
            break;
    }
    return curveBox_;
}

void AssessmentWindow::markCondition(std::optional<Condition> failed, const QString& message) {
    for (const ConditionInfo& info : conditionFields()) {
        QWidget* field = conditionField(info.condition);
        // On the first call each field keeps its own tooltip under "plainToolTip", even an empty
        // one. Later calls restore that tooltip instead of an error message left from an earlier
        // failure.
        if (!field->property("plainToolTip").isValid()) {
            field->setProperty("plainToolTip", field->toolTip());
        }
        // With failed empty no field matches, so one call clears every mark; at most one field is
        // marked and focused.
        const bool marked = failed == info.condition;
        field->setProperty("conditionError", marked);
        field->setStyleSheet(marked ? QStringLiteral("border: 2px solid #c00000;") : QString());
        field->setToolTip(marked ? message : field->property("plainToolTip").toString());
        if (marked) {
            field->setFocus();
        }
    }
}

void AssessmentWindow::assess() {
    // The separator can change in the session between assessments, so it is refreshed before
    // anything is read or formatted.
    decimalSeparator_ = session_.decimalSeparator();
    const AssessmentConditions conditions = conditionsAsTyped();
    std::vector<FleetVehicle> fleet;
    // Kept for showDemand() and showEtcs(), which sample the session vehicle's stops from these
    // numbers after the assessment.
    currentNumbers_ = session_.sheet().numbers();
    fleet.push_back({session_.vehicleName().toStdString(), currentNumbers_});
    // Added vehicles bring the numbers read when their files were added; they do not follow later
    // edits.
    for (const AddedVehicle& vehicle : added_) {
        fleet.push_back({vehicle.path.toStdString(), vehicle.numbers});
    }
    const FleetSummary summary = assessWithProgress(fleet, conditions);
    // A run stopped before the first vehicle throws here, before the results or conditions_ are
    // replaced, so the tabs keep what they showed.
    if (summary.entries.empty()) {
        throw WelkorError("Ocenę przerwano, zanim oceniono pierwszy pojazd.");
    }
    conditions_ = conditions;
    assessedSheet_ = sheetValuesOf(session_.sheet());
    markStaleResults();
    speedsKmh_ = summary.speedsKmh;
    vehicles_.clear();
    // Entries are taken in fleet order: entry 0 gets the session's static result and entry i gets
    // added_[i - 1].statics. With three vehicles added, entry 2 pairs with added_[1].
    for (std::size_t i = 0; i < summary.entries.size(); ++i) {
        vehicles_.push_back(assessedVehicle(
            summary.entries[i], i == 0 ? session_.staticResult() : added_[i - 1].statics));
    }
    showResults();
    // Appended after showResults() has set the label. For example, Esc during a fleet of 4 with 2
    // done adds "oceniono 2 z 4".
    if (summary.stopped) {
        conditionsLabel_->setText(conditionsLabel_->text() +
                                  QStringLiteral("<br><b>Ocenę przerwano (Esc): oceniono %1 z %2 "
                                                 "pojazdów.</b>")
                                      .arg(summary.entries.size())
                                      .arg(fleet.size()));
    }
}

// The conditions as the fields show them, read over the session's; a field
// that does not read is marked and its error thrown. The session keeps the
// texts that read.
AssessmentConditions AssessmentWindow::conditionsAsTyped() {
    // conditionTexts() throws only for the speed list, so the speeds field is the one to mark.
    ConditionTexts texts;
    try {
        texts = conditionTexts();
    } catch (const WelkorError& e) {
        markCondition(Condition::Speeds, qs(e.what()));
        throw;
    }
    std::optional<Condition> failed;
    AssessmentConditions conditions;
    try {
        // The fields show the session's conditions as edited: read over
        // them by the one reading every command and window uses.
        conditions = readConditionsOver(session_.assessmentConditions(), editsOf(texts),
                                        decimalSeparator_, &failed);
    } catch (const WelkorError& e) {
        const std::string message = assessmentErrorText(e, failed, std::nullopt);
        markCondition(failed, qs(message));
        throw WelkorError(message);
    }
    // Only after every field has read are the marks cleared and the texts handed to the session,
    // so the session never keeps a text that failed.
    markCondition(std::nullopt, QString());
    session_.setAssessmentConditions(texts);
    return conditions;
}

// Many vehicles take a while: after half a second a busy cursor, the count
// done in the title, and Esc ends the assessment after the vehicle being
// taken. The vehicles are assessed off the window's thread, so that Esc
// also answers inside one long stop (a runaway vehicle on a downhill
// gradient takes seconds before its stop is known not to end).
FleetSummary AssessmentWindow::assessWithProgress(const std::vector<FleetVehicle>& fleet,
                                                  const AssessmentConditions& conditions) {
    // The plain title is saved so both the normal and the throwing path can put it back after
    // progress has changed it.
    const QString title = windowTitle();
    QElapsedTimer clock;
    clock.start();
    ProgressPace pace(fleet.size(), 0);
    FleetProgress progress;
    progress.progress = [this, &title, &clock, &pace](std::size_t done, std::size_t count) {
        const qint64 nowMs = clock.elapsed();
        // The title changes only while the guard runs, only for more than one vehicle, and only
        // when the pace says an update is due; assessing a single vehicle never touches it.
        if (guard_.running() && count > 1 && pace.due(done, nowMs)) {
            setWindowTitle(QStringLiteral("%1 (%2)").arg(
                title, QString::fromStdString(progressText(done, count, WorkPieces::Vehicles,
                                                           pace.remainingMs(done, nowMs)))));
        }
    };
    progress.stopRequested = [this] { return guard_.stopRequested(); };
    progress.callerStaysFree = true;
    // begin() and end() pair on both paths, so a failing assessment does not leave the window in
    // its busy state.
    guard_.begin(this);
    FleetSummary summary;
    try {
        summary =
            assessFleet(fleet, conditions, std::max(QThread::idealThreadCount(), 1), progress);
    } catch (...) {
        guard_.end();
        setWindowTitle(title);
        throw;
    }
    guard_.end();
    setWindowTitle(title);
    return summary;
}

void AssessmentWindow::addVehicles(const QStringList& paths) {
    const char separator = session_.decimalSeparator();
    for (const QString& path : paths) {
        // Each file is read into its own sheet with the session's separator, and its numbers and
        // static result are kept for every later assess(). If a file fails to read, the files
        // before it stay added and no assessment runs.
        RecalculatingSheet sheet(separator);
        applyDocument(readVehicleFile(path), sheet, separator);
        added_.push_back({path, sheet.numbers(), sheet.recalculate()});
    }
    assess();
    // Reached only when assess() did not throw; the side-by-side table is then shown.
    tabs_->setCurrentIndex(1);
}

void AssessmentWindow::askForVehicles() {
    const QStringList paths = QFileDialog::getOpenFileNames(
        this, QStringLiteral("Dodaj pojazdy"), VehicleFiles::lastFolder(),
        QStringLiteral("Pliki pojazdów (*.json);;Wszystkie pliki (*)"));
    // A cancelled dialog returns an empty list and changes nothing.
    if (!paths.isEmpty()) {
        addVehicles(paths);
    }
}

void AssessmentWindow::fill(QTableWidget* table, const TextTable& texts) {
    // clear() drops the old items and headers. The sizes come from the texts, so an empty
    // TextTable leaves a table with no rows or columns.
    table->clear();
    table->setColumnCount(static_cast<int>(texts.headers.size()));
    table->setRowCount(static_cast<int>(texts.rows.size()));
    QStringList headers;
    for (const std::string& header : texts.headers) {
        headers << qs(header);
    }
    table->setHorizontalHeaderLabels(headers);
    for (std::size_t row = 0; row < texts.rows.size(); ++row) {
        for (std::size_t column = 0; column < texts.rows[row].size(); ++column) {
            auto* item = new QTableWidgetItem(qs(texts.rows[row][column]));
            // The first column is left-aligned and every other column right-aligned so that
            // figures line up.
            item->setTextAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                               : Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(static_cast<int>(row), static_cast<int>(column), item);
        }
    }
}

void AssessmentWindow::showResults() {
    const char separator = decimalSeparator_;
    // vehicles_ is non-empty here because assess() throws on an empty summary before filling it.
    const AssessedVehicle& current = vehicles_.front();
    conditionsLabel_->setText(QStringLiteral("<b>") + session_.vehicleName().toHtmlEscaped() +
                              QStringLiteral("</b><br>") +
                              qs(conditionsLine(*conditions_, separator)).toHtmlEscaped());
    QStringList lines;
    // Without a static result the figures start directly with the assessment lines, or with the
    // reason it stopped.
    if (current.statics) {
        const StaticTexts statics = staticTexts(*current.statics, separator);
        lines << QStringLiteral("Nacisk: ") + qs(statics.force) + QStringLiteral(" kN; N/Q: ") +
                     qs(statics.ratio);
    }
    if (current.assessment) {
        fill(stopsTable_, stopsTable(*current.assessment, separator));
        for (const std::string& line : figureLines(*current.assessment, separator)) {
            lines << qs(line);
        }
    } else {
        fill(stopsTable_, {});
        lines << QStringLiteral("Ocena przerwana: ") + qs(current.error.value_or(""));
    }
    figuresLabel_->setText(lines.join(u'\n'));
    fill(summaryTable_, summaryTable(vehicles_, speedsKmh_, *conditions_, separator));

    std::vector<ChartedAssessment> charted;
    for (const AssessedVehicle& vehicle : vehicles_) {
        // Only vehicles with an assessment get a curve; a failed one appears only in the
        // side-by-side table.
        if (vehicle.assessment) {
            charted.push_back({qs(vehicle.name), vehicle.assessment->stops});
        }
    }
    // setChart gives up the view's ownership of the previous chart, so the old one is deleted
    // after the new one is in place.
    QChart* old = curveView_->chart();
    curveView_->setChart(makeLambdaCurveChart(charted, conditions_->curve, speedsKmh_, separator));
    delete old;

    const QString shown = demandSpeedBox_->currentText();
    demandSpeedBox_->clear();
    for (int speed : speedsKmh_) {
        demandSpeedBox_->addItem(QString::number(speed));
    }
    // Keeps the speed the user was looking at when the new list still has it. If 120 was shown and
    // the speeds are now 100 and 160, findText gives -1 and the first speed is chosen.
    demandSpeedBox_->setCurrentIndex(std::max(demandSpeedBox_->findText(shown), 0));
    showDemand();
    showEtcs();
}

void AssessmentWindow::showEtcs() {
    const AssessedVehicle& current = vehicles_.front();
    QChart* old = etcsView_->chart();
    // Every early exit empties the three tables and puts an empty chart in place of the old one,
    // which it deletes.
    const auto clear = [&](const QString& text) {
        etcsLabel_->setText(text);
        for (QTableWidget* table : {etcsEmergencyTable_, etcsServiceTable_, etcsDistanceTable_}) {
            fill(table, {});
        }
        etcsView_->setChart(new QChart);
        delete old;
    };
    if (!current.assessment) {
        clear(QStringLiteral("Brak oceny pojazdu, więc nie ma danych ETCS."));
        return;
    }
    EtcsComparison comparison;
    try {
        // A ConversionLimitError means the model refuses these figures; its text takes the tab's
        // place, built with the assessment so it can refer to them.
        comparison = compareWithConversionModel(*current.assessment, *conditions_,
                                                current.assessment->position);
    } catch (const ConversionLimitError& e) {
        clear(qs(etcsRefusalText(e, *current.assessment, decimalSeparator_)));
        return;
    }
    const char separator = decimalSeparator_;
    QStringList lines;
    lines << qs(etcsTrainLine(comparison, current.assessment->lambdaMinStop().speedKmh, separator));
    for (const std::string& line : etcsFigureLines(comparison, separator)) {
        lines << qs(line);
    }
    etcsLabel_->setText(lines.join(u'\n'));
    fill(etcsEmergencyTable_, etcsStepsTable(comparison.model.emergency, separator));
    fill(etcsServiceTable_, etcsStepsTable(comparison.model.service, separator));
    fill(etcsDistanceTable_, etcsDistanceTable(comparison, separator));
    // The stop from the highest speed assessed spans every step below it.
    const int speed = speedsKmh_.back();
    std::vector<DemandSample> samples;
    // The samples are collected through the callback, one push per sample, and charted against the
    // ETCS model's decelerations.
    sampleLevelStop(currentNumbers_, *conditions_, speed,
                    [&samples](const DemandSample& sample) { samples.push_back(sample); });
    etcsView_->setChart(makeEtcsDecelerationChart(comparison.model, samples, speed, separator));
    delete old;
}

void AssessmentWindow::showDemand() {
    // The checks run in order: nothing before the first assessment, nothing with an empty speed
    // box, and nothing when the session's vehicle has no assessment. conditions_ is set only
    // together with a non-empty vehicles_, so front() is reached only after a successful assess().
    if (!conditions_ || demandSpeedBox_->currentIndex() < 0 || !vehicles_.front().assessment) {
        return;
    }
    // The box holds the speeds as plain integers, so the text reads straight back as the stop's
    // start speed.
    const int speed = demandSpeedBox_->currentText().toInt();
    std::vector<DemandSample> samples;
    sampleAssessedStop(currentNumbers_, *conditions_, speed,
                       [&samples](const DemandSample& sample) { samples.push_back(sample); });
    QChart* old = demandView_->chart();
    demandView_->setChart(makeDemandChart(samples, speed, decimalSeparator_));
    delete old;
}

}  // namespace welkor
