#pragma once
// The chart window "Welkor — wykres": a separate, resizable window that is
// not modal and follows the results log while it exists. A run that cleared
// the log replaces the curves; one that appended to it adds its curves
// beside the earlier ones (a run of the other kind, sweep or single stop,
// starts the chart anew, as the two kinds share no axes). The chart itself
// is made by the charts library; the window only shows it and saves it.

#include <QWidget>

#include <vector>

#include "runchart.h"

QT_BEGIN_NAMESPACE
class QChartView;
class QPushButton;
QT_END_NAMESPACE

namespace welkor {

class ChartWindow : public QWidget {
  public:
    explicit ChartWindow(char decimalSeparator, QWidget* parent = nullptr);

    // A finished run: `replace` when it cleared the log.
    void showRun(ChartedRun run, bool replace);
    const std::vector<ChartedRun>& runs() const { return runs_; }
    void setDecimalSeparator(char decimalSeparator);

    // Saves the chart as shown, PNG or SVG by the extension, whole or not at
    // all. Throws FileError.
    void saveImage(const QString& path);
    // "Zapisz obraz…": asks for the file and saves; a failure goes to the
    // error box of the handler.
    void SaveButtonClick();

    QChartView* ChartView;
    QPushButton* SaveButton;

  private:
    void rebuild();

    char decimalSeparator_;
    std::vector<ChartedRun> runs_;
};

}  // namespace welkor
