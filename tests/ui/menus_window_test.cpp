// The main window's menu bar above its client area, what each of its
// actions reaches, the list of vehicle files last opened, and the other
// windows' sizes and places: each fits a 1366 x 768 screen and comes back
// where it was left.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assessmentwindow.h"
#include "chartwindow.h"
#include "designwindow.h"
#include "helpwindows.h"
#include "laweditor.h"
#include "longrun.h"
#include "sheetnumbers.h"
#include "vehiclefiles.h"
#include "windowsession.h"
#include "windowtesting.h"

namespace welkor::testing_ui {
namespace {

// Nothing kept by one test (places of windows, files last opened) reaches
// the next.
void forgetKeptSettings() {
    // Removing a group drops every value under it, so kept window places and the recent-file list
    // are both gone; removing a key that is not there changes nothing, so this can run before and
    // after every test.
    QSettings settings(QStringLiteral("Welkor"), QStringLiteral("Welkor"));
    settings.remove(QStringLiteral("windows"));
    settings.remove(QStringLiteral("files/recent"));
}

// Finds an action of the window by its object name through the control helper; the tests below use
// this shorter form for the menu entries.
QAction* action(const QWidget& window, const char* name) {
    return control<QAction>(window, name);
}

// A window whose file dialogs answer with `openPath` and `savePath` and
// whose question before typed work is lost is answered with `answer`.
class MainMenu : public WindowTest {
  protected:
    // Settings are cleared before the base setup runs, so nothing it reads from them comes from
    // another test. The three hooks of the vehicle files are replaced so no dialog waits for a
    // person: each counts its call and returns the fixture's field as it stands at that moment, so
    // a test may change openPath, savePath or answer before it triggers an action.
    void SetUp() override {
        forgetKeptSettings();
        WindowTest::SetUp();
        // A fatal failure in SetUp stops it here and gtest skips the test body, so no test runs
        // with paths into a folder that does not exist.
        ASSERT_TRUE(dir.isValid());
        // Both dialogs start on the same file, so an open that follows a save reads back the
        // vehicle just written.
        openPath = savePath = dir.filePath(qs("pojazd.json"));
        VehicleFiles& files = form->vehicleFiles();
        files.chooseOpenPath = [this](const QString&) {
            ++openDialogs;
            return openPath;
        };
        files.chooseSavePath = [this](const QString&) {
            ++saveDialogs;
            return savePath;
        };
        // answer starts as Cancel, so a changed vehicle keeps the window open unless a test picks
        // another button first.
        files.askSaveChanges = [this](QMessageBox&) {
            ++questions;
            return answer;
        };
        // The report goes to a fixed name in the temporary folder, where the file test looks for
        // it afterwards.
        form->askReportPath = [this] { return dir.filePath(qs("raport.pdf")); };
    }
    // Settings are cleared only after the base teardown, so anything written to them while it runs
    // is also dropped before the next test.
    void TearDown() override {
        WindowTest::TearDown();
        forgetKeptSettings();
    }

    // Points the save dialog at a new name in the temporary folder and triggers Zapisz jako, which
    // asks for a path even when the vehicle already has a file; the recent-file tests build their
    // lists from these saves.
    QString savedVehicle(const char* name) {
        savePath = dir.filePath(qs(name));
        action(*form, "SaveAsAction")->trigger();
        return savePath;
    }

    QMenu* recentMenu() const { return control<QMenu>(*form, "RecentMenu"); }

    // QTemporaryDir removes the folder and its files when the fixture is destroyed, so saved
    // vehicles and reports never outlive the test.
    QTemporaryDir dir;
    QString openPath;
    QString savePath;
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    // Each counter grows by one per call to its hook, so a test can check how many dialogs or
    // questions one action raised.
    int openDialogs = 0;
    int saveDialogs = 0;
    int questions = 0;
};

// The menu bar takes the top of the window; the client area below it keeps
// the design's 417 x 241 and every control's place in it.
TEST_F(MainMenu, LiesAboveTheClientAreaOfTheDesign) {
    const auto* bar = control<QMenuBar>(*form, "MainMenu");
    const QWidget* client = control(*form, "ClientArea");
    // The bar's height comes from its size hint, which depends on the style and font, so the
    // client area's place below is derived from it rather than fixed.
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 417, bar->sizeHint().height()));
    EXPECT_GT(bar->height(), 0);
    EXPECT_EQ(client->geometry(), QRect(0, bar->height(), 417, 241));
    // For example, a bar 21 pixels high gives a window of 417 x 262.
    EXPECT_EQ(form->size(), QSize(417, bar->height() + 241));
    // Panel1 and TabControl1 belong to the client area, so their places are measured from its
    // top-left corner and the bar does not move them within it.
    EXPECT_EQ(page("Panel1")->parentWidget(), client);
    EXPECT_EQ(control(*form, "TabControl1")->parentWidget(), client);
}

