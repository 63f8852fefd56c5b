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

#include "filespage.h"
#include "presets.h"
#include "tabstrip.h"
#include "windowtesting.h"

namespace welkor::testing_ui {
namespace {

using Strings = std::vector<std::string>;

std::string text(const QString& s) {
    return s.toStdString();
}

Strings sheetTexts(const TForm1& form) {
    Strings texts;
    for (const SheetFieldInfo& info : sheetFields()) {
        texts.push_back(text(form.sheetEdit(info.field)->text()));
    }
    texts.push_back(text(form.Edit8->text()));
    texts.push_back(text(form.Edit16->text()));
    texts.push_back(std::to_string(form.ComboBox1->currentIndex()) +
                    std::to_string(form.ComboBox2->currentIndex()) +
                    (form.CheckBox3->isChecked() ? "R" : "-"));
    texts.push_back(text(form.Edit2->text()) + (form.CheckBox1->isChecked() ? " sweep" : "") +
                    (form.CheckBox2->isChecked() ? " clear" : ""));
    return texts;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A window whose file dialogs answer with `openPath` and `savePath` and whose
// question is answered with `answer`; each records what it was asked.
class FilesWindow : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        path = dir.filePath(QStringLiteral("pojazd.json"));
        openPath = savePath = path;
        prepare(*form);
    }

