#include "mainwindow.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>

#include <exception>
#include <optional>

#include "assessmenttexts.h"
#include "assessmentwindow.h"
#include "braketestpage.h"
#include "chartwindow.h"
#include "decimalseparator.h"
#include "designwindow.h"
#include "errorbox.h"
#include "errors.h"
#include "filespage.h"
#include "helpwindows.h"
#include "reportwriter.h"
#include "resultspage.h"
#include "runinputs.h"
#include "statusline.h"
#include "tabstrip.h"
#include "vehiclefiles.h"
#include "vehiclepage.h"
#include "windowdisplays.h"
#include "windowplacement.h"

namespace welkor {

namespace {

// Client area at 96 pixels per inch.
constexpr int kClientWidth = 417;
constexpr int kClientHeight = 241;
constexpr int kTabWidth = 92;

// A stand-in for "MS Sans Serif" 8 pt (11 pixels at 96 dpi): fontconfig maps
// the name to DejaVu Sans; both fallbacks have every Polish letter. DejaVu
// Sans runs about a sixth wider than the design's font, so it is set
// semi-condensed (a condensed face where installed, else a synthesised
// one) to keep the captions within the design's widths.
QFont formFont() {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setStretch(QFont::SemiCondensed);
    return font;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QWidget(parent), session_(systemDecimalSeparator()) {
    setObjectName(QStringLiteral("Form1"));
    setFont(formFont());
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowTitle(QString::fromStdString(initialStatusLine(session_.decimalSeparator())));

    // The menu bar lies above the client area, which keeps the design's
    // size and every control's place in it.
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("MainMenu"));
    menuBar_->setNativeMenuBar(false);
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("ClientArea"));
    client_->setFixedSize(kClientWidth, kClientHeight);

    testPage_ = new BrakeTestPage(session_, client_);
    resultsPage_ = new ResultsPage(client_);
    filesPage_ = new FilesPage(client_);
    vehiclePage_ = new VehiclePage(session_, client_);
    pages_ = {vehiclePage_, testPage_, resultsPage_, filesPage_};
    tabStrip_ = new TabStrip(kTabWidth, client_);
    tabStrip_->setObjectName(QStringLiteral("TabControl1"));
    tabStrip_->setGeometry(8, 8, 401, 25);
    for (const char* tab : {"Pojazd", "Testy", "Wyniki", "Różne"}) {
        tabStrip_->addTab(QString::fromUtf8(tab));
    }
    tabStrip_->setCurrentIndex(0);

    files_ =
        std::make_unique<VehicleFiles>(session_, *vehiclePage_, *testPage_, *filesPage_, *this);
    displays_ =
        std::make_unique<WindowRunDisplays>(session_, *this, *testPage_, *resultsPage_, longRun_);
    chainFocusOrder();
    buildMenus();
    connectHandlers();
    showChosenPage();

