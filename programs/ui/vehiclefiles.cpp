/*
 * Carries out the vehicle file commands between the session, the sheet, the test page and the
 * files page. Each command that would replace the sheet first asks maySetAside, which may itself
 * save. Loading and saving then go through load and saveTo. These update the session, show the
 * file and put it at the front of the recent list. The last folder used and the recent list are
 * kept in QSettings under one organisation and application name. The two file dialogs and the save
 * question are replaceable functions set up in the constructor.
 */
#include "vehiclefiles.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>

#include <utility>

#include "braketestpage.h"
#include "errorbox.h"
#include "filespage.h"
#include "presets.h"
#include "vehiclefile.h"
#include "windowsession.h"

namespace welkor {

namespace {

const char* const kFolderKey = "files/folder";
const char* const kRecentKey = "files/recent";

// A new QSettings is made on each call; with the same names they all reach one store, so a value
// written through one is read through the next.
QSettings settings() {
    return QSettings(QStringLiteral("Welkor"), QStringLiteral("Welkor"));
}

}  // namespace

VehicleFiles::VehicleFiles(WindowSession& session, EditableSheet& sheet, BrakeTestPage& testPage,
                           FilesPage& filesPage, QWidget& window)
    : session_(session),
      sheet_(sheet),
      testPage_(testPage),
      filesPage_(filesPage),
      window_(window) {
    chooseOpenPath = [this](const QString& folder) {
        QFileDialog dialog(&window_, QStringLiteral("Otwórz pojazd"), folder,
                           QString::fromUtf8(kVehicleFileFilter));
        dialog.setFileMode(QFileDialog::ExistingFile);
        // Folders and regular files; no FIFOs, sockets or devices.
        dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
        // Accepting gives the first file chosen; cancelling gives an empty path, which callers
        // take as a cancel.
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    chooseSavePath = [this](const QString& suggestedPath) {
        QFileDialog dialog(&window_, QStringLiteral("Zapisz pojazd"), suggestedPath,
                           QString::fromUtf8(kVehicleFileFilter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The suffix is added when the typed name has none.
        dialog.setDefaultSuffix(QString::fromLatin1(kVehicleFileSuffix));
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    askSaveChanges = [](QMessageBox& box) {
        return static_cast<QMessageBox::StandardButton>(box.exec());
    };
}

void VehicleFiles::newVehicle() {
    if (!maySetAside()) {
        return;
    }
    // The default sheet is written with the separator in force. The test page returns to default
    // settings, the session forgets its file, and the files page shows the session's path after
    // that.
    writeDefaultSheet(sheet_, session_.decimalSeparator());
    testPage_.showSettings(TestPageValues{});
    session_.vehicleCleared();
    filesPage_.showFile(session_.filePath());
}

void VehicleFiles::open() {
    if (!maySetAside()) {
        return;
    }
    const QString path = chooseOpenPath(lastFolder());
    if (path.isEmpty()) {
        return;
    }
    // The folder is remembered before loading, so it is kept even when reading the file throws.
    rememberFolder(path);
    load(path);
}

void VehicleFiles::openPath(const QString& path) {
    if (!maySetAside()) {
        return;
    }
    rememberFolder(path);
    load(path);
}

void VehicleFiles::save() {
    // A vehicle without a file goes through the dialog; cancelling there leaves everything as it
    // was.
    if (session_.filePath().isEmpty()) {
        saveAs();
    } else {
        saveTo(session_.filePath());
    }
}

bool VehicleFiles::saveAs() {
    const QString& current = session_.filePath();
    // Example: with no file, a vehicle named Wagon and a last folder /home/a, the suggestion is
    // /home/a/Wagon followed by a dot and kVehicleFileSuffix.
    const QString suggested = current.isEmpty()
                                  ? QDir(lastFolder())
                                        .filePath(session_.vehicleName() + QStringLiteral(".") +
                                                  QString::fromLatin1(kVehicleFileSuffix))
                                  : current;
    const QString path = chooseSavePath(suggested);
    if (path.isEmpty()) {
        return false;
    }
    rememberFolder(path);
    saveTo(path);
    return true;
}

void VehicleFiles::applyPreset(const Preset& preset) {
    // A preset writes over typed work: asked about first.
    if (!maySetAside()) {
        return;
    }
    // The qualified name calls the free function, not this member of the same name.
    welkor::applyPreset(preset, sheet_, session_.decimalSeparator());
    session_.presetApplied(QString::fromUtf8(preset.caption));
}

bool VehicleFiles::maySetAside() {
    // With nothing changed there is no question, and the caller goes ahead.
    if (!session_.vehicleModified()) {
        return true;
    }
    // The vehicle as its file names it; one without a file is "bez nazwy",
    // whatever preset it started from.
    const QString& path = session_.filePath();
    const QString name = path.isEmpty() ? QStringLiteral("bez nazwy") : vehicleNameOfPath(path);
    QMessageBox box(QMessageBox::Question, applicationTitle(),
                    QStringLiteral("Zapisać zmiany w pojeździe „%1”?").arg(name),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, &window_);
    box.button(QMessageBox::Save)->setText(QStringLiteral("Zapisz"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("Nie zapisuj"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Anuluj"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    // The Escape key and the close box both give Cancel, which falls to default and refuses.
    switch (askSaveChanges(box)) {
        case QMessageBox::Save:
            // A failed save propagates: nothing is set aside; nor is it when
            // the file dialog of a vehicle without a file is cancelled.
            if (path.isEmpty()) {
                return saveAs();
            }
            // save() writes to the known path; if it throws, this function ends before returning
            // true.
            save();
            return true;
        case QMessageBox::Discard:
            return true;
        default:
            return false;
    }
}

QString VehicleFiles::lastFolder() {
    return settings().value(QLatin1String(kFolderKey), QDir::homePath()).toString();
}

QStringList VehicleFiles::recentFiles() {
    // The stored list is cut to kRecentFiles entries when read.
    return settings().value(QLatin1String(kRecentKey)).toStringList().mid(0, kRecentFiles);
}

void VehicleFiles::rememberRecent(const QString& path) {
    // The absolute path gives one entry per file, however the file was named. An older copy is
    // removed, the path goes to the front, and the list is cut back to kRecentFiles.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList paths = recentFiles();
    paths.removeAll(absolute);
    paths.prepend(absolute);
    settings().setValue(QLatin1String(kRecentKey), paths.mid(0, kRecentFiles));
}

void VehicleFiles::load(const QString& path) {
    // The whole file is checked before the first field is written.
    VehicleFile file = readWholeVehicleFile(path);
    const char separator = session_.decimalSeparator();
    // The sheet is written first, then the test page, the assessment conditions and the session.
    // The files page and the recent list come last.
    applyDocument(file.document, sheet_, separator);
    testPage_.showSettings(testPageOf(file.document, separator));
    session_.setAssessmentConditions(assessmentConditionsOf(file.document, separator));
    session_.fileOpened(std::move(file));
    filesPage_.showFile(path);
    // A file whose reading or applying throws never reaches the recent list.
    rememberRecent(path);
}

void VehicleFiles::saveTo(const QString& path) {
    // The session builds the file from what it holds, for this path.
    VehicleFile file = session_.fileToSave(path);
    writeVehicleFile(file);
    // fileSaved runs only after writeVehicleFile returns, so a write that throws leaves the
    // session as it was.
    session_.fileSaved(std::move(file));
    filesPage_.showFile(path);
    rememberRecent(path);
}

void VehicleFiles::rememberFolder(const QString& path) {
    // Only the folder of the absolute path is kept.
    settings().setValue(QLatin1String(kFolderKey), QFileInfo(path).absolutePath());
}

}  // namespace welkor
