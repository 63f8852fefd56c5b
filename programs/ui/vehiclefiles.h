#pragma once
// Vehicle files in the window: "Nowy", "Otwórz…", "Zapisz" and "Zapisz
// jako…", the presets, and the question whether to save changes before the
// sheet is written over or the window closes. What counts as a change is
// the session's to say (see WindowSession); each is asked about before its
// typed work is lost: closing, "Nowy", "Otwórz…" or a preset.
//
// A file is loaded into the sheet through the same writes as a preset
// button, so every changed text raises its change event. "Otwórz…" offers
// and opens regular files only: a FIFO or a device is refused at once,
// never waited for.

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

namespace welkor {

class BrakeTestPage;
class EditableSheet;
class FilesPage;
struct Preset;
class WindowSession;

class VehicleFiles {
  public:
    // Writes the sheet through `sheet` and the test page's settings through
    // `testPage`, shows the file on `filesPage`; the dialogs and the
    // question open over `window`.
    VehicleFiles(WindowSession& session, EditableSheet& sheet, BrakeTestPage& testPage,
                 FilesPage& filesPage, QWidget& window);

    // The handlers of the four buttons. Errors (a bad file, a failed save)
    // propagate to the caller, which shows the error box; the sheet is then
    // as it was.
    void newVehicle();
    void open();
    // "Ostatnio otwierane": the file at `path`, once the typed work may go.
    void openPath(const QString& path);
    void save();
    // False when the user cancelled the file dialog.
    bool saveAs();
    // A preset button: the preset's sheet, once the typed work may go.
    void applyPreset(const Preset& preset);

    // Whether the sheet may be replaced or the window closed: true when
    // nothing would be lost, or the user chose "Zapisz" (and the save went
    // through) or "Nie zapisuj"; false for "Anuluj", and for "Zapisz" of a
    // vehicle without a file whose file dialog was cancelled.
    bool maySetAside();

    // Where the paths and the answers come from: the file dialogs and the
    // message box, unless a test puts its own choice in place. An empty path
    // means the user cancelled.
    std::function<QString(const QString& folder)> chooseOpenPath;
    std::function<QString(const QString& suggestedPath)> chooseSavePath;
    std::function<QMessageBox::StandardButton(QMessageBox& box)> askSaveChanges;

    // The folder that the file dialogs open in: the one last used (QSettings).
    static QString lastFolder();
    // The vehicle files last opened or saved, the latest first, at most
    // kRecentFiles of them (QSettings); they may have gone since.
    static QStringList recentFiles();
    static constexpr int kRecentFiles = 8;

  private:
    void load(const QString& path);
    void saveTo(const QString& path);
    static void rememberFolder(const QString& path);
    static void rememberRecent(const QString& path);

    WindowSession& session_;
    EditableSheet& sheet_;
    BrakeTestPage& testPage_;
    FilesPage& filesPage_;
    QWidget& window_;
};

}  // namespace welkor
