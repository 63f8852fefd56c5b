// The design window: opened from "Dobór i marginesy…" on the "Różne" page; a
// solve whose answer "Wpisz do arkusza" types into the sheet, a target out
// of reach, the tolerance band and a Monte Carlo study with their charts,
// unusable input in the error box, and Esc stopping a long study.

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fstream>

#include "assessmentwindow.h"
#include "designwindow.h"
#include "pdftext.h"
#include "statictexts.h"
#include "windowtesting.h"

namespace welkor::testing_ui {
namespace {

class DesignWindowTest : public WindowTest {
  protected:
    DesignWindow& open() {
        click("ButtonDesign");
        DesignWindow* window = form->designWindow();
        if (window == nullptr) {
            throw std::runtime_error("no design window");
        }
        return *window;
    }
    static void set(DesignWindow& window, const char* name, const char* text) {
        lineEdit(window, name)->setText(qs(text));
    }
    static void choose(DesignWindow& window, const char* name, const char* item) {
        QComboBox* list = testing_ui::comboBox(window, name);
        list->setCurrentIndex(list->findText(qs(item)));
        ASSERT_GE(list->currentIndex(), 0) << item;
    }
    static std::string answer(DesignWindow& window) {
        return text(testing_ui::label(window, "DesignAnswer")->text());
    }
};

TEST_F(DesignWindowTest, ItsButtonLiesOnTheMiscPageWithItsWholeText) {
    const QPushButton* design = button("ButtonDesign");
    EXPECT_EQ(design->parentWidget(), page("Panel4"));
    EXPECT_EQ(design->text(), qs("Dobór i marginesy…"));
    EXPECT_EQ(design->geometry().topLeft(), QPoint(200, 104));
    EXPECT_LE(design->geometry().right(), 400);
    // The text is drawn whole, not cut at the button's edges.
    EXPECT_LE(design->fontMetrics().horizontalAdvance(design->text()) + 8, design->width());
}

TEST_F(DesignWindowTest, OpensOneResizableWindowThatIsNotModal) {
    EXPECT_EQ(form->designWindow(), nullptr);
    DesignWindow& window = open();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isWindow());
    EXPECT_EQ(window.windowModality(), Qt::NonModal);
    EXPECT_NE(window.minimumSize(), window.maximumSize());
    window.close();
    click("ButtonDesign");
    EXPECT_EQ(form->designWindow(), &window);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(DesignWindowTest, TheSolvedValueWrittenIntoTheSheetGivesTheTarget) {
    DesignWindow& window = open();
    choose(window, "DesignField", "Ciśnienie [bar]");
    set(window, "DesignTarget", "70");
    EXPECT_FALSE(testing_ui::button(window, "DesignWrite")->isEnabled());
    clickButton(window, "DesignSearch");
    EXPECT_EQ(answer(window), "Ciśnienie = 4,23 bar: N/Q 70,0% (cel: N/Q 70% ± 0,05)");
    // Searching alone leaves the sheet as it was.
    EXPECT_EQ(text(field(SheetField::Pressure)), "3,8");
    EXPECT_EQ(text(edit("Edit16")), "62,3%");

    ASSERT_TRUE(testing_ui::button(window, "DesignWrite")->isEnabled());
    clickButton(window, "DesignWrite");
    EXPECT_EQ(text(field(SheetField::Pressure)), "4,23");
    EXPECT_EQ(form->session().sheet().text(SheetField::Pressure), "4,23");
    EXPECT_EQ(text(edit("Edit16")), "70,0%");
    EXPECT_EQ(staticTexts(form->session().staticResult(), ',').ratio, "70,0%");
}

// A constant of the sheet's friction law is solved for like a field, and
// its answer is written into the law's texts.
TEST_F(DesignWindowTest, ALawsConstantIsSolvedAndWrittenIntoTheLaw) {
    QComboBox* material = comboBox("ComboBox2");
    material->setCurrentIndex(static_cast<int>(BlockMaterial::Parametric));
    DesignWindow& window = open();
    choose(window, "DesignFigure", "droga hamowania [m]");
    choose(window, "DesignField", "k1");
    set(window, "DesignTarget", "450");
    clickButton(window, "DesignSearch");
    EXPECT_EQ(answer(window),
              "k1 = 0,0355: droga hamowania z 100 km/h 450,14 m (cel: droga "
              "hamowania z 100 km/h 450 m ± 0,5 m)");
    clickButton(window, "DesignWrite");
    EXPECT_EQ(form->session().sheet().lawTexts().coefficients[0], "0,0355");
    EXPECT_EQ(form->session().sheet().lawTexts().coefficients[1], "200");
    EXPECT_EQ(material->currentIndex(), static_cast<int>(BlockMaterial::Parametric));
}

TEST_F(DesignWindowTest, ADistanceTargetIsSolvedOnTheSheetAsItStands) {
    field(SheetField::Mass)->setText(qs("60"));
    DesignWindow& window = open();
    choose(window, "DesignFigure", "droga hamowania [m]");
    choose(window, "DesignField", "Przekładnia");
    set(window, "DesignTarget", "700");
    clickButton(window, "DesignSearch");
    // A lighter wagon stops shorter: a smaller ratio than the 9,87 of the
    // 80 t one reaches 700 m.
    const std::string found = answer(window);
    EXPECT_EQ(found.rfind("Przekładnia = ", 0), 0u) << found;
    EXPECT_NE(found.find("droga hamowania z 100 km/h 70"), std::string::npos) << found;
    EXPECT_EQ(found.find("9,87"), std::string::npos) << found;
}

// The figures are computed under the conditions the assessment window last
// assessed under, as the tool computes them under a file's: on 10 ‰ uphill
// a ratio of 9,85 stops the wagon in 600 m, as `solve --gradient 10` finds,
// and the window says which conditions it took.
TEST_F(DesignWindowTest, FiguresFollowTheSessionsAssessmentConditions) {
    click("ButtonAssess");
    AssessmentWindow& assessment = *form->assessmentWindow();
    lineEdit(assessment, "GradientEdit")->setText(qs("10"));
    clickButton(assessment, "AssessButton");
    DesignWindow& window = open();
    choose(window, "DesignFigure", "droga hamowania [m]");
    choose(window, "DesignField", "Przekładnia");
    set(window, "DesignTarget", "600");
    clickButton(window, "DesignSearch");
    EXPECT_EQ(answer(window).rfind("Przekładnia = 9,85: droga hamowania z 100 km/h 599,72 m", 0),
              0u)
        << answer(window);
    const std::string conditions = text(testing_ui::label(window, "DesignConditions")->text());
    EXPECT_NE(conditions.find("pochylenie: 10 ‰"), std::string::npos) << conditions;
}

TEST_F(DesignWindowTest, ATargetOutOfReachLeavesNothingToWrite) {
    DesignWindow& window = open();
    choose(window, "DesignField", "Ciśnienie [bar]");
    set(window, "DesignTarget", "300");
    clickButton(window, "DesignSearch");
    EXPECT_EQ(answer(window),
              "Cel „N/Q 300% ± 0,05” jest poza zasięgiem: N/Q wynosi co najwyżej 101,6% (przy "
              "6 bar) w granicach pola Ciśnienie od 0,5 bar do 6 bar");
    EXPECT_FALSE(testing_ui::button(window, "DesignWrite")->isEnabled());
    EXPECT_EQ(text(field(SheetField::Pressure)), "3,8");
}

TEST_F(DesignWindowTest, UnusableInputIsShownInTheErrorBoxNamingTheField) {
    DesignWindow& window = open();
    const struct {
        const char* edit;
        const char* text;
        const char* button;
        const char* message;
    } cases[] = {
        {"DesignTarget", "x", "DesignSearch", "Cel: 'x' is not a valid floating point value."},
        {"DesignLow", "1,5,", "DesignSearch", "Od: '1,5,' is not a valid floating point value."},
        {"DesignSpeed", "0", "ButtonTornado", "Prędkość: podaj prędkość większą od zera."},
        {"McSamples", "0", "ButtonMonteCarlo", "Próbki: podaj liczbę całkowitą od 1 do 100000000."},
    };
    choose(window, "DesignFigure", "droga hamowania [m]");
    for (const auto& c : cases) {
        const QString before = lineEdit(window, c.edit)->text();
        set(window, c.edit, c.text);
        clickButton(window, c.button);
        const auto boxes = takeShownBoxes();
        ASSERT_EQ(boxes.size(), 1u) << c.message;
        EXPECT_EQ(text(boxes[0].text), c.message);
        lineEdit(window, c.edit)->setText(before);
    }
    // A tolerance the study cannot use.
    set(window, "McSamples", "10");
    QTableWidget* table = control<QTableWidget>(window, "ToleranceTable");
    table->item(0, 1)->setText(qs("-5%"));  // Masa
    clickButton(window, "ButtonTornado");
    const auto boxes = takeShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(text(boxes[0].text), "Masa: tolerancja musi być skończoną liczbą nieujemną.");
}

// A band end the field cannot take is refused as the tool refuses it,
// naming the field, the end and the range, before anything is computed.
TEST_F(DesignWindowTest, ABandEndTheFieldCannotTakeIsRefusedNamingIt) {
    DesignWindow& window = open();
    QTableWidget* table = control<QTableWidget>(window, "ToleranceTable");
    table->item(0, 1)->setText(qs("100%"));  // Masa: 80 t less 80 t
    clickButton(window, "ButtonTornado");
    const auto boxes = takeShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(text(boxes[0].text),
              "Koniec pasma tolerancji Masa = 0 t leży poza zakresem fizycznym pola (> 0 t), "
              "więc pasma nie można obliczyć: zmniejsz tolerancję tego pola.");
    EXPECT_FALSE(window.record().margins && window.record().margins->tornado);
}

// A study larger than the memory the process may still take is refused
// before it starts, as the tool refuses it, and the earlier results stay.
TEST_F(DesignWindowTest, AStudyTooLargeForTheMemoryLeftIsRefusedBeforeItStarts) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer maps far more address space than a limit leaves";
#else
    DesignWindow& window = open();
    set(window, "McSamples", "100000000");
    std::size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &before), 0);
    rlimit tight = before;
    tight.rlim_cur = pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + (64U << 20);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
    clickButton(window, "ButtonMonteCarlo");
    ASSERT_EQ(setrlimit(RLIMIT_AS, &before), 0);
    const auto boxes = takeShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    const std::string message = text(boxes[0].text);
    EXPECT_EQ(message.rfind("Badanie 100000000 próbek potrzebuje około ", 0), 0u) << message;
    EXPECT_NE(message.find("limit pamięci procesu (ulimit -v) pozostawia mu"), std::string::npos)
        << message;
    EXPECT_FALSE(window.record().margins);
