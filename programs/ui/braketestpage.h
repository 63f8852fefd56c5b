#pragma once
// The brake test page ("Testy"): the gauges of the brake pipe and the brake
// cylinder, the braking intensity, the entered speed, the run's switches
// ("Wykres", "Czyść"), the Test button and two progress bars (the speed lost
// in the current stop, the progress of the whole run). The settings go to
// the session at every change. A run holds the UI thread from start to end
// and never returns to the event loop, so every display that changes what a
// control shows repaints that control at once (repaint(), not update(), and
// never processEvents(), which would let queued input in).

#include <optional>
#include <vector>

#include "windowpage.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace welkor {

class NeedleGauge;
struct StateFrame;
struct TestPageValues;
class WindowSession;

// The Test button's captions: idle, and while a run lasts.
inline constexpr const char* kTestCaption = "Test";
inline constexpr const char* kBusyCaption = "W toku…";

class BrakeTestPage : public WindowPage {
    Q_OBJECT
  public:
    BrakeTestPage(WindowSession& session, QWidget* window);

    // Writes the settings as a vehicle file (or "Nowy") has them, each a
    // change as by the user.
    void showSettings(const TestPageValues& page);

    // The displays of a run. The Test button reads "W toku…" and takes no
    // click while a run lasts.
    void showRunning(bool running);
    // The bar of the current stop runs up to this many whole km/h; a
    // position outside its range shows at the nearer end (a sweep may end at
    // 106 % of a small entered speed).
    void scaleStopProgress(int wholeKmh);
    void showStopProgress(int lostKmh);
    void showRunProgress(int percent);
    // The gauges and the braking intensity of a state display.
    void showState(const StateFrame& frame, char decimalSeparator);
    // How long the cylinder of the last stop took to reach 95 % of its
    // limit; none clears it.
    void showFillTime(std::optional<float> timeS, char decimalSeparator);

    std::vector<QWidget*> focusOrder() const override;

  signals:
    // Test pressed, or Enter in "Prędkość".
    void testRequested();

  private:
    WindowSession& session_;
    NeedleGauge* pipeGauge_;         // brake pipe pressure, 100 units per bar
    NeedleGauge* cylinderGauge_;     // brake cylinder pressure
    QLabel* intensityLabel_;         // braking intensity, %
    QLabel* fillTimeLabel_;          // time to 95 % of the cylinder limit
    QLineEdit* speedEdit_;           // "Prędkość": entered speed, km/h
    QCheckBox* clearBox_;            // "Czyść": clear the log when a run starts
    QCheckBox* sweepBox_;            // "Wykres": speed sweep
    QPushButton* testButton_;        // "Test"
    QProgressBar* stopProgressBar_;  // "Postęp": speed lost in the current stop
    QProgressBar* runProgressBar_;   // "Ogólem": progress of the run
    int stopProgressPosition_ = 0;   // as set, before it is held within the range
    int stopProgressMax_ = 100;      // as set; the bar's own range is at least 0..1
};

}  // namespace welkor
