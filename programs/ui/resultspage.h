#pragma once
// The results page ("Wyniki"): the log, one line per simulated stop (start
// speed, stopping distance, stopping time). A double-click into it asks for
// the chart window; the log still selects the word under the pointer.

#include <QString>

#include <vector>

#include "windowpage.h"

class QPlainTextEdit;

namespace welkor {

class ResultsPage : public WindowPage {
    Q_OBJECT
  public:
    explicit ResultsPage(QWidget* window);

    void clearLog();
    void appendLine(const QString& line);

    std::vector<QWidget*> focusOrder() const override;

  signals:
    void chartRequested();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPlainTextEdit* log_;
};

}  // namespace welkor
