// Vehicle files in the window: the "Różne" page, saving and opening through
// its buttons and shortcuts, the question before changes are lost, and bad
// files that leave the sheet as it was. The file dialogs and the question's
// answer are given by the tests in place of the user.

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "presets.h"
#include "vehiclefile.h"
#include "vehiclefiles.h"
#include "windowtesting.h"

namespace welkor::testing_ui {
namespace {

// Everything the vehicle and test pages show.
Strings sheetTexts(const QWidget& window) {
    // One string per sheet field, then Edit8 and Edit16, so two sheets compare equal only when
    // every input and every shown result match.
    Strings texts;
    for (const SheetFieldInfo& info : sheetFields()) {
        texts.push_back(text(sheetEdit(window, info.field)));
    }
    texts.push_back(text(lineEdit(window, "Edit8")));
    texts.push_back(text(lineEdit(window, "Edit16")));
    // The two combo indexes and the R flag packed together: indexes 0 and 1 with CheckBox3
    // unchecked give "01-".
    texts.push_back(std::to_string(comboBox(window, "ComboBox1")->currentIndex()) +
                    std::to_string(comboBox(window, "ComboBox2")->currentIndex()) +
                    (checkBox(window, "CheckBox3")->isChecked() ? "R" : "-"));
    // The test page's speed with its two flags, because the test page is saved in the file too.
    texts.push_back(text(lineEdit(window, "Edit2")) +
                    (checkBox(window, "CheckBox1")->isChecked() ? " sweep" : "") +
                    (checkBox(window, "CheckBox2")->isChecked() ? " clear" : ""));
    return texts;
}

std::string fileNameShown(const QWidget& window) {
    return text(label(window, "FileNameLabel")->text());
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    // An unreadable or missing file gives empty bytes, so comparing with saved bytes then fails
    // and does not throw.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A window whose file dialogs answer with `openPath` and `savePath` and whose
// question is answered with `answer`; each records what it was asked.
class FilesWindow : public WindowTest {
  protected:
    // Each test works in its own temporary folder, and both dialogs answer with the same
    // pojazd.json by default, so a save followed by an open round-trips.
    void SetUp() override {
        WindowTest::SetUp();
        path = dir.filePath(QStringLiteral("pojazd.json"));
        openPath = savePath = path;
        prepare(*form);
    }

    // The hooks capture this, so any window prepared here records into the fixture's vectors and
    // reads its current answers. Such windows must not outlive the fixture.
    void prepare(MainWindow& window) {
        VehicleFiles& files = window.vehicleFiles();
        files.chooseOpenPath = [this](const QString& folder) {
            openFolders.push_back(text(folder));
            return openPath;
        };
        files.chooseSavePath = [this](const QString& suggested) {
            suggestedPaths.push_back(text(suggested));
            return savePath;
        };
        // Records the question's text and the captions of Save, Discard and Cancel, with "-" for a
        // missing button. It then returns whatever answer the test set last.
        files.askSaveChanges = [this](QMessageBox& box) {
            Strings asked = {text(box.text())};
            for (QMessageBox::StandardButton b :
                 {QMessageBox::Save, QMessageBox::Discard, QMessageBox::Cancel}) {
                asked.push_back(box.button(b) ? text(box.button(b)->text()) : "-");
            }
            questions.push_back(asked);
            return answer;
        };
    }

    QTemporaryDir dir;
    QString path;
    QString openPath;
    QString savePath;
    // Cancel by default, so an unexpected question keeps the sheet and shows up in questions.
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    Strings openFolders;
    Strings suggestedPaths;
    std::vector<Strings> questions;
};

TEST_F(FilesWindow, PageHoldsItsFourButtonsAndTheFileNameInItsLeftHalf) {
    const std::pair<const char*, const char*> controls[] = {
        {"NewButton", "Nowy"},          {"OpenButton", "Otwórz…"},
        {"SaveButton", "Zapisz"},       {"SaveAsButton", "Zapisz jako…"},
        {"FileNameLabel", "bez nazwy"}, {"FileCaption", "Plik pojazdu:"},
    };
    for (const auto& [name, caption] : controls) {
        SCOPED_TRACE(caption);
        const QWidget* shown = control(*page("Panel4"), name);
        EXPECT_EQ(shown->parentWidget(), page("Panel4"));
        // The right edge below 195 keeps each control in the page's left half.
        EXPECT_LT(shown->geometry().right(), 195);
        EXPECT_EQ(shown->font(), form->font());
        const auto* button = qobject_cast<const QPushButton*>(shown);
        const auto* label = qobject_cast<const QLabel*>(shown);
        EXPECT_EQ(text(button ? button->text() : label->text()), caption);
    }
    EXPECT_EQ(text(form->session().vehicleName()), "bez nazwy");
}

TEST_F(FilesWindow, SavedVehicleOpensIntoAnotherWindowWithTheSameSheetAndResults) {
    click("Button33");  // 111A
    replaceByTyping(edit("Edit12"), qs("3,85"));
    edit("Edit2")->setText(qs("80,5"));
    checkBox("CheckBox1")->setChecked(true);
    const Strings saved = sheetTexts(*form);
    // Read before saving, because the save moves the last folder to dir, as the open in the second
    // window shows.
    const QString folderBefore = VehicleFiles::lastFolder();
    click("SaveAsButton");
    EXPECT_EQ(suggestedPaths, Strings{text(folderBefore + qs("/111A.json"))})
        << "the folder last used and the preset's name";
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(fileNameShown(*form), "pojazd.json");
    EXPECT_EQ(text(form->session().vehicleName()), "pojazd");

    // A second, independent window with the same hooks opens path, which shows the file holds
    // everything the sheet showed.
    MainWindow other;
    prepare(other);
    clickButton(other, "OpenButton");
    EXPECT_EQ(openFolders, Strings{text(dir.path())}) << "opens where the last file went";
    EXPECT_EQ(sheetTexts(other), saved);
    EXPECT_EQ(fileNameShown(other), "pojazd.json");
    // A window freshly opened from a file is not modified, and nothing was asked because no window
    // had unsaved changes.
    EXPECT_FALSE(other.session().vehicleModified());
    EXPECT_TRUE(questions.empty());
}

TEST_F(FilesWindow, OpeningRaisesTheChangeEventsOfThePresetButtonInItsOrder) {
    // The 111A preset saved from one window...
    click("Button33");
    // With no file yet, Save goes through chooseSavePath and writes to savePath, which is path.
    click("SaveButton");  // no file yet: as "Zapisz jako…"
    ASSERT_TRUE(QFile::exists(path));

    // ...then the button and the file each on a fresh default window.
    const auto changesOf = [this](const std::function<void(MainWindow&)>& action) {
        MainWindow window;
        prepare(window);
        SheetTextChanges changes(window, [&window](const QLineEdit& field) {
            return text(field.objectName()) + " " + text(&field) + " " +
                   text(lineEdit(window, "Edit8")) + " " + text(lineEdit(window, "Edit16"));
        });
        action(window);
        return changes.seen;
    };
    const Strings byButton = changesOf([](MainWindow& w) { clickButton(w, "Button33"); });
    const Strings byFile = changesOf([](MainWindow& w) { clickButton(w, "OpenButton"); });
    EXPECT_EQ(byFile, byButton);
    // At least five changes, so two empty lists cannot pass as equal.
    EXPECT_GE(byFile.size(), 5u);
}

TEST_F(FilesWindow, NewWritesTheDefaultSheetAndTestPageAndForgetsTheFile) {
    const Strings atStart = sheetTexts(*form);
    click("Button2");
    checkBox("CheckBox2")->setChecked(false);
    edit("Edit2")->setText(qs("40"));
    click("SaveAsButton");
    // A saved file names the vehicle after the file name without its extension.
    EXPECT_EQ(text(form->session().vehicleName()), "pojazd");

    click("NewButton");
    EXPECT_EQ(sheetTexts(*form), atStart) << "the calculation gives the start-up results";
    EXPECT_EQ(fileNameShown(*form), "bez nazwy");
    EXPECT_EQ(text(form->session().vehicleName()), "bez nazwy");
    // New asks nothing, because the changes were saved just before.
    EXPECT_TRUE(questions.empty()) << "nothing was changed since the save";
}

TEST_F(FilesWindow, VehicleNameIsTheFileElseThePresetElseNone) {
    click("Button3");
    EXPECT_EQ(text(form->session().vehicleName()), "412Za — Ł");
    // Only the last extension is dropped: "wagon.v2.json" names the vehicle "wagon.v2".
    savePath = dir.filePath(qs("wagon.v2.json"));
    click("SaveAsButton");
    EXPECT_EQ(text(form->session().vehicleName()), "wagon.v2");
    // A preset loaded over a file leaves the file as the vehicle's name, but it changes the sheet.
    // That is why the next New needs the Discard answer.
    click("Button33");
    EXPECT_EQ(text(form->session().vehicleName()), "wagon.v2")
        << "the file still holds the vehicle";
    answer = QMessageBox::Discard;
    click("NewButton");
    EXPECT_EQ(text(form->session().vehicleName()), "bez nazwy");
}

struct Answer {
    const char* name;
    QMessageBox::StandardButton button;
    // sheetReplaced: New went ahead; fileHoldsTheChange: the typed mass reached the file.
    bool sheetReplaced;
    bool fileHoldsTheChange;
};

class SaveQuestion : public FilesWindow, public ::testing::WithParamInterface<Answer> {};

TEST_P(SaveQuestion, BeforeNewIsAnsweredAsChosen) {
    const Answer& a = GetParam();
    click("SaveAsButton");
    // Bytes taken before the edit, so Discard and Cancel can be shown to leave the file untouched.
    const QByteArray unchanged = fileBytes(path);
    replaceByTyping(edit("Edit1"), qs("95"));
    ASSERT_TRUE(form->session().vehicleModified());

    answer = a.button;
    click("NewButton");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0],
              (Strings{"Zapisać zmiany w pojeździe „pojazd”?", "Zapisz", "Nie zapisuj", "Anuluj"}));
    // The default sheet's mass is "80" when New replaced the sheet; "95" is the typed mass that
    // was kept.
    EXPECT_EQ(text(edit("Edit1")), a.sheetReplaced ? "80" : "95");
    EXPECT_EQ(fileNameShown(*form), a.sheetReplaced ? "bez nazwy" : "pojazd.json");
    // The mass is written as a JSON string, so the saved edit appears as "mass": "95".
    EXPECT_EQ(fileBytes(path).contains("\"mass\": \"95\""), a.fileHoldsTheChange);
    if (!a.fileHoldsTheChange) {
        EXPECT_EQ(fileBytes(path), unchanged);
    }
}

INSTANTIATE_TEST_SUITE_P(EachAnswer, SaveQuestion,
                         ::testing::Values(Answer{"Zapisz", QMessageBox::Save, true, true},
                                           Answer{"NieZapisuj", QMessageBox::Discard, true, false},
                                           Answer{"Anuluj", QMessageBox::Cancel, false, false}),
                         [](const ::testing::TestParamInfo<Answer>& info) {
                             // Test names come from Answer.name, which is why those names are
                             // written without spaces or Polish letters.
                             return std::string(info.param.name);
                         });

TEST_F(FilesWindow, ClosingOrOpeningAChangedVehicleAsksFirst) {
    click("SaveAsButton");
    // Only the test page changes, yet the file's vehicle now counts as modified.
    checkBox("CheckBox1")->setChecked(true);  // the test page belongs to the file too
    form->show();

    answer = QMessageBox::Cancel;
    // Cancel refuses the close and the window stays shown.
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    openPath = dir.filePath(qs("inny.json"));
    click("OpenButton");
    // The question comes before the open dialog, so a cancelled answer never reaches
    // chooseOpenPath.
    EXPECT_TRUE(openFolders.empty()) << "cancelled before the dialog";
    ASSERT_EQ(questions.size(), 2u);

    answer = QMessageBox::Discard;
    // Discard lets the close go through, after a third question.
    EXPECT_TRUE(form->close());
    EXPECT_EQ(questions.size(), 3u);
}

// --- A vehicle without a file ---------------------------------------------------

// What would set an unnamed sheet aside, and how the sheet was started.
struct Loss {
    const char* name;
    std::function<void(MainWindow&)> act;
};

struct Start {
    const char* name;
    std::function<void(MainWindow&)> start;
};

// UnnamedCase keeps pointers into these static arrays, which stay valid for the whole run.
const Loss kLosses[] = {
    {"Close", [](MainWindow& w) { w.close(); }},
    {"New", [](MainWindow& w) { clickButton(w, "NewButton"); }},
    {"Open", [](MainWindow& w) { clickButton(w, "OpenButton"); }},
    {"Preset", [](MainWindow& w) { clickButton(w, "Button33"); }},
};

// A sheet can be started three ways: as the window opened, by New, or by a preset.
const Start kStarts[] = {
    {"AtStartUp", [](MainWindow&) {}},
    {"ByNew", [](MainWindow& w) { clickButton(w, "NewButton"); }},
    {"ByAPreset", [](MainWindow& w) { clickButton(w, "Button3"); }},
};

struct UnnamedCase {
    const Loss* loss;
    const Start* start;
    QMessageBox::StandardButton answer;
};

// Makes gtest print a parameter by its names; the answer prints as its enum value.
void PrintTo(const UnnamedCase& c, std::ostream* os) {
    *os << c.loss->name << " " << c.start->name << " " << c.answer;
}

class UnnamedSheet : public FilesWindow, public ::testing::WithParamInterface<UnnamedCase> {};

// A sheet typed into since it was started is asked about, named „bez
// nazwy”, before anything sets it aside: "Zapisz" saves it to a file chosen
// then, "Nie zapisuj" lets it go, "Anuluj" keeps it as typed.
TEST_P(UnnamedSheet, EditedSinceItWasStartedIsAskedAboutBeforeItIsSetAside) {
    const UnnamedCase& c = GetParam();
    form->show();
    c.start->start(*form);
    // Starting the sheet alone must not ask anything; only the typing after it makes the sheet
    // modified.
    ASSERT_TRUE(questions.empty());
    replaceByTyping(edit("Edit1"), qs("95"));
    // A file to open, for the case that opens one.
    openPath = dir.filePath(qs("inny.json"));
    {
        // Written straight through saveVehicleFile and not through the window, so none of the
        // recording hooks fire. It uses another preset and ',' as the decimal separator.
        SheetValues other(',');
        applyPreset(*findPreset("412Za-P"), other, ',');
        saveVehicleFile(openPath, other, TestPageValues{}, ',');
    }
    answer = c.answer;
    c.loss->act(*form);

    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], (Strings{"Zapisać zmiany w pojeździe „bez nazwy”?", "Zapisz",
                                     "Nie zapisuj", "Anuluj"}));
    // Every answer except Cancel lets the sheet be set aside.
    const bool setAside = c.answer != QMessageBox::Cancel;
    const bool closing = c.loss->name == std::string("Close");
    // The sheet is replaced, or the window closed, only when set aside.
    EXPECT_EQ(text(edit("Edit1")) == "95", !setAside || closing) << text(edit("Edit1"));
    EXPECT_EQ(form->isVisible(), !(setAside && closing));
    // "Zapisz" asks where, and the typed mass is in that file.
    EXPECT_EQ(QFile::exists(path), c.answer == QMessageBox::Save);
    if (c.answer == QMessageBox::Save) {
        EXPECT_TRUE(fileBytes(path).contains("\"mass\": \"95\"")) << fileBytes(path).toStdString();
        // An unnamed sheet has no file, so Save asks for a path exactly once.
        EXPECT_EQ(suggestedPaths.size(), 1u);
    }
}