    const int menuHeight = menuBar_->sizeHint().height();
    menuBar_->setGeometry(0, 0, kClientWidth, menuHeight);
    client_->move(0, menuHeight);
    setFixedSize(kClientWidth, menuHeight + kClientHeight);
}

MainWindow::~MainWindow() = default;

void MainWindow::chainFocusOrder() {
    std::vector<QWidget*> order = {tabStrip_};
    for (const WindowPage* page : pages_) {
        const std::vector<QWidget*> controls = page->focusOrder();
        order.insert(order.end(), controls.begin(), controls.end());
    }
    for (std::size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

void MainWindow::connectHandlers() {
    connectHandler(tabStrip_, &QTabBar::currentChanged, this, [this] { showChosenPage(); });
    connect(vehiclePage_, &VehiclePage::presetChosen, this,
            [this](const Preset& preset) { runHandler([&] { files_->applyPreset(preset); }); });
    connectHandler(testPage_, &BrakeTestPage::testRequested, this, [this] { runTest(); });
    connectHandler(resultsPage_, &ResultsPage::chartRequested, this, [this] { openChart(); });
    // The buttons of "Różne" do what the menu's actions do.
    const std::pair<void (FilesPage::*)(), const char*> requests[] = {
        {&FilesPage::newRequested, "NewAction"},
        {&FilesPage::openRequested, "OpenAction"},
        {&FilesPage::saveRequested, "SaveAction"},
        {&FilesPage::saveAsRequested, "SaveAsAction"},
        {&FilesPage::chartRequested, "ChartAction"},
        {&FilesPage::reportRequested, "ReportAction"},
        {&FilesPage::assessRequested, "AssessAction"},
        {&FilesPage::designRequested, "DesignAction"},
    };
    for (const auto& [request, name] : requests) {
        auto* action = menuBar_->findChild<QAction*>(QString::fromLatin1(name));
        connect(filesPage_, request, action, &QAction::trigger);
    }
}

QAction* MainWindow::addMenuAction(QMenu* menu, const char* name, const char* text,
                                   const QKeySequence& keys, std::function<void()> handler) {
    QAction* action = menu->addAction(QString::fromUtf8(text));
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(keys);
    connectHandler(action, &QAction::triggered, this, std::move(handler));
    return action;
}

void MainWindow::buildMenus() {
    QMenu* file = menuBar_->addMenu(QStringLiteral("&Plik"));
    file->setObjectName(QStringLiteral("FileMenu"));
    addMenuAction(file, "NewAction", "&Nowy", QKeySequence(Qt::CTRL | Qt::Key_N),
                  [this] { files_->newVehicle(); });
    addMenuAction(file, "OpenAction", "&Otwórz…", QKeySequence(Qt::CTRL | Qt::Key_O),
                  [this] { files_->open(); });
    recentMenu_ = file->addMenu(QStringLiteral("Ostatnio o&twierane"));
    recentMenu_->setObjectName(QStringLiteral("RecentMenu"));
    addMenuAction(file, "SaveAction", "&Zapisz", QKeySequence(Qt::CTRL | Qt::Key_S),
                  [this] { files_->save(); });
    addMenuAction(file, "SaveAsAction", "Zapisz &jako…",
                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { files_->saveAs(); });
    file->addSeparator();
    addMenuAction(file, "ReportAction", "&Raport PDF…", QKeySequence(Qt::CTRL | Qt::Key_P),
                  [this] { writeReport(); });
    file->addSeparator();
    // As the close box: the question before a changed vehicle is lost.
    addMenuAction(file, "QuitAction", "Za&kończ", QKeySequence(Qt::CTRL | Qt::Key_Q),
                  [this] { close(); });
    // Files may have come or gone since the list was last shown.
    connect(file, &QMenu::aboutToShow, this, [this] { showRecentFiles(); });
    showRecentFiles();

    QMenu* work = menuBar_->addMenu(QStringLiteral("&Obliczenia"));
    work->setObjectName(QStringLiteral("WorkMenu"));
    addMenuAction(work, "TestAction", "&Test", QKeySequence(Qt::Key_F5), [this] {
        if (!longRun_.running()) {
            runTest();
        }
    });
    addMenuAction(work, "ChartAction", "&Wykres…", QKeySequence(Qt::Key_F6),
                  [this] { openChart(); });
    work->addSeparator();
    addMenuAction(work, "AssessAction", "&Ocena hamulca…", QKeySequence(Qt::Key_F7),
                  [this] { openAssessment(); });
    addMenuAction(work, "EtcsAction", "Dane &ETCS…", QKeySequence(Qt::Key_F8), [this] {
        openAssessment();
        assessmentWindow_->showEtcsTab();
    });
    addMenuAction(work, "DesignAction", "&Dobór i marginesy…", QKeySequence(Qt::Key_F9),
                  [this] { openDesign(); });
    addMenuAction(work, "LawAction", "&Prawo tarcia…", QKeySequence(Qt::CTRL | Qt::Key_L),
                  [this] { vehiclePage_->editLaw(); });

    QMenu* help = menuBar_->addMenu(QStringLiteral("Pomo&c"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    addMenuAction(help, "GuideAction", "&Przewodnik", QKeySequence(Qt::Key_F1),
                  [this] { showHelp(guideWindow_, HelpText::Guide); });
    addMenuAction(help, "GlossaryAction", "&Słowniczek", QKeySequence(Qt::SHIFT | Qt::Key_F1),
                  [this] { showHelp(glossaryWindow_, HelpText::Glossary); });
    help->addSeparator();
    addMenuAction(help, "AboutAction", "&O programie", QKeySequence(),
                  [this] { showAboutBox(this); });
}

void MainWindow::showRecentFiles() {
    recentMenu_->clear();
    const QStringList paths = VehicleFiles::recentFiles();
    int number = 0;
    for (const QString& path : paths) {
        ++number;
        QString shown = QDir::toNativeSeparators(path);
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* action = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(number).arg(shown));
        action->setObjectName(QStringLiteral("RecentAction%1").arg(number));
        // A file gone since is shown, but cannot be chosen.
        action->setEnabled(QFileInfo(path).isFile());
        connectHandler(action, &QAction::triggered, this, [this, path] {
            files_->openPath(path);
            showRecentFiles();
        });
    }
    if (paths.isEmpty()) {
        recentMenu_->addAction(QStringLiteral("(brak)"))->setEnabled(false);
    }
}

void MainWindow::showHelp(QPointer<QWidget>& window, HelpText which) {
    if (!window) {
        window = helpWindow(which, this);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void MainWindow::showChosenPage() {
    const int index = tabStrip_->currentIndex();
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        pages_[i]->setVisible(static_cast<int>(i) == index);
    }
}

void MainWindow::runTest() {
    session_.beginRun();
    longRun_.begin(this);
    std::optional<RunEnd> end;
    std::exception_ptr failure;
    try {
        end = runBrakeTest(readRunInputs(session_.sheet().numbers(), session_.testPage(),
                                         session_.decimalSeparator()),
                           *displays_);
    } catch (...) {
        failure = std::current_exception();
    }
    longRun_.end();
    // The stops that finished before an error stay in the log and the chart;
    // the error is the one reported.
    try {
        if (chartWindow_) {
            chartWindow_->followLog();
        }
    } catch (...) {
        if (!failure) {
            throw;
        }
    }
    if (longRun_.closeRequested()) {
        close();  // the close box pressed during the run
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (end && end->error) {
        throw WelkorError(windowErrorMessage(*end->error));
    }
}

void MainWindow::openChart() {
    if (!chartWindow_) {
        chartWindow_ = new ChartWindow(session_, this);
    }
    chartWindow_->show();
    chartWindow_->raise();
    chartWindow_->activateWindow();
}

void MainWindow::openAssessment() {
    if (!assessmentWindow_) {
        assessmentWindow_ = new AssessmentWindow(session_, this);
    } else {
        assessmentWindow_->showSessionConditions();
    }
    assessmentWindow_->show();
    assessmentWindow_->raise();
    assessmentWindow_->activateWindow();
    // The vehicle as it stands now, under the conditions shown.
    assessmentWindow_->assess();
}

void MainWindow::openDesign() {
    if (!designWindow_) {
        // The answer is typed into the vehicle page's field, as a user's
        // edit: the session follows and the static result recalculates.
        designWindow_ = new DesignWindow(
            session_, longRun_,
            [this](Quantity field, const std::string& text) {
                setQuantityText(*vehiclePage_, field, text);
            },
            this);
    }
    designWindow_->show();
    designWindow_->raise();
    designWindow_->activateWindow();
}

void MainWindow::writeReport() {
    const QString path =
        askReportPath ? askReportPath()
                      : QFileDialog::getSaveFileName(
                            this, QString::fromUtf8("Raport PDF"),
                            QDir::home().filePath(session_.vehicleName() + QStringLiteral(".pdf")),
                            QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty()) {
        return;
    }
    // The report states the sheet as it stands: a run made before its last
    // change would not belong to it, so the test is run first, as by a
    // click on Test (an error is shown as then, and stated in the report).
    const bool runFirst = !session_.reportFresh();
    if (runFirst) {
        runHandler([this] { runTest(); });
    }
    VehicleReport report = session_.report();
    report.runMadeForReport = runFirst;
    writeVehicleReport({report}, path);
    if (runFirst) {
        QMessageBox::information(this, applicationTitle(),
                                 QString::fromUtf8("Od ostatniej zmiany arkusza nie wykonano "
                                                   "testu, więc wykonano go przed "
                                                   "sporządzeniem raportu."));
    }
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) {
        session_.setDecimalSeparator(systemDecimalSeparator());
        if (chartWindow_) {
            chartWindow_->separatorChanged();
        }
    }
    QWidget::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (longRun_.running()) {
        // No question inside a run: it stops, then closes the window again.
        longRun_.requestClose();
        event->ignore();
        return;
    }
    bool mayClose = false;
    runHandler([&] { mayClose = files_->maySetAside(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void MainWindow::showEvent(QShowEvent* event) {
    if (!centred_ && !event->spontaneous()) {
        // Centred on the desktop at its first showing; later showings keep
        // the position it has.
        centred_ = true;
        centreOnDesktop(*this);
    }
    QWidget::showEvent(event);
}

}  // namespace welkor
