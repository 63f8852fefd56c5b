#pragma once
// Vehicle files in the window: "Nowy", "Otwórz…", "Zapisz" and "Zapisz jako…"
// on the "Różne" page (and Ctrl+N, Ctrl+O, Ctrl+S, Ctrl+Shift+S from every
// page), the name of the current file, and the question whether to save
// changes before the sheet is replaced or the window closes.
//
// A file is loaded into the sheet through the same writes as a preset
// button, so every changed text raises its change event. The sheet counts as
// changed when its file content differs from what it was right after the
// last load or save; a sheet that never had a file never asks.

#include <QMessageBox>
#include <QString>

#include <functional>
#include <optional>

#include "vehiclefile.h"

namespace welkor {

class TForm1;
class WindowSheet;
class WindowTestPage;

class VehicleFiles {
  public:
    VehicleFiles(TForm1& form, WindowSheet& sheet, const WindowTestPage& page);

    // The handlers of the four buttons. Errors (a bad file, a failed save)
    // propagate to the caller, which shows the error box; the sheet is then
    // as it was.
    void newVehicle();
    void open();
    void save();
    void saveAs();

    // Whether the sheet may be replaced or the window closed: true when
    // nothing would be lost, or the user chose "Zapisz" (and the save went
    // through) or "Nie zapisuj"; false for "Anuluj".
    bool maySetAside();

    bool modified() const;
    // The current file, empty when the sheet has none.
    const QString& path() const { return path_; }
    // The current file's base name; else the caption of the preset last
    // applied; else "bez nazwy".
    QString vehicleName() const;
    void presetApplied(const QString& caption);

    // Where the paths and the answers come from: the file dialogs and the
    // message box, unless a test puts its own choice in place. An empty path
    // means the user cancelled.
    std::function<QString(const QString& folder)> chooseOpenPath;
    std::function<QString(const QString& suggestedPath)> chooseSavePath;
    std::function<QMessageBox::StandardButton(QMessageBox& box)> askSaveChanges;

    // The folder that the file dialogs open in: the one last used (QSettings).
    static QString lastFolder();

  private:
    VehicleDocument currentDocument() const;
    void load(const QString& path);
    void saveTo(const QString& path);
    void writeTestPage(const TestPageValues& page);
    void showFileName();
    static void rememberFolder(const QString& path);

    TForm1& form_;
    WindowSheet& sheet_;
    const WindowTestPage& page_;
    QString path_;
    QString presetCaption_;
    // The file content right after the last load or save.
    std::optional<VehicleDocument> stored_;
};

}  // namespace welkor