// Every way of losing the sheet, times every start, times every answer: 4 × 3 × 3 = 36 cases.
std::vector<UnnamedCase> unnamedCases() {
    std::vector<UnnamedCase> cases;
    for (const Loss& loss : kLosses) {
        for (const Start& start : kStarts) {
            for (const auto answer :
                 {QMessageBox::Save, QMessageBox::Discard, QMessageBox::Cancel}) {
                cases.push_back({&loss, &start, answer});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EachWayEachStartEachAnswer, UnnamedSheet,
                         ::testing::ValuesIn(unnamedCases()),
                         [](const ::testing::TestParamInfo<UnnamedCase>& info) {
                             // The name joins the loss, the start and the answer, for example
                             // "ClosePresetNieZapisuj".
                             const auto answer = info.param.answer;
                             return std::string(info.param.loss->name) + info.param.start->name +
                                    (answer == QMessageBox::Save      ? "Zapisz"
                                     : answer == QMessageBox::Discard ? "NieZapisuj"
                                                                      : "Anuluj");
                         });

TEST_F(FilesWindow, AnUnnamedSheetWhoseSaveDialogIsCancelledIsKept) {
    form->show();
    replaceByTyping(edit("Edit1"), qs("95"));
    answer = QMessageBox::Save;
    // An empty savePath makes the dialog count as cancelled. The Save answer then saves nothing,
    // so both the close and New are refused and the typing stays.
    savePath.clear();  // the file dialog cancelled
    EXPECT_FALSE(form->close());
    click("NewButton");
    EXPECT_EQ(text(edit("Edit1")), "95");
    // One question each for the close and for New.
    EXPECT_EQ(questions.size(), 2u);
}

TEST_F(FilesWindow, AnUnnamedSheetIsNotAskedAboutForTheTestPageOrWhenTypedBackAsItWas) {
    form->show();
    click("Button33");
    edit("Edit2")->setText(qs("55"));
    checkBox("CheckBox1")->setChecked(true);
    replaceByTyping(edit("Edit1"), qs("95"));
    // Typing 111A's mass back makes the sheet equal to its start again. Together with the test
    // page edits, which do not count for an unnamed sheet, the sheet is not modified. So the later
    // preset, New and close all go ahead without a question.
    replaceByTyping(edit("Edit1"), qs("39"));  // 111A's own mass again
    EXPECT_FALSE(form->session().vehicleModified());
    click("Button2");
    click("NewButton");
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(questions.empty());
}

// A field holds any length of text: a file with a mass of 40 000 zeros and
// "80" opens as that mass (80 t, not the 0 of a text cut short) and saves
// back byte for byte.
TEST_F(FilesWindow, AFieldOf40000CharactersOpensAndSavesUnchanged) {
    // 40 000 zeros then "80": 40 002 characters that read as 80.
    const std::string mass = std::string(40000, '0') + "80";
    SheetValues sheet(',');
    sheet.setText(SheetField::Mass, mass);
    saveVehicleFile(path, sheet, TestPageValues{}, ',');
    const QByteArray saved = fileBytes(path);
    // The force shown before opening is the default sheet's. An unchanged force afterwards shows
    // that the whole text was read as 80 and not cut short.
    const QString force = edit("Edit8")->text();

    click("OpenButton");
    EXPECT_EQ(edit("Edit1")->text().size(), 40002);
    EXPECT_EQ(text(edit("Edit1")), mass);
    EXPECT_EQ(edit("Edit8")->text(), force) << "the default sheet's 80 t";
    EXPECT_FALSE(form->session().vehicleModified());
    // The file is removed so Save must write it again; the new bytes must equal what
    // saveVehicleFile wrote.
    ASSERT_TRUE(QFile::remove(path));
    click("SaveButton");
    EXPECT_EQ(fileBytes(path), saved);
}

// A file that holds more than the sheet (a name of its own, the
// assessment's conditions, keys the program does not know), laid out by
// hand: saved unchanged it is the same bytes; saved after an edit, and saved
// as another file, it keeps all it held.
TEST_F(FilesWindow, AFileThatHoldsMoreThanTheSheetKeepsItAllWhenSaved) {
    // The name, depot, assessment and unknown keys have no place on the sheet, but must survive a
    // save.
    const QByteArray held = R"({"format": "welkor-vehicle", "version": 1,
  "name": "412Za nr 7", "depot": {"city": "Poznań"},
  "sheet": {"mass": "21", "own-mass": "20", "rotating-mass": "105", "cylinders": "1",
            "diameter": {"as-typed": "16\""}, "pressure": "3.9", "axles": "4",
            "lever": "0.43", "rigging-ratio": "3.43", "efficiency": "0.9",
            "blocks-per-axle": "4", "spring": "2.7", "adjuster": "2", "pawl": "0",
            "bearings": "rolling", "material": "P10Bg", "r-mode": false},
  "test": {"speed": "100", "sweep": false, "clear": true},
  "assessment": {"speeds": [100], "max-speed": "120", "gradient": "-12.5",
                 "adhesion-limit": "0.15", "curve": "train"}}
)";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(held);
    file.close();
    click("OpenButton");
    EXPECT_EQ(text(edit("Edit1")), "21");
    click("SaveButton");
    // A file opened and saved without an edit comes back byte for byte, layout included.
    EXPECT_EQ(fileBytes(path), held);

    replaceByTyping(edit("Edit1"), qs("50"));
    click("SaveButton");
    savePath = dir.filePath(qs("kopia.json"));
    click("SaveAsButton");
    // Checked after both the in-place save and the save as, so each way of saving keeps the extra
    // keys.
    for (const QString& saved : {path, savePath}) {
        SCOPED_TRACE(text(saved));
        const VehicleDocument document = readVehicleFile(saved);
        EXPECT_EQ(document.name, "412Za nr 7");
        EXPECT_EQ(document.fields[static_cast<std::size_t>(SheetField::Mass)].text, "50");
        // The gradient is stored with a dot and read back with the ',' separator, so "-12.5"
        // becomes "-12,5".
        EXPECT_EQ(assessmentConditionsOf(document, ',').gradient, "-12,5");
        EXPECT_EQ(assessmentConditionsOf(document, ',').curve, LambdaCurve::Train);
        EXPECT_TRUE(fileBytes(saved).contains(R"("depot": {"city": "Poznań"})"));
    }
    EXPECT_EQ(fileNameShown(*form), "kopia.json");
}

TEST_F(FilesWindow, ABadFileShowsTheErrorBoxAndLeavesTheSheetAsItWas) {
    click("Button3");
    replaceByTyping(edit("Edit1"), qs("75"));
    const Strings before = sheetTexts(*form);
    openPath = dir.filePath(qs("zły.json"));
    QFile bad(openPath);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The mass is a number where a string is required, so the file is refused.
    bad.write(R"({"format": "welkor-vehicle", "version": 1, "sheet": {"mass": 80}})");
    bad.close();
    // The typed 75 makes the sheet modified, so the open asks first; Discard lets it go on to the
    // bad file.
    answer = QMessageBox::Discard;  // the typed mass may go

    click("OpenButton");
    const std::vector<ShownBox> boxes = takeShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(text(boxes[0].text), "„" + text(openPath) + "”: pole „mass” musi być tekstem.");
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    // The failed open leaves the typed sheet, the unnamed file and the preset's vehicle name as
    // they were.
    EXPECT_EQ(sheetTexts(*form), before);
    EXPECT_EQ(fileNameShown(*form), "bez nazwy");
    EXPECT_EQ(text(form->session().vehicleName()), "412Za — Ł");
    EXPECT_EQ(questions.size(), 1u);
}

// A FIFO that nobody writes into is refused at once: the window is never
// held waiting for a writer.
TEST_F(FilesWindow, OpeningAFifoIsRefusedAtOnce) {
    openPath = dir.filePath(qs("potok.json"));
    // ASSERT, so the test does not go on without a FIFO at openPath.
    ASSERT_EQ(::mkfifo(QFile::encodeName(openPath).constData(), 0600), 0);
    QElapsedTimer clock;
    clock.start();
    click("OpenButton");
    // Under a second shows the open did not block waiting for a writer.
    EXPECT_LT(clock.elapsed(), 1000);
    const std::vector<ShownBox> boxes = takeShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(text(boxes[0].text), "Nie można odczytać pliku „" + text(openPath) +
                                       "”: to jest potok (FIFO), nie zwykły plik.");
    EXPECT_EQ(fileNameShown(*form), "bez nazwy");
}

TEST_F(FilesWindow, AFailedSaveShowsTheErrorBoxAndKeepsNoFile) {
    // An empty regular file named "flota" stands where the save needs a folder.
    QFile blocker(dir.filePath(qs("flota")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    savePath = dir.filePath(qs("flota/pojazd.json"));  // its folder is a regular file
    click("SaveAsButton");
    const std::vector<ShownBox> boxes = takeShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(text(boxes[0].text), "Nie można zapisać pliku „" + text(savePath) + "”: „" +
                                       text(dir.filePath(qs("flota"))) + "” nie jest folderem.");
    EXPECT_EQ(fileNameShown(*form), "bez nazwy");
    // After the failed save the session keeps no path, so a later Save will ask for one again.
    EXPECT_TRUE(form->session().filePath().isEmpty());
}

TEST_F(FilesWindow, ShortcutsWorkFromEveryPage) {
    form->show();
    form->activateWindow();
    // Waiting until the window is active lets the key clicks reach its shortcuts.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Each of the four tabs is made current before the shortcuts are tried.
    for (int tab = 0; tab < 4; ++tab) {
        SCOPED_TRACE(tab);
        clickTab(*form, tab);
        suggestedPaths.clear();
        QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(suggestedPaths.size(), 1u) << "Ctrl+Shift+S: save as";
        suggestedPaths.clear();
        // The first Ctrl+Shift+S already gave the sheet a file, so Ctrl+S saves to it without
        // asking for a path.
        QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(suggestedPaths.empty()) << "Ctrl+S: saved to the current file";
        openFolders.clear();
        QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(openFolders.size(), 1u) << "Ctrl+O";
        // Ctrl+O opened path unchanged, so Ctrl+N forgets the file without a question.
        QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(fileNameShown(*form), "bez nazwy") << "Ctrl+N";
    }
    EXPECT_TRUE(questions.empty());
}

}  // namespace
}  // namespace welkor::testing_ui