// Each menu in its order, with its entries and the shortcuts they show.
TEST_F(MainMenu, OffersEveryEntryWithItsShortcut) {
    // keys is compared with the shortcut's toString text, which is empty when there is no
    // shortcut, as for AboutAction.
    struct Entry {
        const char* name;
        const char* text;
        const char* keys;
    };
    const std::vector<std::pair<const char*, std::vector<Entry>>> menus = {
        {"FileMenu",
         {{"NewAction", "&Nowy", "Ctrl+N"},
          {"OpenAction", "&Otwórz…", "Ctrl+O"},
          {"SaveAction", "&Zapisz", "Ctrl+S"},
          {"SaveAsAction", "Zapisz &jako…", "Ctrl+Shift+S"},
          {"ReportAction", "&Raport PDF…", "Ctrl+P"},
          {"QuitAction", "Za&kończ", "Ctrl+Q"}}},
        {"WorkMenu",
         {{"TestAction", "&Test", "F5"},
          {"ChartAction", "&Wykres…", "F6"},
          {"AssessAction", "&Ocena hamulca…", "F7"},
          {"EtcsAction", "Dane &ETCS…", "F8"},
          {"DesignAction", "&Dobór i marginesy…", "F9"},
          {"LawAction", "&Prawo tarcia…", "Ctrl+L"}}},
        {"HelpMenu",
         {{"GuideAction", "&Przewodnik", "F1"},
          {"GlossaryAction", "&Słowniczek", "Shift+F1"},
          {"AboutAction", "&O programie", ""}}},
    };
    const auto* bar = control<QMenuBar>(*form, "MainMenu");
    QStringList titles;
    // Each top-level action of a menu bar carries its menu's title, so these texts are the menu
    // titles in their order.
    for (const QAction* top : bar->actions()) {
        titles << top->text();
    }
    EXPECT_EQ(titles, (QStringList{qs("&Plik"), qs("&Obliczenia"), qs("Pomo&c")}));
    for (const auto& [menuName, entries] : menus) {
        const auto* menu = control<QMenu>(*form, menuName);
        QStringList shown;
        for (const QAction* a : menu->actions()) {
            // Separators and entries that open a submenu, such as the recent-files menu, are left
            // out, so only plain actions are compared, in order.
            if (!a->isSeparator() && a->menu() == nullptr) {
                shown << a->objectName();
            }
        }
        QStringList expected;
        for (const Entry& e : entries) {
            expected << QString::fromLatin1(e.name);
            const QAction* a = action(*form, e.name);
            EXPECT_EQ(text(a->text()), e.text);
            // The object name is streamed with a failing shortcut, since the texts alone do not
            // say which entry failed.
            EXPECT_EQ(text(a->shortcut().toString()), e.keys) << e.name;
        }
        EXPECT_EQ(shown, expected) << menuName;
    }
    // The recent-files submenu is skipped in the loop above, so its title is checked here.
    EXPECT_EQ(text(recentMenu()->title()), "Ostatnio o&twierane");
}