    void prepare(TForm1& window) {
        VehicleFiles& files = window.files();
        files.chooseOpenPath = [this](const QString& folder) {
            openFolders.push_back(text(folder));
            return openPath;
        };
        files.chooseSavePath = [this](const QString& suggested) {
            suggestedPaths.push_back(text(suggested));
            return savePath;
        };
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
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    Strings openFolders;
    Strings suggestedPaths;
    std::vector<Strings> questions;
};

TEST_F(FilesWindow, PageHoldsItsFourButtonsAndTheFileNameInItsLeftHalf) {
    const std::pair<QWidget*, const char*> controls[] = {
        {form->NewButton, "Nowy"},          {form->OpenButton, "Otwórz…"},
        {form->SaveButton, "Zapisz"},       {form->SaveAsButton, "Zapisz jako…"},
        {form->FileNameLabel, "bez nazwy"}, {form->FileCaption, "Plik pojazdu:"},
    };
    for (const auto& [control, caption] : controls) {
        SCOPED_TRACE(caption);
        EXPECT_EQ(control->parentWidget(), form->Panel4);
        EXPECT_LT(control->geometry().right(), 195);
        EXPECT_EQ(control->font(), form->font());
        const auto* button = qobject_cast<QPushButton*>(control);
        const auto* label = qobject_cast<QLabel*>(control);
        EXPECT_EQ(text(button ? button->text() : label->text()), caption);
    }
    EXPECT_EQ(text(form->vehicleName()), "bez nazwy");
}

TEST_F(FilesWindow, SavedVehicleOpensIntoAnotherWindowWithTheSameSheetAndResults) {
    QTest::mouseClick(form->Button33, Qt::LeftButton);  // 111A
    replaceByTyping(form->Edit12, qs("3,85"));
    form->Edit2->setText(qs("80,5"));
    form->CheckBox1->setChecked(true);
    const Strings saved = sheetTexts(*form);
    const QString folderBefore = VehicleFiles::lastFolder();
    QTest::mouseClick(form->SaveAsButton, Qt::LeftButton);
    EXPECT_EQ(suggestedPaths, Strings{text(folderBefore + qs("/111A.json"))})
        << "the folder last used and the preset's name";
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(text(form->FileNameLabel->text()), "pojazd.json");
    EXPECT_EQ(text(form->vehicleName()), "pojazd");

    TForm1 other;
    prepare(other);
    QTest::mouseClick(other.OpenButton, Qt::LeftButton);
    EXPECT_EQ(openFolders, Strings{text(dir.path())}) << "opens where the last file went";
    EXPECT_EQ(sheetTexts(other), saved);
    EXPECT_EQ(text(other.FileNameLabel->text()), "pojazd.json");
    EXPECT_FALSE(other.files().modified());
    EXPECT_TRUE(questions.empty());
}

TEST_F(FilesWindow, OpeningRaisesTheChangeEventsOfThePresetButtonInItsOrder) {
    // The 111A preset saved from one window...
    QTest::mouseClick(form->Button33, Qt::LeftButton);
    QTest::mouseClick(form->SaveButton, Qt::LeftButton);  // no file yet: as "Zapisz jako…"
    ASSERT_TRUE(QFile::exists(path));

    // ...then the button and the file each on a fresh default window.
    const auto changesOf = [this](const std::function<void(TForm1&)>& action) {
        TForm1 window;
        prepare(window);
        Strings seen;
        for (const SheetFieldInfo& info : sheetFields()) {
            QLineEdit* edit = window.sheetEdit(info.field);
            // Connected after the window's own handler: it sees the results
            // that this change left.
            QObject::connect(edit, &QLineEdit::textChanged, [&window, &seen, edit] {
                seen.push_back(text(edit->objectName() + qs(" ") + edit->text() + qs(" ") +
                                    window.Edit8->text() + qs(" ") + window.Edit16->text()));
            });
        }
        action(window);
        return seen;
    };
    const Strings byButton =
        changesOf([](TForm1& w) { QTest::mouseClick(w.Button33, Qt::LeftButton); });
    const Strings byFile =
        changesOf([](TForm1& w) { QTest::mouseClick(w.OpenButton, Qt::LeftButton); });
    EXPECT_EQ(byFile, byButton);
    EXPECT_GE(byFile.size(), 5u);
}

TEST_F(FilesWindow, NewWritesTheDefaultSheetAndTestPageAndForgetsTheFile) {
    const Strings atStart = sheetTexts(*form);
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    form->CheckBox2->setChecked(false);
    form->Edit2->setText(qs("40"));
    QTest::mouseClick(form->SaveAsButton, Qt::LeftButton);
    EXPECT_EQ(text(form->vehicleName()), "pojazd");

    QTest::mouseClick(form->NewButton, Qt::LeftButton);
    EXPECT_EQ(sheetTexts(*form), atStart) << "the calculation gives the start-up results";
    EXPECT_EQ(text(form->FileNameLabel->text()), "bez nazwy");
    EXPECT_EQ(text(form->vehicleName()), "bez nazwy");
    EXPECT_TRUE(questions.empty()) << "nothing was changed since the save";
}

TEST_F(FilesWindow, VehicleNameIsTheFileElseThePresetElseNone) {
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    EXPECT_EQ(text(form->vehicleName()), "412Za — Ł");
    savePath = dir.filePath(qs("wagon.v2.json"));
    QTest::mouseClick(form->SaveAsButton, Qt::LeftButton);
    EXPECT_EQ(text(form->vehicleName()), "wagon.v2");
    QTest::mouseClick(form->Button33, Qt::LeftButton);
    EXPECT_EQ(text(form->vehicleName()), "wagon.v2") << "the file still holds the vehicle";
    answer = QMessageBox::Discard;
    QTest::mouseClick(form->NewButton, Qt::LeftButton);
    EXPECT_EQ(text(form->vehicleName()), "bez nazwy");
}

struct Answer {
    const char* name;
    QMessageBox::StandardButton button;
    bool sheetReplaced;
    bool fileHoldsTheChange;
};

class SaveQuestion : public FilesWindow, public ::testing::WithParamInterface<Answer> {};

TEST_P(SaveQuestion, BeforeNewIsAnsweredAsChosen) {
    const Answer& a = GetParam();
    QTest::mouseClick(form->SaveAsButton, Qt::LeftButton);
    const QByteArray unchanged = fileBytes(path);
    replaceByTyping(form->Edit1, qs("95"));
    ASSERT_TRUE(form->files().modified());

    answer = a.button;
    QTest::mouseClick(form->NewButton, Qt::LeftButton);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0],
              (Strings{"Zapisać zmiany w pojeździe „pojazd”?", "Zapisz", "Nie zapisuj", "Anuluj"}));
    EXPECT_EQ(text(form->Edit1->text()), a.sheetReplaced ? "80" : "95");
    EXPECT_EQ(text(form->FileNameLabel->text()), a.sheetReplaced ? "bez nazwy" : "pojazd.json");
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
                             return std::string(info.param.name);
                         });

