// The main window's part in the reports: the "Raport PDF…" button on the
// "Różne" page and what the window knows of the last run. The window only
// gathers what it shows; the report library writes the document.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "errorbox.h"
#include "errors.h"
#include "mainwindow.h"
#include "reportwriter.h"
#include "statusline.h"
#include "vehiclereport.h"

namespace welkor {

void TForm1::buildReportControls() {
    ButtonReport = new QPushButton(QString::fromUtf8("Raport PDF…"), Panel4);
    ButtonReport->setObjectName(QStringLiteral("ButtonReport"));
    ButtonReport->setGeometry(200, 40, 97, 25);
    connect(ButtonReport, &QPushButton::clicked, this,
            [this] { runHandler([this] { ButtonReportClick(); }); });
    // Any change of the sheet (a preset writes it field by field) makes the
    // last run out of date for a report.
    const auto sheetChanged = [this] { sheetChangedSinceRun_ = true; };
    for (const SheetFieldInfo& info : sheetFields()) {
        connect(sheetEdit(info.field), &QLineEdit::textChanged, this, sheetChanged);
    }
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, sheetChanged);
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, sheetChanged);
    connect(CheckBox3, &QCheckBox::toggled, this, sheetChanged);
}

VehicleReport TForm1::currentReport() const {
    return recordedVehicleReport(vehicleName().toStdString(), sheet_, lastStatic_, lastRunPage_,
                                 displays_.record(), decimalSeparator_);
}

void TForm1::ButtonReportClick() {
    const QString path = askReportPath
                             ? askReportPath()
                             : QFileDialog::getSaveFileName(
                                   this, QString::fromUtf8("Raport PDF"),
                                   QDir::home().filePath(vehicleName() + QStringLiteral(".pdf")),
                                   QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty()) {
        return;
    }
    // The report states the sheet as it stands: a run made before its last
    // change would not belong to it, so the test is run first, as by a
    // click on Test (an error is shown as then, and stated in the report).
    const bool runFirst = sheetChangedSinceRun_;
    if (runFirst) {
        runHandler([this] { Button1Click(); });
    }
    VehicleReport report = currentReport();
    report.runMadeForReport = runFirst;
    writeVehicleReport({report}, path);
    if (runFirst) {
        QMessageBox::information(this, applicationTitle(),
                                 QString::fromUtf8("Od ostatniej zmiany arkusza nie wykonano "
                                                   "testu, więc wykonano go przed "
                                                   "sporządzeniem raportu."));
    }
}

}  // namespace welkor
