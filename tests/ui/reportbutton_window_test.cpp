// "Raport PDF…" on the page "Różne": the report of the sheet as it stands
// and of the last run, a run made first when the sheet changed since, and a
// path that cannot be written reported in the error box. The file dialog is
// answered by the test.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "assessmentwindow.h"
#include "mainwindow.h"
#include "pdftext.h"
#include "windowtesting.h"

namespace welkor::testing_ui {
namespace {

using testing_support::pdfText;
using testing_support::stopRows;

constexpr const char* kRunFirstMessage =
    "Od ostatniej zmiany arkusza nie wykonano testu, więc wykonano go przed sporządzeniem "
    "raportu.";

class ReportButton : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath(QStringLiteral("raport.pdf"));
        form->askReportPath = [this] {
            ++asked;
            return path;
        };
    }

    void clickReport() { click("ButtonReport"); }

    QTemporaryDir folder;
    QString path;
    int asked = 0;
};

TEST_F(ReportButton, StandsOnThePageRozne) {
    EXPECT_EQ(button("ButtonReport")->parentWidget(), page("Panel4"));
    EXPECT_EQ(button("ButtonReport")->text(), qs("Raport PDF…"));
    EXPECT_EQ(button("ButtonReport")->geometry(), QRect(200, 40, 97, 25));
}

TEST_F(ReportButton, OnAFreshWindowRunsTheTestFirstAndSaysSo) {
    clickReport();
    EXPECT_EQ(asked, 1);
    // The run is the one a click on Test makes: the window shows it too.
    EXPECT_EQ(log()->toPlainText(), qs("100,00\t648,92\t40,22"));
    const auto boxes = takeShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, qs(kRunFirstMessage));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Information);

    const std::string text = pdfText(path);
    EXPECT_NE(text.find("Test wykonano przy sporządzaniu raportu"), std::string::npos) << text;
    for (const char* shown : {"Pojazd: bez nazwy", "488,8", "62,3%", "czas 40,22 s"}) {
        EXPECT_NE(text.find(shown), std::string::npos) << shown << " missing in\n" << text;
    }
    EXPECT_EQ(stopRows(text),
              (std::vector<std::vector<std::string>>{{"1", "100,00", "648,92", "40,22", "0,595"}}));
}

// The report's "Ocena": the vehicle assessed under the conditions it keeps,
// those last assessed under in the assessment window.
TEST_F(ReportButton, StatesTheAssessmentUnderTheVehiclesConditions) {
    click("ButtonAssess");
    QWidget& window = *form->assessmentWindow();
    replaceByTyping(lineEdit(window, "SpeedsEdit"), qs("100"));
    replaceByTyping(lineEdit(window, "GradientEdit"), qs("10"));
    clickButton(window, "AssessButton");
    // The stop on the gradient, beside the level stop λ comes from.
    const std::string distance =
        testing_ui::text(control<QTableWidget>(window, "StopsTable")->item(0, 3)->text());
    clickReport();
    takeShownBoxes();
    const std::string report = pdfText(path);
    const std::size_t section = report.find("Ocena\n");
    ASSERT_NE(section, std::string::npos) << report;
    const std::string ocena = report.substr(section);
    EXPECT_NE(ocena.find("prędkości oceny: 100 km/h; pochylenie: 10 ‰"), std::string::npos)
        << ocena;
    EXPECT_NE(ocena.find(distance), std::string::npos) << distance << "\n" << ocena;
    EXPECT_NE(distance, "648,92");
    // The level stop stands beside it, λ its figure: 71,4%, as on the level.
    EXPECT_NE(ocena.find("648,92"), std::string::npos) << ocena;
    EXPECT_NE(ocena.find("71,4%"), std::string::npos) << ocena;
}

TEST_F(ReportButton, ReportsTheLastRunUntilTheSheetChanges) {
    checkBox("CheckBox1")->setChecked(true);
    edit("Edit2")->setText(qs("10"));
    click("Button1");
    // The speed typed after the run is not the run's.
    edit("Edit2")->setText(qs("50"));
    clickReport();
    EXPECT_TRUE(takeShownBoxes().empty());
    std::string text = pdfText(path);
    EXPECT_EQ(stopRows(text).size(), 3u) << text;
    EXPECT_NE(text.find("Prędkość: 10 km/h; seria hamowań"), std::string::npos) << text;
    EXPECT_EQ(text.find("Test wykonano przy"), std::string::npos);

    // A changed field makes the last run out of date: the test runs again,
    // now a sweep to 50 km/h.
    edit("Edit1")->setText(qs("90"));
    clickReport();
    ASSERT_EQ(takeShownBoxes().size(), 1u);
    text = pdfText(path);
    EXPECT_EQ(stopRows(text).size(), 11u) << text;
    EXPECT_NE(text.find("Masa"), std::string::npos);
    EXPECT_NE(text.find("90"), std::string::npos);
    EXPECT_NE(text.find("Test wykonano przy"), std::string::npos);
}

TEST_F(ReportButton, AListOrTheRCheckBoxIsAChangeOfTheSheetToo) {
    click("Button1");
    checkBox("CheckBox3")->setChecked(true);
    clickReport();
    ASSERT_EQ(takeShownBoxes().size(), 1u);
    click("Button1");
    comboBox("ComboBox2")->setCurrentIndex(1);
    clickReport();
    ASSERT_EQ(takeShownBoxes().size(), 1u);
    EXPECT_NE(pdfText(path).find("P10 Bgu"), std::string::npos);
}

TEST_F(ReportButton, NamesTheVehicleAfterThePresetLastApplied) {
    click("Button33");
    clickReport();
    ASSERT_EQ(takeShownBoxes().size(), 1u);
    EXPECT_NE(pdfText(path).find("Pojazd: 111A"), std::string::npos);
}

TEST_F(ReportButton, ACancelledDialogWritesNothing) {
    form->askReportPath = [] { return QString(); };
    clickReport();
    EXPECT_TRUE(log()->toPlainText().isEmpty());
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST_F(ReportButton, AnUnwritablePathShowsTheErrorBoxAndLeavesNoFile) {
    click("Button1");
    path = folder.filePath(QStringLiteral("brak/raport.pdf"));
    clickReport();
    const auto boxes = takeShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].text.toStdString(),
              "Nie można zapisać pliku „" + path.toStdString() + "”: folder „" +
                  folder.filePath(QStringLiteral("brak")).toStdString() + "” nie istnieje.");
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

}  // namespace
}  // namespace welkor::testing_ui