#endif
}

TEST_F(DesignWindowTest, TheBandAndTheMonteCarloStudyShowTheirChartsAndFigures) {
    DesignWindow& window = open();
    set(window, "McSamples", "1000");
    set(window, "McLimit", "60");
    clickButton(window, "ButtonTornado");
    const QChart* tornado = control<QChartView>(window, "TornadoChart")->chart();
    ASSERT_EQ(tornado->series().size(), 1);
    ASSERT_TRUE(window.record().margins);
    ASSERT_TRUE(window.record().margins->tornado);
    EXPECT_EQ(window.record().margins->tornado->rows.size(), 2u);
    // The ends as the sheet gives them with those values typed in (static
    // --mass 76 and 84).
    const std::string summary = text(testing_ui::label(window, "MarginsSummary")->text());
    EXPECT_NE(summary.find("Masa ± 5%: 76 t → 65,6%, 84 t → 59,3%"), std::string::npos) << summary;

    clickButton(window, "ButtonMonteCarlo");
    ASSERT_TRUE(window.record().margins->monteCarlo);
    EXPECT_EQ(window.record().margins->monteCarlo->figures.size(), 1000u);
    // The band of the same figure and tolerances stays beside it.
    EXPECT_TRUE(window.record().margins->tornado);
    const QChart* histogram = control<QChartView>(window, "HistogramChart")->chart();
    EXPECT_EQ(histogram->series().size(), 3);  // the samples, the sheet, the limit
    EXPECT_EQ(progressBar(window, "McProgress")->value(), 1000);
    // The same study as welkor-cli margins --figure nq --tolerance mass=5%
    // --tolerance pressure=0,1 --samples 1000 --limit 60 (the table's order).
    const std::string after = text(testing_ui::label(window, "MarginsSummary")->text());
    for (const char* shown : {"Monte Carlo, próbek: 1000, ziarno 1", "Kwantyl 99,9%: 66,9%",
                              "Poniżej 60,0%: 14,9% (149 z 1000)"}) {
        EXPECT_NE(after.find(shown), std::string::npos) << shown << " missing in\n" << after;
    }
}

