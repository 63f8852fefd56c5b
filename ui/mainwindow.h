#pragma once
// The main window: a strip of four flat tabs over four pages that lie at the
// same place on the window (the vehicle parameter sheet with its presets,
// the brake test, the results log, and the page of vehicle files, charts
// and reports). Every
// control is a public member named as in the window's design, with the same
// objectName. The handlers read and write the controls through the numeric
// core's sheet and display interfaces; the window computes nothing itself.

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "longrun.h"
#include "sheet.h"
#include "staticbrakeforce.h"
#include "testrun.h"
#include "windowdisplays.h"
#include "windowsheet.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace welkor {

class ChartWindow;
class NeedleGauge;
struct VehicleReport;
class TabStrip;
class VehicleFiles;

class TForm1 : public QWidget {
    Q_OBJECT
  public:
    // Builds every control with its design values (no handler runs and
    // nothing is calculated), sets the title to the initial status line,
    // readies the Test button, selects the first item of both lists, then runs
    // FormCreate. The window stays hidden: start-up shows it.
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Handlers.
    void FormCreate();         // leaves the window hidden, applies the page rule
    void TabControl1Change();  // a tab chosen by the user: the page rule
    void Edit5Change();        // static brake force and braking ratio
    void Button1Click();       // a brake test run
    void Button2Click();       // preset 412Za empty
    void Button3Click();       // preset 412Za loaded
    void Button4Click();       // preset 111A (Button33)
    void ButtonChartClick();   // opens the chart window (also a double-click on the log)
    void ButtonReportClick();  // "Raport PDF…": the report of the sheet and the last run

    // The chart window, once opened; it is kept when closed.
    ChartWindow* chartWindow() const { return chartWindow_; }
    // Asks for the path of a report; a file dialog unless replaced (tests
    // answer without a dialog). An empty path cancels.
    std::function<QString()> askReportPath;

    // The separator of the regional settings, as taken at construction and
    // at the last locale change.
    char decimalSeparator() const { return decimalSeparator_; }
    // The line edit that holds a sheet field.
    QLineEdit* sheetEdit(SheetField field) const;
    // Vehicle files: the current file, the buttons' handlers, the question
    // whether to save changes.
    VehicleFiles& files() const { return *files_; }
    // The vehicle's name for charts and reports: the current file's base
    // name, else the caption of the preset last applied, else "bez nazwy".
    QString vehicleName() const;

    // The window: tab strip and pages.
    TabStrip* TabControl1;
    QFrame* Panel1;  // "Pojazd": vehicle parameter sheet
    QFrame* Panel2;  // "Testy": brake test
    QFrame* Panel3;  // "Wyniki": results log
    QFrame* Panel4;  // "Różne": vehicle files, charts and reports

    // Vehicle page: sheet fields (see sheetEdit), result fields, lists,
    // the R check box, the preset buttons and the captions over the fields.
    QLineEdit *Edit1, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit9, *Edit10, *Edit11, *Edit12,
        *Edit13, *Edit14, *Edit15, *Edit17;
    QLineEdit* Edit8;       // "Nacisk": total block force, kN
    QLineEdit* Edit16;      // "N/Q": braking ratio, %
    QComboBox* ComboBox1;   // "Łożyska"
    QComboBox* ComboBox2;   // "Materiał"
    QCheckBox* CheckBox3;   // "R"
    QPushButton* Button2;   // "412Za — P"
    QPushButton* Button3;   // "412Za — Ł"
    QPushButton* Button33;  // "111A"
    QLabel *Label1, *Label5, *Label6, *Label7, *Label8, *Label9, *Label10, *Label11, *Label12,
        *Label13, *Label14, *Label15, *Label16, *Label21, *Label22, *Label23, *Label24, *Label25;

    // Test page.
    QLabel *Label2, *Label3, *Label4, *Label17, *Label19, *Label20;
    QLabel* Label18;             // braking intensity, %
    NeedleGauge* CGauge1;        // brake pipe pressure, 100 units per bar
    NeedleGauge* CGauge2;        // brake cylinder pressure
    QLineEdit* Edit2;            // "Prędkość": entered speed, km/h
    QCheckBox* CheckBox1;        // "Wykres": speed sweep
    QCheckBox* CheckBox2;        // "Czyść": clear the log when a run starts
    QPushButton* Button1;        // "Test"
    QProgressBar* ProgressBar1;  // "Postęp": speed lost in the current stop
    QProgressBar* ProgressBar2;  // "Ogólem": progress of the run

    // Results page.
    QPlainTextEdit* Memo1;

    // "Różne" page, its left half: vehicle files.
    QLabel* FileCaption;        // "Plik pojazdu:"
    QLabel* FileNameLabel;      // the current file's name, or "bez nazwy"
    QPushButton* NewButton;     // "Nowy" (Ctrl+N)
    QPushButton* OpenButton;    // "Otwórz…" (Ctrl+O)
    QPushButton* SaveButton;    // "Zapisz" (Ctrl+S)
    QPushButton* SaveAsButton;  // "Zapisz jako…" (Ctrl+Shift+S)
    // "Różne" page, its right half: charts and reports.
    QPushButton* ButtonChart;   // "Wykres…"
    QPushButton* ButtonReport;  // "Raport PDF…"

  protected:
    void changeEvent(QEvent* event) override;
    // Asks whether to save a changed vehicle file first. During a long run
    // the close box stops the run; the window closes when it has ended.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A click into Nacisk or N/Q recalculates.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildVehiclePage();
    void buildTestPage();
    void buildResultsPage();
    void buildFilesPage();
    void buildReportControls();
    // The report of the sheet as it stands and of the last run.
    VehicleReport currentReport() const;
    void chainTabOrder();
    void connectHandlers();
    void applyPresetByKey(const char* key);
    void buildChartControls();
    // Hands the run that just ended to the chart window, once it was opened.
    void showRunInChart(bool sweep);
    // The field whose text a failed calculation could not use gets a light
    // red background and the message as its tooltip, until it converts.
    void markFailedField(const std::optional<StaticFailure>& failure);

    char decimalSeparator_;
    bool centred_ = false;
    std::optional<SheetField> markedField_;
    LongRunGuard longRun_;
    WindowSheet sheet_;
    WindowTestPage testPage_;
    WindowRunDisplays displays_;
    std::unique_ptr<VehicleFiles> files_;
    ChartWindow* chartWindow_ = nullptr;
    // The runs the results log holds, for the chart window.
    struct LoggedRun {
        SheetValues sheet;  // as the run read it
        bool sweep = false;
        std::vector<StopRecord> stops;
        QString vehicle;
        std::optional<float> interruptedAtMs;
    };
    std::vector<LoggedRun> loggedRuns_;

    // The test page as the last run read it, and the sheet's last static
    // result, for the report; whether the sheet changed since the last run
    // (or no run has been made yet).
    TestPageValues lastRunPage_;
    StaticResult lastStatic_;
    bool sheetChangedSinceRun_ = true;
};

// The tooltip of a sheet field: its meaning and unit.
QString fieldTip(SheetField field);

// The main window, set when its construction begins.
extern TForm1* Form1;

}  // namespace welkor
