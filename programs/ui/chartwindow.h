#pragma once
// The chart window "Welkor — wykres": a separate, resizable window that is
// not modal and follows the results log while it exists, reading the runs
// of the log from the session. A run that cleared the log replaces the
// curves; one that appended to it adds its curves beside the earlier ones
// (a run of the other kind, sweep or single stop, starts the chart anew, as
// the two kinds share no axes). The chart itself is made by the charts
// library; the window only shows it and saves it.

#include <QWidget>

#include <vector>

#include "runchart.h"

QT_BEGIN_NAMESPACE
class QChartView;
QT_END_NAMESPACE

namespace welkor {

struct LoggedRun;
class WindowSession;

class ChartWindow : public QWidget {
  public:
    // Opens on the runs the log holds already.
    explicit ChartWindow(const WindowSession& session, QWidget* parent = nullptr);

    // A run ended and joined the log.
    void followLog();
    // The regional settings changed: the numbers are written anew.
    void separatorChanged();
    // The runs the chart shows.
    const std::vector<ChartedRun>& runs() const { return runs_; }

    // Saves the chart as shown, PNG or SVG by the extension, whole or not at
    // all. Throws FileError.
    void saveImage(const QString& path);

  private:
    // A logged run, shown: `replace` when it cleared the log.
    void showRun(const LoggedRun& run, bool replace);
    // "Zapisz obraz…": asks for the file and saves.
    void askAndSaveImage();
    void rebuild();

    const WindowSession& session_;
    char decimalSeparator_;
    QChartView* view_;
    std::vector<ChartedRun> runs_;
};

}  // namespace welkor