TEST_F(DesignWindowTest, EscStopsALongMonteCarloStudy) {
    DesignWindow& window = open();
    choose(window, "DesignFigure", "droga hamowania [m]");
    set(window, "McSamples", "1000000");
    QTimer::singleShot(800, &window, [&] { QTest::keyClick(&window, Qt::Key_Escape); });
    QElapsedTimer clock;
    clock.start();
    clickButton(window, "ButtonMonteCarlo");
    EXPECT_LT(clock.elapsed(), 5000) << "Esc did not stop the study";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    const std::string summary = text(testing_ui::label(window, "MarginsSummary")->text());
    EXPECT_EQ(summary.rfind("Monte Carlo przerwane po ", 0), 0u) << summary;
    EXPECT_FALSE(window.record().margins && window.record().margins->monteCarlo);
}

TEST_F(DesignWindowTest, TheReportStatesTheSolveAndTheStudyMadeOnItsSheet) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("raport.pdf"));
    form->askReportPath = [&path] { return path; };
    DesignWindow& window = open();
    set(window, "DesignTarget", "70");
    clickButton(window, "DesignSearch");
    clickButton(window, "DesignWrite");
    set(window, "McSamples", "200");
    clickButton(window, "ButtonTornado");
    clickButton(window, "ButtonMonteCarlo");
    click("ButtonReport");
    takeShownBoxes();  // the test run made first
    std::string text = testing_support::pdfText(path);
    for (const char* shown :
         {"Sekcje raportu: test, ocena hamulca, dobór, marginesy.",
          "Dobór: Ciśnienie = 4,23 bar: N/Q 70,0%", "Warunki: Krzywa oceny: Pojedynczy pojazd",
          "Marginesy", "Pasmo tolerancji (wartość arkusza 70,0%)", "Kwantyl 99,9%",
          "Pasmo tolerancji i rozkład figury"}) {
        EXPECT_NE(text.find(shown), std::string::npos) << shown << " missing in\n" << text;
    }
    // A sheet changed since: neither belongs to the report any more.
    field(SheetField::Mass)->setText(qs("70"));
    click("ButtonReport");
    takeShownBoxes();
    text = testing_support::pdfText(path);
    EXPECT_EQ(text.find("Dobór"), std::string::npos) << text;
    EXPECT_EQ(text.find("Marginesy"), std::string::npos) << text;
    // The first page says what it left out, and why.
    for (const char* shown :
         {"Sekcje raportu: test, ocena hamulca.", "Pominięto dobór:", "Pominięto marginesy:"}) {
        EXPECT_NE(text.find(shown), std::string::npos) << shown << " missing in\n" << text;
    }
}

