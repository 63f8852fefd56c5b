#pragma once
// Vehicle files in the window: "Nowy", "Otwórz…", "Zapisz" and "Zapisz jako…"
// on the "Różne" page (and Ctrl+N, Ctrl+O, Ctrl+S, Ctrl+Shift+S from every
// page), the name of the current file, and the question whether to save
// changes before the sheet is replaced or the window closes.
//
// A file is loaded into the sheet through the same writes as a preset
// button, so every changed text raises its change event. A vehicle with a
// file counts as changed when its file content differs from what it was
// right after the last load or save. A vehicle without one ("bez nazwy")
// counts as changed when its sheet differs from the sheet it was started
// with: at start-up, by "Nowy" or by a preset (the test page alone does not
// make it changed). Either is asked about before its typed work is lost:
// closing, "Nowy", "Otwórz…" or a preset.
//
// The fields that a file keeps hold any length of text, so that a file
// opened and saved is the file it was. "Otwórz…" offers and opens regular
// files only: a FIFO or a device is refused at once, never waited for.

#include <QMessageBox>
#include <QString>

#include <functional>
#include <optional>

#include "presets.h"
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
    // False when the user cancelled the file dialog.
    bool saveAs();

    // Whether the sheet may be replaced or the window closed: true when
    // nothing would be lost, or the user chose "Zapisz" (and the save went
    // through) or "Nie zapisuj"; false for "Anuluj", and for "Zapisz" of a
    // vehicle without a file whose file dialog was cancelled.
    bool maySetAside();

    bool modified() const;
    // The current file, empty when the sheet has none.
    const QString& path() const { return path_; }
    // The current file's base name; else the caption of the preset last
    // applied; else "bez nazwy".
    QString vehicleName() const;
    // The sheet as it stands is the one the user starts from: at the end of
    // the window's start-up, and after a preset.
    void sheetStarted();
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
    // What the sheet holds now: the fourteen texts, the lists and R.
    SheetContents sheetState() const;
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
    // Without a file: the sheet the user started from.
    std::optional<SheetContents> started_;
};

}  // namespace welkor
