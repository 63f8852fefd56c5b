#pragma once
// The main window: a strip of four flat tabs over four pages that lie at the
// same place on the window (the vehicle sheet, the brake test, the results
// log, and the page of vehicle files, charts and reports). It composes the
// pages, keeps the session of what the window knows, and does what reaches
// over several pages: a brake test run, the chart window, the report, the
// vehicle files, the regional settings, closing. The window computes
// nothing itself; its title is the status line of the last state shown.
//
// A menu bar lies above the design's client area of 417 x 241 (as a form's
// menu lies outside its client area): "Plik", "Obliczenia" and "Pomoc".
// Its actions call the handlers of the buttons that do the same, and carry
// the window's shortcuts.

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

#include "helpwindows.h"
#include "longrun.h"
#include "windowsession.h"

class QAction;
class QKeySequence;
class QMenu;
class QMenuBar;

namespace welkor {

class BrakeTestPage;
class AssessmentWindow;
class ChartWindow;
class DesignWindow;
class FilesPage;
class ResultsPage;
class TabStrip;
class VehicleFiles;
class VehiclePage;
class WindowPage;
class WindowRunDisplays;

class MainWindow : public QWidget {
    Q_OBJECT
  public:
    // Builds every control with its design values (no handler runs and
    // nothing is calculated), the title the initial status line, the
    // "Pojazd" page shown. The window stays hidden: start-up shows it.
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // What the window knows, as values.
    const WindowSession& session() const { return session_; }
    // Vehicle files, whose dialogs and question a test may answer.
    VehicleFiles& vehicleFiles() { return *files_; }
    // The chart window, once opened; it is kept when closed.
    ChartWindow* chartWindow() const { return chartWindow_; }
    // The design window, once opened; it is kept when closed.
    DesignWindow* designWindow() const { return designWindow_; }
    AssessmentWindow* assessmentWindow() const { return assessmentWindow_; }
    // Asks for the path of a report; a file dialog unless replaced (tests
    // answer without a dialog). An empty path cancels.
    std::function<QString()> askReportPath;

  protected:
    void changeEvent(QEvent* event) override;
    // Asks whether to save a changed vehicle first. During a long run the
    // close box stops the run; the window closes when it has ended.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void connectHandlers();
    void buildMenus();
    QAction* addMenuAction(QMenu* menu, const char* name, const char* text,
                           const QKeySequence& keys, std::function<void()> handler);
    // "Ostatnio otwierane": the vehicle files last opened or saved; one
    // that is gone is shown disabled.
    void showRecentFiles();
    // "Przewodnik" or "Słowniczek", made at its first showing and kept.
    void showHelp(QPointer<QWidget>& window, HelpText which);
    void chainFocusOrder();
    // The page of the tab chosen, alone.
    void showChosenPage();
    // A brake test run of the sheet and the test page as they stand.
    void runTest();
    // Opens the chart window (also a double-click into the log).
    void openChart();
    void openAssessment();
    // "Raport PDF…": the report of the sheet and the last run; the test is
    // run first when the sheet changed since.
    void writeReport();
    // "Dobór i marginesy…": opens the design window.
    void openDesign();

    WindowSession session_;
    QMenuBar* menuBar_;
    QMenu* recentMenu_ = nullptr;
    QWidget* client_;  // the design's client area, below the menu bar
    TabStrip* tabStrip_;
    VehiclePage* vehiclePage_;
    BrakeTestPage* testPage_;
    ResultsPage* resultsPage_;
    FilesPage* filesPage_;
    std::array<WindowPage*, 4> pages_;  // in the order of the tabs
    std::unique_ptr<VehicleFiles> files_;
    LongRunGuard longRun_;
    std::unique_ptr<WindowRunDisplays> displays_;
    ChartWindow* chartWindow_ = nullptr;
    DesignWindow* designWindow_ = nullptr;
    AssessmentWindow* assessmentWindow_ = nullptr;
    QPointer<QWidget> guideWindow_;
    QPointer<QWidget> glossaryWindow_;
    bool centred_ = false;
};

}  // namespace welkor
