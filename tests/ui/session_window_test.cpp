// The session holds the sheet and the test page exactly as the pages show
// them, whichever way they were changed: the run, the report, the chart and
// the vehicle files read the session, never the controls.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "statictexts.h"
#include "vehiclefile.h"
#include "vehiclefiles.h"
#include "windowtesting.h"

namespace welkor::testing_ui {
namespace {

// A named way of changing the pages, with the name used both when gtest prints the parameter and
// as the instance's name.
struct Change {
    const char* name;
    std::function<void(MainWindow&)> change;
};

// Without this overload gtest would print a failing Change as raw bytes; with it a failure names
// the change.
void PrintTo(const Change& c, std::ostream* os) {
    *os << c.name;
}

class SessionFollowsThePages : public WindowTest, public ::testing::WithParamInterface<Change> {};

// Each instance applies one kind of change to the fixture's window, then checks that every value
// the session keeps equals what the matching control shows.
TEST_P(SessionFollowsThePages, AfterEveryKindOfChange) {
    // Any question about unsaved changes is answered Discard, so changes that click New or Open
    // after edits continue without a modal box.
    form->vehicleFiles().askSaveChanges = [](QMessageBox&) { return QMessageBox::Discard; };
    GetParam().change(*form);

    const WindowSession& session = form->session();
    // The loop covers every field sheetFields() lists, and info.key names the field when its text
    // differs.
    for (const SheetFieldInfo& info : sheetFields()) {
        EXPECT_EQ(session.sheet().text(info.field), text(field(info.field))) << info.key;
    }
    // The lists are compared by index and the R box by its checked state, because the session
    // keeps these as values rather than as text.
    EXPECT_EQ(session.sheet().bearingIndex(), comboBox("ComboBox1")->currentIndex());
    EXPECT_EQ(session.sheet().materialIndex(), comboBox("ComboBox2")->currentIndex());
    EXPECT_EQ(session.sheet().rMode(), checkBox("CheckBox3")->isChecked());
    EXPECT_EQ(session.testPage().speed, text(edit("Edit2")));
    EXPECT_EQ(session.testPage().sweep, checkBox("CheckBox1")->isChecked());
    EXPECT_EQ(session.testPage().clear, checkBox("CheckBox2")->isChecked());
    // The session keeps the static result itself, not its text, so staticTexts formats it with the
    // session's separator and the two read-only result fields must show exactly that.
    const StaticTexts shown = staticTexts(session.staticResult(), session.decimalSeparator());
    EXPECT_EQ(shown.force, text(edit("Edit8")));
    EXPECT_EQ(shown.ratio, text(edit("Edit16")));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SessionFollowsThePages,
    ::testing::Values(Change{"Nothing", [](MainWindow&) {}},
                      Change{"Typing",
                             [](MainWindow& w) {
                                 // Typing goes through key events one keystroke at a time, so the
                                 // session must follow each edit. "ząb" checks that text which is
                                 // not a number is still held as shown.
                                 replaceByTyping(lineEdit(w, "Edit12"), qs("4,1"));
                                 replaceByTyping(lineEdit(w, "Edit10"), qs("ząb"));
                                 replaceByTyping(lineEdit(w, "Edit2"), qs("77"));
                             }},
                      Change{"ListsAndSwitches",
                             [](MainWindow& w) {
                                 // Down moves each list by one entry, and clicks toggle the three
                                 // boxes as a user would, instead of calling setCurrentIndex or
                                 // setChecked.
                                 QTest::keyClick(comboBox(w, "ComboBox1"), Qt::Key_Down);
                                 QTest::keyClick(comboBox(w, "ComboBox2"), Qt::Key_Down);
                                 QTest::mouseClick(checkBox(w, "CheckBox3"), Qt::LeftButton);
                                 QTest::mouseClick(checkBox(w, "CheckBox1"), Qt::LeftButton);
                                 QTest::mouseClick(checkBox(w, "CheckBox2"), Qt::LeftButton);
                             }},
                      Change{"APreset", [](MainWindow& w) { clickButton(w, "Button33"); }},
                      Change{"NewAfterChanges",
                             [](MainWindow& w) {
                                 // A preset and later edits are followed by New, so the session
                                 // must match whatever the pages show once New has reset them.
                                 clickButton(w, "Button33");
                                 lineEdit(w, "Edit2")->setText(qs("55"));
                                 checkBox(w, "CheckBox1")->setChecked(true);
                                 clickButton(w, "NewButton");
                             }},
                      Change{"AFileOpened",
                             [](MainWindow& w) {
                                 // The directory lives only while this lambda runs, so the file is
                                 // written and opened before it is removed.
                                 QTemporaryDir dir;
                                 const QString path = dir.filePath(qs("111A.json"));
                                 SheetValues sheet(',');
                                 applyPreset(*findPreset("111A"), sheet, ',');
                                 TestPageValues page;
                                 page.speed = "60,5";
                                 page.sweep = true;
                                 page.clear = false;
                                 saveVehicleFile(path, sheet, page, ',');
                                 // The open dialog is replaced by a function that returns the file
                                 // just written.
                                 w.vehicleFiles().chooseOpenPath = [path](const QString&) {
                                     return path;
                                 };
                                 clickButton(w, "OpenButton");
                             }},
                      Change{"ARun", [](MainWindow& w) { clickButton(w, "Button1"); }}),
    [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace welkor::testing_ui