// The windows each action opens, as the buttons of "Różne" open them.
TEST_F(MainMenu, ActionsOpenTheirWindows) {
    struct Case {
        const char* action;
        std::function<QWidget*(const MainWindow&)> window;
    };
    const Case cases[] = {
        {"ChartAction", [](const MainWindow& w) -> QWidget* { return w.chartWindow(); }},
        {"AssessAction", [](const MainWindow& w) -> QWidget* { return w.assessmentWindow(); }},
        {"DesignAction", [](const MainWindow& w) -> QWidget* { return w.designWindow(); }},
        {"GuideAction",
         [](const MainWindow& w) -> QWidget* { return w.findChild<QWidget*>(qs("GuideWindow")); }},
        {"GlossaryAction",
         [](const MainWindow& w) -> QWidget* {
             return w.findChild<QWidget*>(qs("GlossaryWindow"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // No window exists before its action runs, so the checks after the trigger show that the
        // action itself made and showed it.
        EXPECT_EQ(c.window(*form), nullptr);
        action(*form, c.action)->trigger();
        QWidget* opened = c.window(*form);
        ASSERT_NE(opened, nullptr);
        EXPECT_TRUE(opened->isVisible());
        // isWindow is true only for a top-level widget, so the opened window is separate and not
        // placed inside the main window.
        EXPECT_TRUE(opened->isWindow());
    }
}

TEST_F(MainMenu, EtcsOpensTheAssessmentOnItsEtcsTab) {
    action(*form, "AssessAction")->trigger();
    const auto* tabs = control<QTabWidget>(*form->assessmentWindow(), "ResultsTabs");
    // AssessAction opens the window on another tab, so the later check shows that EtcsAction
    // switches to the ETCS page.
    EXPECT_NE(text(tabs->currentWidget()->objectName()), "EtcsPage");
    // tabs is still read after this close, so the test relies on the closed window being kept and
    // on EtcsAction showing that same window again.
    form->assessmentWindow()->close();
    action(*form, "EtcsAction")->trigger();
    EXPECT_TRUE(form->assessmentWindow()->isVisible());
    EXPECT_EQ(text(tabs->currentWidget()->objectName()), "EtcsPage");
    EXPECT_FALSE(control<QLabel>(*form->assessmentWindow(), "EtcsLabel")->text().isEmpty());
}

// The law editor is modal: it is closed from a timer once it is up.
TEST_F(MainMenu, LawOpensTheLawEditor) {
    // A zero-delay timer fires only once an event loop runs; the trigger below blocks in the modal
    // editor's own loop, so the callback finds the editor as the active modal widget, keeps its
    // title and rejects it, which lets the trigger return. If no editor is up, shownTitle stays
    // empty and the check fails.
    QString shownTitle;
    QTimer::singleShot(0, form.get(), [&] {
        if (auto* editor = qobject_cast<LawEditor*>(QApplication::activeModalWidget())) {
            shownTitle = editor->windowTitle();
            editor->reject();
        }
    });
    action(*form, "LawAction")->trigger();
    EXPECT_EQ(text(shownTitle), "Prawo tarcia klocka");
}

TEST_F(MainMenu, AboutNamesTheProgramAndItsVersion) {
    action(*form, "AboutAction")->trigger();
    const std::vector<ShownBox> boxes = takeShownBoxes();
    // Exactly one message box is expected from the action, read back through takeShownBoxes.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(text(boxes[0].title), "O programie");
    EXPECT_TRUE(boxes[0].text.contains(qs("0.1"))) << text(boxes[0].text);
    EXPECT_TRUE(boxes[0].text.contains(qs("pojazdu kolejowego"))) << text(boxes[0].text);
}

TEST_F(MainMenu, HelpTextsAreShortAndNameTheirTerms) {
    action(*form, "GlossaryAction")->trigger();
    const auto* glossary = control<QTextBrowser>(*form, "GlossaryWindow");
    // toPlainText drops the markup, so the terms are looked for as plain text.
    const QString glossaryText = glossary->toPlainText();
    for (const char* term : {"N/Q", "λ", "τ", "G / P", "ETCS", "Pasmo tolerancji", "Monte Carlo",
                             "Symulacja podzbiorów", "shard"}) {
        EXPECT_TRUE(glossaryText.contains(qs(term))) << term;
    }
    action(*form, "GuideAction")->trigger();
    const QString guide = control<QTextBrowser>(*form, "GuideWindow")->toPlainText();
    // The guide is expected to name each page of the window and the Obliczenia menu.
    for (const char* page : {"Pojazd", "Testy", "Wyniki", "Różne", "Obliczenia"}) {
        EXPECT_TRUE(guide.contains(qs(page))) << page;
    }
}

TEST_F(MainMenu, TestRunsTheTestPageAsItStands) {
    checkBox("CheckBox2")->setChecked(false);  // "Czyść": the log is kept
    action(*form, "TestAction")->trigger();
    // One run adds one line to the log.
    ASSERT_EQ(logLines(*form).size(), 1u);
    replaceByTyping(edit("Edit2"), qs("50"));
    action(*form, "TestAction")->trigger();
    const Strings lines = logLines(*form);
    ASSERT_EQ(lines.size(), 2u);
    // rfind with a start of 0 only matches at the start, so this checks that the first line, kept
    // from before the edit, starts with 100 and the second starts with the typed 50.
    EXPECT_EQ(lines[0].rfind("100", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("50", 0), 0u) << lines[1];
}

TEST_F(MainMenu, FileActionsGoThroughTheVehicleFiles) {
    action(*form, "SaveAction")->trigger();  // no file yet: asks where
    EXPECT_EQ(saveDialogs, 1);
    // The first save wrote the file the dialog named and made it the session's file.
    EXPECT_TRUE(QFileInfo(savePath).isFile());
    EXPECT_EQ(form->session().filePath(), savePath);
    action(*form, "SaveAction")->trigger();  // into its file
    EXPECT_EQ(saveDialogs, 1);
    // Zapisz jako asks for a path even though the vehicle already has a file.
    action(*form, "SaveAsAction")->trigger();
    EXPECT_EQ(saveDialogs, 2);
    // New comes right after a save, so there is nothing unsaved to ask about, and the session is
    // left with no file.
    action(*form, "NewAction")->trigger();
    EXPECT_TRUE(form->session().filePath().isEmpty());
    // openPath is the file saved above, so opening it succeeds and makes it the session's file.
    action(*form, "OpenAction")->trigger();
    EXPECT_EQ(openDialogs, 1);
    EXPECT_EQ(form->session().filePath(), openPath);
    action(*form, "ReportAction")->trigger();
    EXPECT_EQ(takeShownBoxes().size(), 1u);  // the test was run first
    EXPECT_TRUE(QFileInfo(dir.filePath(qs("raport.pdf"))).size() > 0);
    // No action asked about unsaved work, since each one came after a save, a new sheet or an open
    // with no edits between.
    EXPECT_EQ(questions, 0);
}

// "Zakończ" closes as the close box does: a changed vehicle is asked about.
TEST_F(MainMenu, QuitAsksBeforeAChangedVehicleIsLost) {
    // The window is shown so that isVisible tells whether the quit closed it.
    form->show();
    replaceByTyping(field(SheetField::Mass), qs("61"));
    // Cancel refuses the close, so the window stays up with the typed mass.
    answer = QMessageBox::Cancel;
    action(*form, "QuitAction")->trigger();
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(form->isVisible());
    // Discard lets the close go on without saving.
    answer = QMessageBox::Discard;
    action(*form, "QuitAction")->trigger();
    EXPECT_EQ(questions, 2);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MainMenu, RecentFilesListTheLatestFirstAndOpenThem) {
    QStringList shown;
    // Emitting aboutToShow makes the File menu rebuild its recent list as if it were opened; each
    // entry is noted as "+ " when it can be chosen and "- " when it cannot, then its text.
    const auto showRecent = [&] {
        emit control<QMenu>(*form, "FileMenu")->aboutToShow();
        shown.clear();
        for (const QAction* a : recentMenu()->actions()) {
            shown << (a->isEnabled() ? qs("+ ") : qs("- ")) + a->text();
        }
    };
    showRecent();
    // With no recent files the menu shows a single disabled "(brak)" entry.
    EXPECT_EQ(shown, QStringList{qs("- (brak)")});

    const QString first = savedVehicle("pierwszy.json");
    // The ampersand in this name checks that a path is escaped: a single & in an action's text
    // would be read as a mnemonic and not shown.
    const QString second = savedVehicle("drugi & trzeci.json");
    showRecent();
    // The latest save comes first: the second file is "&1" with its & doubled to "&&", the first
    // file is "&2".
    EXPECT_EQ(shown, (QStringList{qs("+ &1 ") + QString(second).replace(qs("&"), qs("&&")),
                                  qs("+ &2 ") + first}));

    // A file that is gone is shown, but cannot be chosen.
    ASSERT_TRUE(QFile::remove(second));
    showRecent();
    // The missing file keeps its place at the top but is disabled.
    EXPECT_EQ(shown[0].left(2), qs("- "));
    EXPECT_EQ(shown[1], qs("+ &2 ") + first);

    // RecentAction2 is the second entry; it opens its file directly, so the open dialog is never
    // asked.
    action(*form, "RecentAction2")->trigger();
    EXPECT_EQ(form->session().filePath(), first);
    EXPECT_EQ(openDialogs, 0);
    showRecent();
    // Opening a file from the list moves it to the top, so the first file is now "&1".
    EXPECT_EQ(shown[0], qs("+ &1 ") + first);
}

TEST_F(MainMenu, RecentFilesKeepTheLastEight) {
    for (int i = 0; i < 10; ++i) {
        // Ten saves, pojazd0.json to pojazd9.json, each one added to the recent list.
        savedVehicle(("pojazd" + std::to_string(i) + ".json").c_str());
    }
    // recentFiles is static, so the list is read without going through the window.
    const QStringList recent = VehicleFiles::recentFiles();
    ASSERT_EQ(recent.size(), 8);
    EXPECT_EQ(recent.front(), dir.filePath(qs("pojazd9.json")));
    // Only the newest eight are kept: pojazd9 down to pojazd2, with pojazd0 and pojazd1 dropped.
    EXPECT_EQ(recent.back(), dir.filePath(qs("pojazd2.json")));
}

// A 1366 x 768 screen less a panel of 40 pixels, and a frame of a 30-pixel
// title bar and 4-pixel borders: the largest client area a window may take.
constexpr QSize kRoom(1366 - 2 * 4, 768 - 40 - 30 - 4);

TEST(WindowSizes, EachWindowFitsA1366x768ScreenAtItsDefaultSize) {
    forgetKeptSettings();
    MainWindow form;
    WindowSession session(',');
    LongRunGuard longRun;
    const SheetValues sheet(',');
    struct Case {
        const char* window;
        std::function<std::unique_ptr<QWidget>()> make;
    };
    // The factories capture the session, guard and sheet by reference; each window is destroyed at
    // the end of its loop pass, before these go out of scope.
    const Case cases[] = {
        {"main", [] { return std::make_unique<MainWindow>(); }},
        {"chart", [&] { return std::make_unique<ChartWindow>(session); }},
        {"assessment", [&] { return std::make_unique<AssessmentWindow>(session); }},
        {"design",
         [&] {
             return std::make_unique<DesignWindow>(session, longRun,
                                                   [](Quantity, const std::string&) {});
         }},
        {"law editor",
         [&] { return std::make_unique<LawEditor>(sheet, readSheetNumbers(sheet, ','), ','); }},
        {"guide", [] { return std::unique_ptr<QWidget>(helpWindow(HelpText::Guide, nullptr)); }},
        {"glossary",
         [] { return std::unique_ptr<QWidget>(helpWindow(HelpText::Glossary, nullptr)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        const std::unique_ptr<QWidget> window = c.make();
        // What it takes when shown: its size, or more where its layout needs.
        const QSize shown = window->size().expandedTo(window->minimumSizeHint());
        // kRoom works out to 1358 x 694 pixels.
        EXPECT_LE(shown.width(), kRoom.width());
        EXPECT_LE(shown.height(), kRoom.height());
    }
}

TEST(WindowSizes, TablesAndChartsShareTheSpaceBetweenSplitters) {
    WindowSession session(',');
    LongRunGuard longRun;
    AssessmentWindow assessment(session);
    DesignWindow design(session, longRun, [](Quantity, const std::string&) {});
    const auto* etcs = control<QSplitter>(assessment, "EtcsSplitter");
    // The ETCS splitter holds two panes, with the chart second so it takes the space the table
    // leaves.
    EXPECT_EQ(etcs->count(), 2);
    EXPECT_EQ(etcs->widget(1), control(assessment, "EtcsChartView"));
    const auto* margins = control<QSplitter>(design, "MarginsSplitter");
    // The margins splitter holds three panes: the table first, then the tornado chart and the
    // histogram.
    EXPECT_EQ(margins->count(), 3);
    EXPECT_EQ(margins->widget(1), control(design, "TornadoChart"));
    EXPECT_EQ(margins->widget(2), control(design, "HistogramChart"));
}

// The width a field gives its text: its contents less the margins a line
// edit keeps at either side.
int textRoom(const QLineEdit& edit) {
    // Builds the same style option the line edit paints with, so the style reports the contents
    // rectangle the field really uses.
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = edit.rect();
    // The frame width counts only when the field has a frame; a frameless field gets 0.
    option.lineWidth = edit.hasFrame()
                           ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit)
                           : 0;
    const QRect contents = edit.style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, &edit)
                               .marginsRemoved(edit.textMargins());
    // Two pixels are taken at each side; for example, a contents rectangle 120 wide with no text
    // margins leaves 116 for the text.
    return contents.width() - 2 * 2;
}

TEST(WholeTexts, NoPlaceholderIsClipped) {
    forgetKeptSettings();
    WindowSession session(',');
    LongRunGuard longRun;
    AssessmentWindow assessment(session);
    DesignWindow design(session, longRun, [](Quantity, const std::string&) {});
    int placeholders = 0;
    for (QWidget* window : {static_cast<QWidget*>(&assessment), static_cast<QWidget*>(&design)}) {
        // The window is shown so its layout gives each field its real width before it is measured.
        window->show();
        for (const QLineEdit* edit : window->findChildren<QLineEdit*>()) {
            // Fields with no placeholder, or hidden within the window such as those on pages not
            // shown, are skipped, since only a placeholder that is visible can be clipped.
            if (edit->placeholderText().isEmpty() || !edit->isVisibleTo(window)) {
                continue;
            }
            ++placeholders;
            // The placeholder's width in the field's own font must fit inside the room textRoom
            // reports.
            EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->placeholderText()),
                      textRoom(*edit))
                << text(edit->objectName()) << ": " << text(edit->placeholderText());
        }
        window->hide();
    }
    EXPECT_GE(placeholders, 4);  // "do prędkości maksymalnej", "zakres pola" twice, "brak"
    // Cleared again since showing and hiding the windows may have stored their places.
    forgetKeptSettings();
}

// A head wider than its column's figures takes more lines, broken between
// words, and shows whole.
TEST(WholeTexts, ColumnHeadsWrapBetweenWords) {
    forgetKeptSettings();
    WindowSession session(',');
    AssessmentWindow window(session);
    window.show();
    // Assessing fills the tables, so each column has its figures and its width before the heads
    // are measured.
    window.assess();
    QApplication::processEvents();  // the tables lay out their heads
    bool wrapped = false;
    for (const char* name : {"StopsTable", "EtcsEmergencyTable", "EtcsDistanceTable"}) {
        SCOPED_TRACE(name);
        const auto* table = control<QTableWidget>(window, name);
        const QHeaderView* header = table->horizontalHeader();
        const QFontMetrics metrics = header->fontMetrics();
        // The header keeps this margin on each side of a section's text, so the room for a head is
        // the section's width less twice the margin.
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        ASSERT_GT(table->columnCount(), 0);
        for (int column = 0; column < table->columnCount(); ++column) {
            const QString head = table->horizontalHeaderItem(column)->text();
            const QRect room(0, 0, header->sectionSize(column) - 2 * margin, header->height());
            // Each word must fit on a line by itself; a wider word would have to be broken inside
            // it or clipped.
            for (const QString& word : head.split(u' ', Qt::SkipEmptyParts)) {
                EXPECT_LE(metrics.horizontalAdvance(word), room.width()) << text(head);
            }
            // Wrapped between words into the section's width, the whole head must fit in the
            // header's height.
            EXPECT_LE(metrics.boundingRect(room, Qt::TextWordWrap, head).height(), room.height())
                << text(head);
            // At least one head must be wider than its room, so the wrapping checks above are not
            // passed by heads that fit on one line anyway.
            wrapped = wrapped || metrics.horizontalAdvance(head) > room.width();
        }
    }
    EXPECT_TRUE(wrapped);
    window.hide();
    forgetKeptSettings();
}

// A window comes back with the size and place it was left at, held within
// the screen: a place beyond the screen's edge (a screen that is gone)
// comes back onto it.
TEST(WindowPlacement, AWindowComesBackWhereItWasLeftWithinTheScreen) {
    // The available geometry leaves out the space that panels take, so every check below uses the
    // screen a window may really use.
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* what;
        QRect left;
        bool cameBackWhole;  // else it lies against the lower right corner
    };
    const Case cases[] = {
        {"inside", QRect(40, 50, 500, 400), true},
        {"beyond the right and lower edges",
         QRect(screen.right() + 200, screen.bottom() + 100, 500, 400), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no kept place, so it reads only the place its own first window
        // left.
        forgetKeptSettings();
        WindowSession session(',');
        {
            ChartWindow first(session);
            first.show();
            first.setGeometry(c.left);
            first.hide();
        }
        ChartWindow second(session);
        EXPECT_EQ(second.size(), QSize(900, 600));  // the default, until shown
        second.show();
        // The size comes back in both cases; only the place may change.
        EXPECT_EQ(second.size(), c.left.size());
        if (c.cameBackWhole) {
            EXPECT_EQ(second.geometry(), c.left);
        } else {
            // Brought back onto the screen, the window lies with its frame's lower right corner on
            // the screen's lower right corner.
            EXPECT_EQ(second.frameGeometry().bottomRight(), screen.bottomRight());
        }
        // The whole frame, title bar and borders included, lies on the screen.
        EXPECT_TRUE(screen.contains(second.frameGeometry()));
    }
    forgetKeptSettings();
}

}  // namespace
}  // namespace welkor::testing_ui