TEST_F(FilesWindow, ClosingOrOpeningAChangedVehicleAsksFirst) {
    QTest::mouseClick(form->SaveAsButton, Qt::LeftButton);
    form->CheckBox1->setChecked(true);  // the test page belongs to the file too
    form->show();

    answer = QMessageBox::Cancel;
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    openPath = dir.filePath(qs("inny.json"));
    QTest::mouseClick(form->OpenButton, Qt::LeftButton);
    EXPECT_TRUE(openFolders.empty()) << "cancelled before the dialog";
    ASSERT_EQ(questions.size(), 2u);

    answer = QMessageBox::Discard;
    EXPECT_TRUE(form->close());
    EXPECT_EQ(questions.size(), 3u);
}

// --- A vehicle without a file ---------------------------------------------------

// What would set an unnamed sheet aside, and how the sheet was started.
struct Loss {
    const char* name;
    std::function<void(TForm1&)> act;
};

struct Start {
    const char* name;
    std::function<void(TForm1&)> start;
};

const Loss kLosses[] = {
    {"Close", [](TForm1& w) { w.close(); }},
    {"New", [](TForm1& w) { QTest::mouseClick(w.NewButton, Qt::LeftButton); }},
    {"Open", [](TForm1& w) { QTest::mouseClick(w.OpenButton, Qt::LeftButton); }},
    {"Preset", [](TForm1& w) { QTest::mouseClick(w.Button33, Qt::LeftButton); }},
};

const Start kStarts[] = {
    {"AtStartUp", [](TForm1&) {}},
    {"ByNew", [](TForm1& w) { QTest::mouseClick(w.NewButton, Qt::LeftButton); }},
    {"ByAPreset", [](TForm1& w) { QTest::mouseClick(w.Button3, Qt::LeftButton); }},
};

struct UnnamedCase {
    const Loss* loss;
    const Start* start;
    QMessageBox::StandardButton answer;
};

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
    ASSERT_TRUE(questions.empty());
    replaceByTyping(form->Edit1, qs("95"));
    // A file to open, for the case that opens one.
    openPath = dir.filePath(qs("inny.json"));
    {
        SheetValues other(',');
        applyPreset(*findPreset("412Za-P"), other, ',');
        saveVehicleFile(openPath, other, TestPageValues{}, ',');
    }
    answer = c.answer;
    c.loss->act(*form);

    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], (Strings{"Zapisać zmiany w pojeździe „bez nazwy”?", "Zapisz",
                                     "Nie zapisuj", "Anuluj"}));
    const bool setAside = c.answer != QMessageBox::Cancel;
    const bool closing = c.loss->name == std::string("Close");
    // The sheet is replaced, or the window closed, only when set aside.
    EXPECT_EQ(text(form->Edit1->text()) == "95", !setAside || closing) << text(form->Edit1->text());
    EXPECT_EQ(form->isVisible(), !(setAside && closing));
    // "Zapisz" asks where, and the typed mass is in that file.
    EXPECT_EQ(QFile::exists(path), c.answer == QMessageBox::Save);
    if (c.answer == QMessageBox::Save) {
        EXPECT_TRUE(fileBytes(path).contains("\"mass\": \"95\"")) << fileBytes(path).toStdString();
        EXPECT_EQ(suggestedPaths.size(), 1u);
    }
}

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
                             const auto answer = info.param.answer;
                             return std::string(info.param.loss->name) + info.param.start->name +
                                    (answer == QMessageBox::Save      ? "Zapisz"
                                     : answer == QMessageBox::Discard ? "NieZapisuj"
                                                                      : "Anuluj");
                         });

TEST_F(FilesWindow, AnUnnamedSheetWhoseSaveDialogIsCancelledIsKept) {
    form->show();
    replaceByTyping(form->Edit1, qs("95"));
    answer = QMessageBox::Save;
    savePath.clear();  // the file dialog cancelled
    EXPECT_FALSE(form->close());
    QTest::mouseClick(form->NewButton, Qt::LeftButton);
    EXPECT_EQ(text(form->Edit1->text()), "95");
    EXPECT_EQ(questions.size(), 2u);
}

TEST_F(FilesWindow, AnUnnamedSheetIsNotAskedAboutForTheTestPageOrWhenTypedBackAsItWas) {
    form->show();
    QTest::mouseClick(form->Button33, Qt::LeftButton);
    form->Edit2->setText(qs("55"));
    form->CheckBox1->setChecked(true);
    replaceByTyping(form->Edit1, qs("95"));
    replaceByTyping(form->Edit1, qs("39"));  // 111A's own mass again
    EXPECT_FALSE(form->files().modified());
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    QTest::mouseClick(form->NewButton, Qt::LeftButton);
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(questions.empty());
}

