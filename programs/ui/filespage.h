#pragma once
// The page "Różne": in its left half the vehicle's file ("Plik pojazdu:",
// its name or "bez nazwy") and the buttons "Nowy", "Otwórz…", "Zapisz" and
// "Zapisz jako…" (their shortcuts, Ctrl+N, Ctrl+O, Ctrl+S, Ctrl+Shift+S, are
// the window menu's, from every page); in its right half "Wykres…" (the chart window), "Raport
// PDF…", "Dobór i marginesy…" (the design window) and "Ocena hamulca…" (the
// assessment window). The page only asks; the window does the work.

#include <QString>

#include <vector>

#include "windowpage.h"

class QLabel;
class QPushButton;

namespace welkor {

class FilesPage : public WindowPage {
    Q_OBJECT
  public:
    explicit FilesPage(QWidget* window);

    // The file's name (middle-elided to the page's left half) with its whole
    // path as the tooltip; "bez nazwy" for none.
    void showFile(const QString& path);

    std::vector<QWidget*> focusOrder() const override;

  signals:
    void newRequested();
    void openRequested();
    void saveRequested();
    void saveAsRequested();
    void chartRequested();
    void reportRequested();
    void designRequested();
    void assessRequested();

  private:
    QLabel* fileNameLabel_;
    std::vector<QWidget*> buttons_;  // in the order the Tab key takes them
};

}  // namespace welkor
