#pragma once
// The window "Welkor — dobór i marginesy": a separate, resizable window,
// not modal, over the session's sheet as it stands. At the top the figure
// of interest (N/Q, a stopping distance, λ at a speed or its lowest, τ)
// with its speed and λ curve, and the assessment's conditions the figure
// was last computed under (the session's: the vehicle file's, or those the
// assessment window last assessed under); then the solve: the field to vary, the
// target and the bounds, "Szukaj" with what it found, and "Wpisz do
// arkusza", which types the answer into the sheet's field as a user's
// edit would (the static result recalculates). Below, the tolerance table
// (a tolerance per field, absolute or "5%", and whether it scatters
// normally), the Monte Carlo options, "Pasmo tolerancji" and "Monte Carlo"
// with their charts side by side and the study's figures. A Monte Carlo
// study shows its progress and stops on Esc, kept alive by the window's
// guard of long work.
//
// The window only adapts widgets: the words come from the design texts,
// the figures from the design library, the charts from the charts library.

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "designstudy.h"
#include "sheet.h"
#include "studyreader.h"

QT_BEGIN_NAMESPACE
class QChartView;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
QT_END_NAMESPACE

namespace welkor {

class LongRunGuard;
class WindowSession;

class DesignWindow : public QWidget {
  public:
    // `writeField` types a text into a field of the sheet, as the vehicle
    // page does for a user's edit.
    DesignWindow(WindowSession& session, LongRunGuard& longRun,
                 std::function<void(Quantity, const std::string&)> writeField,
                 QWidget* parent = nullptr);

    // What the last search and the last study gave, kept by the session for
    // the report.
    const DesignRecord& record() const { return record_; }

    // The handlers of the buttons; each throws a WelkorError with a Polish
    // message for an input that cannot be used.
    void search();
    void writeAnswer();
    // The figure and the tolerances as the window shows them.
    MarginsStudy studyAsTyped() const;
    // The study kept, when it was of the same figure and tolerances: a
    // band and a Monte Carlo study of one input are kept together.
    const MarginsStudy* studyOfSameInput(const MarginsStudy& study) const;
    // Keeps a study of the sheet as it stands and shows it.
    void keepStudy(MarginsStudy study);
    void runTornado();
    void runMonteCarlo();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    // The window's three parts, built with their controls and connections.
    QGroupBox* figureBox();
    QGroupBox* solveBox();
    QGroupBox* marginsBox();
    QTableWidget* toleranceTable(QWidget* parent) const;
    MonteCarloResult monteCarloWithProgress(const SheetNumbers& numbers, const Figure& figure,
                                            const MonteCarloSetup& setup);
    void showInterruptedStudy(const MarginsStudy& study, std::size_t done, std::size_t samples);
    // The study's inputs as typed, for the one reader of a study.
    StudyTexts studyTexts() const;
    FigureChoice figureChoice() const;
    // The conditions the figure is computed under: the session's, read as
    // every command and window reads them, with the figure's curve.
    AssessmentConditions conditions(const FigureChoice& choice) const;
    void showConditions(const AssessmentConditions& conditions);
    void figureKindChanged();
    void showMargins();
    // Says which results shown were made of the sheet before its last
    // change (the label hides when none was).
    void markStaleResults();

    WindowSession& session_;
    LongRunGuard& longRun_;
    std::function<void(Quantity, const std::string&)> writeField_;
    DesignRecord& record_;  // the session's

    QComboBox* figureList_;
    QLineEdit* speedEdit_;
    QComboBox* curveList_;
    QLabel* conditionsLabel_;
    QComboBox* fieldList_;
    QLineEdit* targetEdit_;
    QLineEdit* lowEdit_;
    QLineEdit* highEdit_;
    QLabel* answerLabel_;
    QPushButton* writeButton_;
    QTableWidget* toleranceTable_;
    QLineEdit* samplesEdit_;
    QLineEdit* seedEdit_;
    QLineEdit* frictionEdit_;
    QLineEdit* limitEdit_;
    QProgressBar* progress_;
    QLabel* summaryLabel_;
    QLabel* staleLabel_;
    QChartView* tornadoView_;
    QChartView* histogramView_;
};

}  // namespace welkor