// A field holds any length of text: a file with a mass of 40 000 zeros and
// "80" opens as that mass (80 t, not the 0 of a text cut short) and saves
// back byte for byte.
TEST_F(FilesWindow, AFieldOf40000CharactersOpensAndSavesUnchanged) {
    const std::string mass = std::string(40000, '0') + "80";
    SheetValues sheet(',');
    sheet.setText(SheetField::Mass, mass);
    saveVehicleFile(path, sheet, TestPageValues{}, ',');
    const QByteArray saved = fileBytes(path);
    const QString force = form->Edit8->text();

    QTest::mouseClick(form->OpenButton, Qt::LeftButton);
    EXPECT_EQ(form->Edit1->text().size(), 40002);
    EXPECT_EQ(text(form->Edit1->text()), mass);
    EXPECT_EQ(form->Edit8->text(), force) << "the default sheet's 80 t";
    EXPECT_FALSE(form->files().modified());
    ASSERT_TRUE(QFile::remove(path));
    QTest::mouseClick(form->SaveButton, Qt::LeftButton);
    EXPECT_EQ(fileBytes(path), saved);
}

TEST_F(FilesWindow, ABadFileShowsTheErrorBoxAndLeavesTheSheetAsItWas) {
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    replaceByTyping(form->Edit1, qs("75"));
    const Strings before = sheetTexts(*form);
    openPath = dir.filePath(qs("zły.json"));
    QFile bad(openPath);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(R"({"format": "welkor-vehicle", "version": 1, "sheet": {"mass": 80}})");
    bad.close();
    answer = QMessageBox::Discard;  // the typed mass may go

    QTest::mouseClick(form->OpenButton, Qt::LeftButton);
    const std::vector<ShownBox> boxes = takeShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(text(boxes[0].text), "„" + text(openPath) + "”: pole „mass” musi być tekstem.");
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(sheetTexts(*form), before);
    EXPECT_EQ(text(form->FileNameLabel->text()), "bez nazwy");
    EXPECT_EQ(text(form->vehicleName()), "412Za — Ł");
    EXPECT_EQ(questions.size(), 1u);
}

// A FIFO that nobody writes into is refused at once: the window is never
// held waiting for a writer.
TEST_F(FilesWindow, OpeningAFifoIsRefusedAtOnce) {
    openPath = dir.filePath(qs("potok.json"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(openPath).constData(), 0600), 0);
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(form->OpenButton, Qt::LeftButton);
    EXPECT_LT(clock.elapsed(), 1000);
    const std::vector<ShownBox> boxes = takeShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(text(boxes[0].text), "Nie można odczytać pliku „" + text(openPath) +
                                       "”: to jest potok (FIFO), nie zwykły plik.");
    EXPECT_EQ(text(form->FileNameLabel->text()), "bez nazwy");
}

TEST_F(FilesWindow, AFailedSaveShowsTheErrorBoxAndKeepsNoFile) {
    QFile blocker(dir.filePath(qs("flota")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    savePath = dir.filePath(qs("flota/pojazd.json"));  // its folder is a regular file
    QTest::mouseClick(form->SaveAsButton, Qt::LeftButton);
    const std::vector<ShownBox> boxes = takeShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(text(boxes[0].text), "Nie można zapisać pliku „" + text(savePath) + "”: „" +
                                       text(dir.filePath(qs("flota"))) + "” nie jest folderem.");
    EXPECT_EQ(text(form->FileNameLabel->text()), "bez nazwy");
    EXPECT_TRUE(form->files().path().isEmpty());
}

TEST_F(FilesWindow, ShortcutsWorkFromEveryPage) {
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    for (int tab = 0; tab < 4; ++tab) {
        SCOPED_TRACE(tab);
        clickTab(*form, tab);
        suggestedPaths.clear();
        QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(suggestedPaths.size(), 1u) << "Ctrl+Shift+S: save as";
        suggestedPaths.clear();
        QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(suggestedPaths.empty()) << "Ctrl+S: saved to the current file";
        openFolders.clear();
        QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(openFolders.size(), 1u) << "Ctrl+O";
        QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(text(form->FileNameLabel->text()), "bez nazwy") << "Ctrl+N";
    }
    EXPECT_TRUE(questions.empty());
}

}  // namespace
}  // namespace welkor::testing_ui
