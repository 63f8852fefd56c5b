// The assessment window: opened from "Ocena hamulca…" on the "Różne" page,
// found and driven by its controls' names as a user's clicks and keys
// would.

#include <QAbstractSeries>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLogValueAxis>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXYSeries>

#include <gtest/gtest.h>

#include "assessmentwindow.h"
#include "designwindow.h"
#include "errors.h"
#include "longrun.h"
#include "mainwindow.h"
#include "presets.h"
#include "recalculatingsheet.h"
#include "vehiclefile.h"
#include "vehiclefiles.h"
#include "windowtesting.h"

namespace welkor::testing_ui {
namespace {

using AssessButton = WindowTest;

QTableWidget* table(const QWidget& window, const char* name) {
    return control<QTableWidget>(window, name);
}

// The table's rows as shown, cells joined by spaces.
QStringList rowsOf(const QTableWidget* t) {
    QStringList rows;
    for (int row = 0; row < t->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < t->columnCount(); ++column) {
            const QTableWidgetItem* item = t->item(row, column);
            cells << (item ? item->text() : QString());
        }
        rows << cells.join(u' ').trimmed();
    }
    return rows;
}

QStringList seriesNames(const QChartView* view) {
    QStringList names;
    for (QAbstractSeries* s : view->chart()->series()) {
        names << s->name();
    }
    return names;
}

// A preset written to a vehicle file, as "Zapisz jako…" would.
QString presetFile(const QTemporaryDir& dir, const char* key) {
    RecalculatingSheet sheet(',');
    applyPreset(*findPreset(key), sheet, ',');
    const QString path = dir.filePath(QString::fromLatin1(key) + QStringLiteral(".json"));
    saveVehicleFile(path, sheet, TestPageValues{}, ',');
    return path;
}

TEST_F(AssessButton, LiesOnTheMiscPageUnderTheReportButton) {
    const QPushButton* assess = button("ButtonAssess");
    EXPECT_EQ(assess->parentWidget(), page("Panel4"));
    EXPECT_EQ(assess->text(), qs("Ocena hamulca…"));
    EXPECT_EQ(assess->geometry(), QRect(200, 72, 97, 25));
}

TEST_F(AssessButton, OpensOneResizableWindowWithTheDefaultWagonAssessed) {
    EXPECT_EQ(form->assessmentWindow(), nullptr);
    click("ButtonAssess");
    AssessmentWindow* window = form->assessmentWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->windowTitle(), qs("Welkor — ocena hamulca"));
    EXPECT_EQ(window->windowModality(), Qt::NonModal);
    EXPECT_NE(window->minimumSize(), window->maximumSize());

    // The default conditions, and the default wagon's figures under them.
    EXPECT_EQ(lineEdit(*window, "SpeedsEdit")->text(), QString());
    EXPECT_EQ(lineEdit(*window, "PermittedSpeedEdit")->text(), qs("120"));
    EXPECT_EQ(lineEdit(*window, "GradientEdit")->text(), qs("0"));
    EXPECT_EQ(lineEdit(*window, "AdhesionLimitEdit")->text(), qs("0,15"));
    EXPECT_EQ(testing_ui::comboBox(*window, "CurveBox")->currentText(),
              qs("Pojedynczy pojazd (EN 16834)"));
    EXPECT_EQ(rowsOf(table(*window, "StopsTable")),
              (QStringList{qs("100 648,92 40,22 71,4% 0,139 0,01 0,051 96,30 3,69 139,6"),
                           qs("120 966,97 50,32 67,5% 0,139 0,02 0,048 116,32 5,22 157,0")}));
    // τ max and τ of the fully applied brake under their own headers.
    const QTableWidget* stops = table(*window, "StopsTable");
    EXPECT_EQ(stops->horizontalHeaderItem(4)->text(), qs("τ max"));
    EXPECT_EQ(stops->horizontalHeaderItem(6)->text(), qs("τ pełnego hamowania"));
    const QString figures = testing_ui::label(*window, "FiguresLabel")->text();
    EXPECT_TRUE(figures.contains(qs("λ: 67,5% przy 120 km/h"))) << text(figures);
    EXPECT_TRUE(figures.contains(qs("τ max: 0,139 przy 0,01 km/h"))) << text(figures);