// The bar tells how far a long study has come and how long the rest will
// take while it runs; Esc then takes the histogram of the study before
// away, so that it does not stand under the line that says this one was
// interrupted.
TEST_F(DesignWindowTest, ALongStudyShowsItsProgressAndEscTakesTheEarlierHistogramAway) {
    DesignWindow& window = open();
    set(window, "McSamples", "1000");
    clickButton(window, "ButtonMonteCarlo");
    const QChartView* histogram = control<QChartView>(window, "HistogramChart");
    ASSERT_FALSE(histogram->chart()->series().isEmpty());

    choose(window, "DesignFigure", "droga hamowania [m]");
    set(window, "McSamples", "1000000");
    QString shownAtEsc;
    int doneAtEsc = -1;
    QTimer::singleShot(1500, &window, [&] {
        const QProgressBar* bar = progressBar(window, "McProgress");
        shownAtEsc = bar->text();
        doneAtEsc = bar->value();
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    clickButton(window, "ButtonMonteCarlo");
    EXPECT_GT(doneAtEsc, 0);
    // "1 234 z 1 000 000 próbek, zostało ok. 2 h 5 min".
    EXPECT_TRUE(shownAtEsc.startsWith(QString::number(doneAtEsc).left(1)) &&
                shownAtEsc.contains(qs(" z 1 000 000 próbek, zostało ok. ")))
        << text(shownAtEsc);

    EXPECT_TRUE(histogram->chart()->series().isEmpty());
    EXPECT_FALSE(window.record().margins && window.record().margins->monteCarlo);
    const std::string summary = text(testing_ui::label(window, "MarginsSummary")->text());
    EXPECT_EQ(summary.rfind("Monte Carlo przerwane po ", 0), 0u) << summary;
    EXPECT_NE(summary.find(" z 1 000 000 próbek. Histogram wcześniejszego badania usunięto."),
              std::string::npos)
        << summary;
    // Nothing of the earlier study of N/Q stands beside the interrupted
    // study of a distance: neither its summary nor its figure's name on the
    // empty charts.
    EXPECT_EQ(summary.find("N/Q"), std::string::npos) << summary;
    EXPECT_FALSE(histogram->chart()->title().contains(u"N/Q")) << text(histogram->chart()->title());
    const QChartView* band = control<QChartView>(window, "TornadoChart");
    EXPECT_FALSE(band->chart()->title().contains(u"N/Q")) << text(band->chart()->title());
}

// Results made of an earlier sheet say so: "Wpisz do arkusza" makes the
// sheet the solve's own but not the band's; an edit of the sheet outdates
// both; a new search and a new band take the marks away.
TEST_F(DesignWindowTest, ResultsOfTheSheetBeforeAChangeAreMarked) {
    DesignWindow& window = open();
    const QLabel* stale = testing_ui::label(window, "StaleResults");
    clickButton(window, "ButtonTornado");
    choose(window, "DesignField", "Ciśnienie [bar]");
    set(window, "DesignTarget", "70");
    clickButton(window, "DesignSearch");
    EXPECT_TRUE(stale->isHidden());

    clickButton(window, "DesignWrite");
    EXPECT_FALSE(stale->isHidden());
    EXPECT_EQ(text(stale->text()),
              "Pasmo tolerancji i Monte Carlo poniżej dotyczą arkusza sprzed zmiany: policz je "
              "ponownie.");

    replaceByTyping(field(SheetField::Mass), qs("60"));
    EXPECT_NE(text(stale->text()).find("Wynik „Szukaj” powyżej dotyczy arkusza sprzed zmiany"),
              std::string::npos)
        << text(stale->text());

    clickButton(window, "DesignSearch");
    clickButton(window, "ButtonTornado");
    EXPECT_TRUE(stale->isHidden());
}

}  // namespace
}  // namespace welkor::testing_ui
