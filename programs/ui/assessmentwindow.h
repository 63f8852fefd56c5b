#pragma once
// The assessment window "Welkor — ocena hamulca": a separate, resizable
// window that is not modal, opened by "Ocena hamulca…" on the "Różne" page.
// Above, the conditions as typed (the speeds to assess, "Prędkość
// maksymalna", "Pochylenie [‰]", the adhesion limit, the curve); below, the
// results of the current vehicle (its stops and figures), the vehicles side
// by side (the current one and those "Dodaj pojazdy…" added), the λ points
// on the assessment curve, the demand along a stop, and the ETCS braking
// data the vehicle's λ gives beside what the vehicle does. The window only
// lays out: the texts come from the assessment's text library, the figures
// from the assessment, the charts from the charts library.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "assessmenttexts.h"
#include "conditiontexts.h"
#include "conversionmodel.h"
#include "fleet.h"
#include "longrun.h"
#include "sheet.h"
#include "sheetnumbers.h"

QT_BEGIN_NAMESPACE
class QChartView;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QTableWidget;
class QTabWidget;
QT_END_NAMESPACE

namespace welkor {

class WindowSession;

class AssessmentWindow : public QWidget {
  public:
    // Starts from the session's conditions: those the vehicle's file keeps
    // (the defaults for a new vehicle), or those last assessed under.
    explicit AssessmentWindow(WindowSession& session, QWidget* parent = nullptr);

    // Shows the session's conditions again (the vehicle may have changed
    // since the window was last open).
    void showSessionConditions();

    // Assesses the current vehicle, and the vehicles added, under the
    // conditions as typed, which the session then keeps for the vehicle's
    // file. Throws WelkorError for a condition that does
    // not read or hold, naming it; a vehicle's own error is shown in its
    // results.
    void assess();
    // Reads the vehicle files and adds them to the vehicles side by side,
    // then assesses. Throws the VehicleFileError of a file that does not
    // read; the files before it are added.
    void addVehicles(const QStringList& paths);

    // Brings the ETCS tab to the front.
    void showEtcsTab();

    // The conditions as typed.
    ConditionTexts conditionTexts() const;
    // The vehicles side by side as last assessed: the current one first.
    const std::vector<AssessedVehicle>& vehicles() const { return vehicles_; }

  private:
    // The result tabs, built with their controls.
    QWidget* vehiclePage();
    QWidget* demandPage();
    QWidget* etcsPage();
    AssessmentConditions conditionsAsTyped();
    FleetSummary assessWithProgress(const std::vector<FleetVehicle>& fleet,
                                    const AssessmentConditions& conditions);
    struct AddedVehicle {
        QString path;
        SheetNumbers numbers;
        StaticResult statics;
    };

    void buildConditions(QGridLayout* grid);
    QWidget* conditionField(Condition condition) const;
    // Marks the field of the condition that does not read or hold (a red
    // frame, the message as its tool tip, the focus), and clears the mark
    // of every other field; none clears every mark.
    void markCondition(std::optional<Condition> failed, const QString& message);
    void showConditions(const ConditionTexts& texts);
    void askForVehicles();
    void showResults();
    void showDemand();
    // The ETCS tab: the current vehicle's conversion, or why there is none.
    void showEtcs();
    // Marks the results shown as made of the sheet before its last change,
    // or takes the mark away when they were made of the sheet as it stands.
    void markStaleResults();
    static void fill(QTableWidget* table, const TextTable& texts);

    WindowSession& session_;
    char decimalSeparator_;
    QLineEdit* speedsEdit_;
    QLineEdit* permittedSpeedEdit_;
    QLineEdit* gradientEdit_;
    QLineEdit* adhesionLimitEdit_;
    QComboBox* curveBox_;
    QLineEdit* trainLengthEdit_;
    QComboBox* categoryBox_;
    QTabWidget* tabs_;
    QWidget* etcsTab_;
    QLabel* staleLabel_;
    QLabel* conditionsLabel_;
    QTableWidget* stopsTable_;
    QLabel* figuresLabel_;
    QTableWidget* summaryTable_;
    QChartView* curveView_;
    QComboBox* demandSpeedBox_;
    QChartView* demandView_;
    QLabel* etcsLabel_;
    QTableWidget* etcsEmergencyTable_;
    QTableWidget* etcsServiceTable_;
    QTableWidget* etcsDistanceTable_;
    QChartView* etcsView_;

    std::vector<AddedVehicle> added_;
    std::optional<AssessmentConditions> conditions_;  // as last assessed
    std::vector<int> speedsKmh_;
    std::vector<AssessedVehicle> vehicles_;
    SheetNumbers currentNumbers_;               // the current vehicle as last assessed
    std::optional<SheetValues> assessedSheet_;  // the sheet it was read from
    LongRunGuard guard_;
};

}  // namespace welkor