    // A second click shows the same window, with the sheet as it stands now.
    window->close();
    clickTab(*form, 0);
    replaceByTyping(field(SheetField::Mass), qs("60"));
    click("ButtonAssess");
    EXPECT_EQ(form->assessmentWindow(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(rowsOf(table(*window, "StopsTable")).front().contains(qs("648,92")));
}

// The conditions as typed: one speed on an uphill gradient gives a shorter
// stop than on the level, shown beside the level stop that λ comes from;
// Enter in a condition assesses as "Oceń" does.
TEST_F(AssessButton, AssessesUnderTheConditionsTyped) {
    click("ButtonAssess");
    AssessmentWindow& window = *form->assessmentWindow();
    replaceByTyping(lineEdit(window, "SpeedsEdit"), qs("100"));
    replaceByTyping(lineEdit(window, "GradientEdit"), qs("10"));
    QTest::keyClick(lineEdit(window, "GradientEdit"), Qt::Key_Return);
    const QStringList rows = rowsOf(table(window, "StopsTable"));
    ASSERT_EQ(rows.size(), 1);
    const QStringList cells = rows.front().split(u' ');
    EXPECT_EQ(cells.at(1), qs("648,92"));
    EXPECT_EQ(cells.at(5), qs("71,4%"));
    const double distance = QString(cells.at(3)).replace(u',', u'.').toDouble();
    EXPECT_GT(distance, 500);
    EXPECT_LT(distance, 648.92);
    EXPECT_TRUE(
        testing_ui::label(window, "ConditionsLabel")->text().contains(qs("pochylenie: 10 ‰")));
}

// A condition that does not read or hold: the error box names it, and the
// results shown stay those of the last assessment.
TEST_F(AssessButton, NamesTheConditionThatDoesNotReadOrHold) {
    struct Case {
        const char* edit;
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {"GradientEdit", "x", "Pochylenie: 'x' is not a valid floating point value."},
        {"SpeedsEdit", "130",
         "Prędkość oceny 130 km/h nie leży na krzywej oceny: wybierz 100, "
         "120, 140 lub 160 km/h."},
        {"SpeedsEdit", "1x0",
         "Prędkość oceny '1x0' nie jest liczbą całkowitą km/h: podaj na "
         "przykład 100,120."},
        {"AdhesionLimitEdit", "0", "Granica przyczepności musi być większa od zera."},
        {"GradientEdit", "-1000",
         "Pochylenie -1000 ‰ leży poza zakresem od -100 do 100 ‰: podaj pochylenie z tego "
         "zakresu."},
    };
    click("ButtonAssess");
    AssessmentWindow& window = *form->assessmentWindow();
    const QStringList before = rowsOf(table(window, "StopsTable"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit* edit = lineEdit(window, c.edit);
        const QString kept = edit->text();
        replaceByTyping(edit, qs(c.typed));
        clickButton(window, "AssessButton");
        const std::vector<ShownBox> boxes = takeShownBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(text(boxes[0].text), c.message);
        EXPECT_EQ(rowsOf(table(window, "StopsTable")), before);
        // The field at fault is marked with the message.
        EXPECT_TRUE(edit->property("conditionError").toBool());
        EXPECT_EQ(text(edit->toolTip()), c.message);
        edit->setText(kept);
    }
    // Assessed again, no field stays marked.
    clickButton(window, "AssessButton");
    for (const char* name : {"SpeedsEdit", "GradientEdit", "AdhesionLimitEdit"}) {
        EXPECT_FALSE(lineEdit(window, name)->property("conditionError").toBool()) << name;
    }
}

// Vehicles added from files stand beside the current one in the table, and
// on the assessment curve chart as points of their own; a file that does
// not read is named.
TEST_F(AssessButton, AddsVehicleFilesSideBySideAndOnTheCurveChart) {
    QTemporaryDir dir;
    const QString wagon = presetFile(dir, "412Za-P");
    const QString coach = presetFile(dir, "111A");
    click("ButtonAssess");
    AssessmentWindow& window = *form->assessmentWindow();
    window.addVehicles({wagon, coach});

    const QStringList rows = rowsOf(table(window, "SummaryTable"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0].startsWith(qs("bez nazwy 488,8 62,3% 67,5% 120 648,92"))) << text(rows[0]);
    EXPECT_TRUE(rows[1].startsWith(wagon + qs(" 133,4 64,8% 122,1% 100 400,10"))) << text(rows[1]);
    EXPECT_TRUE(rows[2].startsWith(coach + qs(" 504,4 131,9% 131,6% 100 373,05"))) << text(rows[2]);
    EXPECT_TRUE(rows[2].endsWith(qs("tak tak"))) << text(rows[2]);

    const QChartView* curve = control<QChartView>(window, "CurveChartView");
    EXPECT_EQ(seriesNames(curve),
              (QStringList{qs("100 km/h"), qs("120 km/h"), qs("bez nazwy"), wagon, coach}));
    for (QAbstractAxis* axis : curve->chart()->axes()) {
        EXPECT_EQ(axis->type(), QAbstractAxis::AxisTypeLogValue);
    }
    // The coach's point at 100 km/h: its λ against its stopping distance.
    const auto* points = qobject_cast<QXYSeries*>(curve->chart()->series().at(4));
    ASSERT_TRUE(points);
    ASSERT_EQ(points->count(), 2);
    EXPECT_NEAR(points->at(0).x(), 131.64, 0.01);
    EXPECT_NEAR(points->at(0).y(), 373.05, 0.01);

    EXPECT_THROW(window.addVehicles({dir.filePath(QStringLiteral("brak.json"))}), WelkorError);
    EXPECT_EQ(rowsOf(table(window, "SummaryTable")).size(), 3);
}

// The conditions assessed under are the vehicle's: its file keeps them,
// "Nowy" starts from the defaults, opening the file brings them back.
TEST_F(AssessButton, TheVehicleFileKeepsTheConditionsAssessedUnder) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wagon.json"));
    VehicleFiles& files = form->vehicleFiles();
    files.chooseSavePath = [&path](const QString&) { return path; };
    files.chooseOpenPath = [&path](const QString&) { return path; };
    click("ButtonAssess");
    AssessmentWindow& window = *form->assessmentWindow();
    replaceByTyping(lineEdit(window, "SpeedsEdit"), qs("100"));
    replaceByTyping(lineEdit(window, "GradientEdit"), qs("-5"));
    clickButton(window, "AssessButton");
    click("SaveButton");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("\"speeds\": [100]")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("\"gradient\": \"-5\"")) << bytes.toStdString();

    click("NewButton");
    click("ButtonAssess");
    EXPECT_EQ(lineEdit(window, "SpeedsEdit")->text(), QString());
    EXPECT_EQ(lineEdit(window, "GradientEdit")->text(), qs("0"));
    click("OpenButton");
    click("ButtonAssess");
    EXPECT_EQ(lineEdit(window, "SpeedsEdit")->text(), qs("100"));
    EXPECT_EQ(lineEdit(window, "GradientEdit")->text(), qs("-5"));
    EXPECT_EQ(table(window, "StopsTable")->rowCount(), 1);
    EXPECT_TRUE(takeShownBoxes().empty());
}

// The demand along the stop chosen: deceleration and τ against time, τ
// peaking at the stop's τ max.
TEST_F(AssessButton, ChartsTheDemandAlongTheStopChosen) {
    click("ButtonAssess");
    AssessmentWindow& window = *form->assessmentWindow();
    QComboBox* speeds = testing_ui::comboBox(window, "DemandSpeedBox");
    ASSERT_EQ(speeds->count(), 2);
    const QChartView* view = control<QChartView>(window, "DemandChartView");
    EXPECT_EQ(seriesNames(view), (QStringList{qs("Opóźnienie"), qs("τ")}));
    const auto* tau = qobject_cast<QXYSeries*>(view->chart()->series().at(1));
    ASSERT_TRUE(tau);
    double highest = 0;
    for (const QPointF& point : tau->points()) {
        highest = std::max(highest, point.y());
    }
    EXPECT_NEAR(highest, 0.138939, 1e-6);
    EXPECT_TRUE(view->chart()->title().contains(qs("100 km/h")));
}

// The ETCS tab: the default wagon's lowest λ (67,5% at 120 km/h) as an
// onboard unit converts it for a 400 m passenger train in P: V_lim 102,22
// km/h, 0,5822 m/s² below it; 5,02 s to build up; from 100 km/h 802,1 m
// against the simulated 648,9 m. A train outside the model is refused by
// name, no figure shown.
TEST_F(AssessButton, ShowsTheEtcsBrakingDataBesideTheVehicle) {
    click("ButtonAssess");
    AssessmentWindow& window = *form->assessmentWindow();
    const QString label = testing_ui::label(window, "EtcsLabel")->text();
    EXPECT_TRUE(label.contains(qs("Pociąg pasażerski, 400 m, nastawienie P; λ pojazdu 67,5%")))
        << text(label);
    EXPECT_TRUE(
        label.contains(qs("Hamowanie nagłe: λ0 67,4908%, V_lim 102,22 km/h, czas "
                          "narastania 5,02 s")))
        << text(label);
    EXPECT_EQ(rowsOf(table(window, "EtcsEmergencyTable")),
              (QStringList{qs("0,00 102,22 0,5822"), qs("102,22 120,00 0,5401"),
                           qs("120,00 150,00 0,4264"), qs("150,00 180,00 0,4122"),
                           qs("180,00 powyżej 0,4060")}));
    EXPECT_EQ(rowsOf(table(window, "EtcsDistanceTable")),
              (QStringList{qs("100 802,1 648,9 153,2"), qs("120 1142,0 967,0 175,0")}));
    const QChartView* view = control<QChartView>(window, "EtcsChartView");
    EXPECT_EQ(seriesNames(view), (QStringList{qs("ETCS: hamowanie nagłe"),
                                              qs("ETCS: hamowanie służbowe"), qs("Symulacja")}));
    EXPECT_TRUE(view->chart()->title().contains(qs("120 km/h")));

    // A freight train beyond 1500 m, then a passenger train in G.
    replaceByTyping(lineEdit(window, "TrainLengthEdit"), qs("1600"));
    testing_ui::comboBox(window, "CategoryBox")->setCurrentIndex(1);
    clickButton(window, "AssessButton");
    EXPECT_EQ(text(testing_ui::label(window, "EtcsLabel")->text()),
              "Model przeliczeniowy ETCS nie obejmuje pociągu towarowego dłuższego niż 1500 m.");
    EXPECT_EQ(table(window, "EtcsDistanceTable")->rowCount(), 0);
    replaceByTyping(lineEdit(window, "TrainLengthEdit"), qs("400"));
    testing_ui::comboBox(window, "CategoryBox")->setCurrentIndex(0);
    // The position is the sheet's: "Nastawienie" G on the vehicle page.
    testing_ui::comboBox(*form, "PositionList")->setCurrentIndex(1);
    clickButton(window, "AssessButton");
    EXPECT_TRUE(testing_ui::label(window, "EtcsLabel")
                    ->text()
                    .startsWith(qs(
                        "Model przeliczeniowy ETCS nie podaje czasu narastania hamowania pociągu "
                        "pasażerskiego w nastawieniu G")));
    EXPECT_TRUE(takeShownBoxes().empty());
}

// A vehicle whose λ lies below the model's 30 % (1,2 bar in the cylinder:
// 22,9% at 120 km/h) is refused with its λ beside the limit, written with
// the separator in force.
TEST_F(AssessButton, RefusesALambdaBelowTheModelStatingTheVehiclesLambda) {
    replaceByTyping(field(SheetField::Pressure), qs("1,2"));
    click("ButtonAssess");
    AssessmentWindow& window = *form->assessmentWindow();
    EXPECT_EQ(text(testing_ui::label(window, "EtcsLabel")->text()),
              "Model przeliczeniowy ETCS nie obejmuje pojazdu: jego procent masy hamującej λ jest "
              "mniejszy niż 30 % (λ pojazdu 22,9%, najmniejszy w ocenie, przy 120 km/h)");
    EXPECT_EQ(table(window, "EtcsDistanceTable")->rowCount(), 0);
    EXPECT_TRUE(takeShownBoxes().empty());
}

// Esc answers inside one long stop: a vehicle on a steep downhill gradient
// runs for seconds before its stop is known not to end, and Esc ends it
// within half a second, the other windows meanwhile saying in their titles
// why they do not answer.
TEST_F(AssessButton, EscEndsOneLongStopWithinHalfASecond) {
    form->show();
    const QString mainTitle = form->windowTitle();
    click("ButtonAssess");
    AssessmentWindow& window = *form->assessmentWindow();
    replaceByTyping(lineEdit(window, "SpeedsEdit"), qs("100"));
    replaceByTyping(lineEdit(window, "GradientEdit"), qs("-80"));
    QElapsedTimer clock;
    qint64 escMs = -1;
    QString mainTitleDuringRun;
    QTimer::singleShot(1000, &window, [&] {
        mainTitleDuringRun = form->windowTitle();
        escMs = clock.elapsed();
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    clock.start();
    try {
        window.assess();
        ADD_FAILURE() << "the assessment was not interrupted";
    } catch (const WelkorError& e) {
        EXPECT_STREQ(e.what(), "Ocenę przerwano, zanim oceniono pierwszy pojazd.");
    }
    const qint64 endMs = clock.elapsed();
    ASSERT_GE(escMs, 0) << "the run ended before Esc was pressed";
    EXPECT_LT(endMs - escMs, 500) << "Esc at " << escMs << " ms, the run ended at " << endMs;
    EXPECT_EQ(mainTitleDuringRun, mainTitle + LongRunGuard::busyTitleSuffix());
    EXPECT_EQ(form->windowTitle(), mainTitle);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The results follow the sheet: an answer written into it by the design
// window marks them as made of the sheet before; "Oceń" takes the mark away.
TEST_F(AssessButton, ResultsOfTheSheetBeforeAWriteIntoItAreMarked) {
    click("ButtonAssess");
    AssessmentWindow& window = *form->assessmentWindow();
    const QLabel* stale = testing_ui::label(window, "StaleResults");
    EXPECT_TRUE(stale->isHidden());

    click("ButtonDesign");
    QWidget& design = *form->designWindow();
    QComboBox* fields = testing_ui::comboBox(design, "DesignField");
    fields->setCurrentIndex(fields->findText(qs("Ciśnienie [bar]")));
    lineEdit(design, "DesignTarget")->setText(qs("70"));
    clickButton(design, "DesignSearch");
    clickButton(design, "DesignWrite");
    EXPECT_FALSE(stale->isHidden());
    EXPECT_EQ(text(stale->text()),
              "Wyniki poniżej dotyczą arkusza sprzed zmiany: naciśnij „Oceń”, aby ocenić go od "
              "nowa.");

    clickButton(window, "AssessButton");
    EXPECT_TRUE(stale->isHidden());
}

}  // namespace
}  // namespace welkor::testing_ui
