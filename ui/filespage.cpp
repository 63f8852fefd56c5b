/*
 * Builds the file part of the "Różne" page and handles vehicle files for the window.
 * buildFilesPage places the name label and four buttons, creates the VehicleFiles object, and
 * connects each button and its shortcut to the same member through runHandler. VehicleFiles reads
 * the sheet and test page through the form. It tracks the open path, the last preset caption and
 * two baselines: stored_ after a load or save, and started_ without a file. modified() compares
 * against these to decide whether to ask about saving before the sheet is replaced. The last
 * folder used persists in QSettings.
 */
#include "filespage.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>

#include <limits>

#include "caption.h"
#include "errorbox.h"
#include "mainwindow.h"
#include "windowdisplays.h"
#include "windowsheet.h"

namespace welkor {

namespace {

constexpr int kNameWidth = 181;  // the file name stays in the page's left half
const char* const kFolderKey = "files/folder";

// Each call makes a new QSettings under the same fixed names, so every read and write reaches the
// same store.
QSettings settings() {
    return QSettings(QStringLiteral("Welkor"), QStringLiteral("Welkor"));
}

QPushButton* fileButton(QWidget* page, const char* name, const char* text, const QRect& geometry) {
    auto* button = new QPushButton(QString::fromUtf8(text), page);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    return button;
}

}  // namespace

// The left half of the "Różne" page; the right half is kept for charts and
// reports.
void TForm1::buildFilesPage() {
    QWidget* page = Panel4;
    FileCaption = autoSizeCaption(page, "FileCaption", "Plik pojazdu:", QPoint(8, 8));
    FileNameLabel = new QLabel(page);
    FileNameLabel->setObjectName(QStringLiteral("FileNameLabel"));
    FileNameLabel->setGeometry(8, 24, kNameWidth, kCaptionHeight);
    NewButton = fileButton(page, "NewButton", "Nowy", QRect(8, 48, 89, 25));
    OpenButton = fileButton(page, "OpenButton", "Otwórz…", QRect(100, 48, 89, 25));
    SaveButton = fileButton(page, "SaveButton", "Zapisz", QRect(8, 80, 89, 25));
    SaveAsButton = fileButton(page, "SaveAsButton", "Zapisz jako…", QRect(100, 80, 89, 25));

    // files_ must exist before any handler runs, since each handler dereferences it at the time of
    // the click.
    files_ = std::make_unique<VehicleFiles>(*this, sheet_, testPage_);
    const std::pair<QPushButton*, std::function<void(VehicleFiles&)>> actions[] = {
        {NewButton, &VehicleFiles::newVehicle},
        {OpenButton, &VehicleFiles::open},
        {SaveButton, &VehicleFiles::save},
        {SaveAsButton, [](VehicleFiles& files) { files.saveAs(); }},
    };
    // keys[i] belongs to actions[i], so the two arrays must stay in the same order.
    const QKeySequence keys[] = {
        QKeySequence(Qt::CTRL | Qt::Key_N),
        QKeySequence(Qt::CTRL | Qt::Key_O),
        QKeySequence(Qt::CTRL | Qt::Key_S),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
    };
    for (std::size_t i = 0; i < std::size(actions); ++i) {
        const auto action = actions[i].second;
        // One handler serves both the button and the shortcut, so both go through runHandler and
        // act on the current files_.
        const auto handler = [this, action] { runHandler([this, action] { action(*files_); }); };
        connect(actions[i].first, &QPushButton::clicked, this, handler);
        // The shortcuts are owned by the form, not the page, so they fire whichever page is shown.
        auto* shortcut = new QShortcut(keys[i], this);
        connect(shortcut, &QShortcut::activated, this, handler);
    }
}

VehicleFiles::VehicleFiles(TForm1& form, WindowSheet& sheet, const WindowTestPage& page)
    : form_(form), sheet_(sheet), page_(page) {
    // A line edit cuts a longer text than its maximum (32767 by default)
    // without a word: the vehicle opened would not be the one saved.
    for (const SheetFieldInfo& info : sheetFields()) {
        form_.sheetEdit(info.field)->setMaxLength(std::numeric_limits<int>::max());
    }
    form_.Edit2->setMaxLength(std::numeric_limits<int>::max());
    // exec blocks until the dialog closes; a rejected dialog and an empty selection both give an
    // empty QString.
    chooseOpenPath = [this](const QString& folder) {
        QFileDialog dialog(&form_, QStringLiteral("Otwórz pojazd"), folder,
                           QString::fromUtf8(kVehicleFileFilter));
        dialog.setFileMode(QFileDialog::ExistingFile);
        // Folders and regular files; no FIFOs, sockets or devices.
        dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    chooseSavePath = [this](const QString& suggestedPath) {
        QFileDialog dialog(&form_, QStringLiteral("Zapisz pojazd"), suggestedPath,
                           QString::fromUtf8(kVehicleFileFilter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(QString::fromLatin1(kVehicleFileSuffix));
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    askSaveChanges = [](QMessageBox& box) {
        return static_cast<QMessageBox::StandardButton>(box.exec());
    };
    showFileName();
}

void VehicleFiles::newVehicle() {
    // A declined question leaves the sheet, path and baselines as they were.
    if (!maySetAside()) {
        return;
    }
    // The baseline started_ is taken only after the default sheet and test page are written, so a
    // fresh vehicle counts as unchanged.
    writeDefaultSheet(sheet_, form_.decimalSeparator());
    writeTestPage(TestPageValues{});
    path_.clear();
    presetCaption_.clear();
    stored_.reset();
    started_ = sheetState();
    showFileName();
}

void VehicleFiles::open() {
    if (!maySetAside()) {
        return;
    }
    const QString path = chooseOpenPath(lastFolder());
    if (path.isEmpty()) {
        return;
    }
    // The folder is remembered before loading, so it is kept even when the file then fails to
    // read.
    rememberFolder(path);
    load(path);
}

void VehicleFiles::save() {
    // Without a path, "Zapisz" acts as "Zapisz jako…"; its cancel result is dropped here.
    if (path_.isEmpty()) {
        saveAs();
    } else {
        saveTo(path_);
    }
}

bool VehicleFiles::saveAs() {
    // Without a path, the suggested name comes from vehicleName(), so it is a preset's caption or
    // "bez nazwy", plus the suffix, placed in the last folder.
    const QString suggested = path_.isEmpty()
                                  ? QDir(lastFolder())
                                        .filePath(vehicleName() + QStringLiteral(".") +
                                                  QString::fromLatin1(kVehicleFileSuffix))
                                  : path_;
    const QString path = chooseSavePath(suggested);
    if (path.isEmpty()) {
        return false;
    }
    // The folder is remembered before saveTo, which may throw, so a failed save still updates it.
    rememberFolder(path);
    saveTo(path);
    return true;
}

bool VehicleFiles::maySetAside() {
    if (!modified()) {
        return true;
    }
    // The vehicle as its file names it; one without a file is "bez nazwy",
    // whatever preset it started from.
    const QString name = path_.isEmpty() ? QStringLiteral("bez nazwy") : vehicleNameOfPath(path_);
    QMessageBox box(QMessageBox::Question, applicationTitle(),
                    QStringLiteral("Zapisać zmiany w pojeździe „%1”?").arg(name),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, &form_);
    box.button(QMessageBox::Save)->setText(QStringLiteral("Zapisz"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("Nie zapisuj"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Anuluj"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (askSaveChanges(box)) {
        case QMessageBox::Save:
            // A failed save propagates: nothing is set aside; nor is it when
            // the file dialog of a vehicle without a file is cancelled.
            if (path_.isEmpty()) {
                return saveAs();
            }
            save();
            return true;
        case QMessageBox::Discard:
            return true;
        // Cancel, Escape and any other answer keep the sheet as it is.
        default:
            return false;
    }
}

// With a file, the comparison includes the test page as well; a baseline that is not set counts as
// unchanged.
bool VehicleFiles::modified() const {
    if (!path_.isEmpty()) {
        return stored_ && *stored_ != currentDocument();
    }
    return started_ && *started_ != sheetState();
}

QString VehicleFiles::vehicleName() const {
    if (!path_.isEmpty()) {
        return vehicleNameOfPath(path_);
    }
    if (!presetCaption_.isEmpty()) {
        return presetCaption_;
    }
    return QStringLiteral("bez nazwy");
}

void VehicleFiles::sheetStarted() {
    started_ = sheetState();
}

void VehicleFiles::presetApplied(const QString& caption) {
    presetCaption_ = caption;
    sheetStarted();
}

QString VehicleFiles::lastFolder() {
    return settings().value(QLatin1String(kFolderKey), QDir::homePath()).toString();
}

// Texts are indexed by each field's enum value, so SheetContents needs a slot for every field that
// sheetFields lists.
SheetContents VehicleFiles::sheetState() const {
    SheetContents state;
    for (const SheetFieldInfo& info : sheetFields()) {
        state.texts[static_cast<std::size_t>(info.field)] = sheet_.text(info.field);
    }
    state.bearingIndex = sheet_.bearingIndex();
    state.materialIndex = sheet_.materialIndex();
    state.rMode = sheet_.rMode();
    return state;
}

VehicleDocument VehicleFiles::currentDocument() const {
    return documentOf(sheet_, page_, form_.decimalSeparator());
}

void VehicleFiles::load(const QString& path) {
    // The whole file is checked before the first field is written.
    const VehicleDocument document = readVehicleFile(path);
    const char separator = form_.decimalSeparator();
    applyDocument(document, sheet_, separator);
    writeTestPage(testPageOf(document, separator));
    // The path and baseline are set only after the writes. stored_ is taken from the sheet as
    // written, not from the file, so converting through the separator does not count as a change.
    path_ = path;
    presetCaption_.clear();
    stored_ = currentDocument();
    showFileName();
}

void VehicleFiles::saveTo(const QString& path) {
    VehicleDocument document = currentDocument();
    // Only the written copy takes its name from the target path; stored_ keeps the document as
    // currentDocument() gave it, which is the form modified() compares against.
    VehicleDocument named = document;
    named.name = vehicleNameOfPath(path).toStdString();
    // path_ and stored_ change only after the write returns, so a throwing write leaves the old
    // file as the current one.
    writeVehicleFile(path, named);
    path_ = path;
    stored_ = document;
    showFileName();
}

void VehicleFiles::writeTestPage(const TestPageValues& page) {
    form_.Edit2->setText(QString::fromStdString(page.speed));
    form_.CheckBox1->setChecked(page.sweep);
    form_.CheckBox2->setChecked(page.clear);
}

void VehicleFiles::showFileName() {
    QLabel* label = form_.FileNameLabel;
    const QString name =
        path_.isEmpty() ? QStringLiteral("bez nazwy") : QFileInfo(path_).fileName();
    // Long names are shortened in the middle to fit the label's width; the tooltip holds the full
    // path, which is empty without a file.
    label->setText(label->fontMetrics().elidedText(name, Qt::ElideMiddle, label->width()));
    label->setToolTip(QDir::toNativeSeparators(path_));
}

void VehicleFiles::rememberFolder(const QString& path) {
    // The folder is stored as the absolute path of the chosen file's directory.
    settings().setValue(QLatin1String(kFolderKey), QFileInfo(path).absolutePath());
}

}  // namespace welkor
