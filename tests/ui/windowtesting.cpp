/*
 * Implements the widget-test helpers. Every control lookup goes through control<T>, which fails
 * the test and throws when the name is missing. A repeating timer on the application closes any
 * modal window. It records message boxes in one process-wide list; takeShownBoxes empties that
 * list, and WindowTest::TearDown reports whatever is left as failures. Typing and clicking send
 * the key and mouse events a user would. SheetTextChanges holds one connection per sheet field and
 * drops them all in its destructor.
 */
#include "windowtesting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include "chartwindow.h"
#include "needlegauge.h"
#include "vehiclepage.h"

namespace welkor::testing_ui {

namespace {

// A function-local static, so the list exists on first use. closeModal appends to it and
// takeShownBoxes empties it.
std::vector<ShownBox>& shownBoxes() {
    static std::vector<ShownBox> boxes;
    return boxes;
}

// Runs on every watchdog tick and returns at once when nothing modal is up. A modal window that is
// not a QMessageBox fails the test and is closed without being recorded.
void closeModal() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) {
        return;
    }
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr) {
        ADD_FAILURE() << "a modal window that is no message box: "
                      << modal->windowTitle().toStdString();
        modal->close();
        return;
    }
    // The buttons list starts empty and is filled below in the order of box->buttons().
    ShownBox shown{box->windowTitle(), box->text(), box->icon(), {}};
    for (QAbstractButton* button : box->buttons()) {
        shown.buttons.push_back(box->standardButton(button));
    }
    shownBoxes().push_back(shown);
    // Clicking the first button of buttons() ends the box's own event loop. That button is also
    // the first one recorded in shown.buttons.
    box->buttons().front()->click();
}

}  // namespace

std::string text(const QLineEdit* edit) {
    return edit->text().toStdString();
}

QLineEdit* lineEdit(const QWidget& window, const char* name) {
    return control<QLineEdit>(window, name);
}

QLineEdit* sheetEdit(const QWidget& window, SheetField field) {
    return lineEdit(window, sheetFieldObjectName(field));
}

QPushButton* button(const QWidget& window, const char* name) {
    return control<QPushButton>(window, name);
}

QCheckBox* checkBox(const QWidget& window, const char* name) {
    return control<QCheckBox>(window, name);
}

QComboBox* comboBox(const QWidget& window, const char* name) {
    return control<QComboBox>(window, name);
}

QLabel* label(const QWidget& window, const char* name) {
    return control<QLabel>(window, name);
}

QProgressBar* progressBar(const QWidget& window, const char* name) {
    return control<QProgressBar>(window, name);
}

NeedleGauge* gauge(const QWidget& window, const char* name) {
    return control<NeedleGauge>(window, name);
}

// "Memo1" is the object name of the results log.
QPlainTextEdit* resultsLog(const QWidget& window) {
    return control<QPlainTextEdit>(window, "Memo1");
}

QChartView* chartView(const ChartWindow& window) {
    return control<QChartView>(window, "ChartView");
}

// QString("").split('\n') would give one empty string, so an empty log is checked first and yields
// no lines at all.
Strings logLines(const QWidget& window) {
    Strings lines;
    const QString log = resultsLog(window)->toPlainText();
    if (!log.isEmpty()) {
        for (const QString& line : log.split(u'\n')) {
            lines.push_back(text(line));
        }
    }
    return lines;
}

// Parented to qApp, so the timer lives as long as the application. It fires every 10 ms, but only
// while an event loop runs, and a modal box's exec provides one.
void startMessageBoxWatchdog() {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, closeModal);
    timer->start();
}

// Swapping leaves the shared list empty, so each recorded box is handed out exactly once.
std::vector<ShownBox> takeShownBoxes() {
    std::vector<ShownBox> boxes;
    boxes.swap(shownBoxes());
    return boxes;
}

// Each event carries the character only as its text, with Key_unknown as the key code. A press and
// a release are sent for every character.
void typeInto(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

// Ctrl+A selects the whole text, so the first typed character replaces it. textChanged then fires
// once per character, as it would for a user.
void replaceByTyping(QLineEdit* edit, const QString& text) {
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    typeInto(edit, text);
}

void clickTab(QWidget& window, int index) {
    // The click lands at the centre of tabRect(index), so the selection goes through the tab bar's
    // mouse handling rather than setCurrentIndex.
    auto* tabs = control<QTabBar>(window, "TabControl1");
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
}

void clickButton(QWidget& window, const char* name) {
    QTest::mouseClick(button(window, name), Qt::LeftButton);
}

// Both the base and the text colour of "Edit16" must match the window's pair; one match alone is
// not enough.
bool showsHighlightColours(const QWidget& window) {
    const QPalette& field = lineEdit(window, "Edit16")->palette();
    return field.color(QPalette::Base) == window.palette().color(QPalette::Highlight) &&
           field.color(QPalette::Text) == window.palette().color(QPalette::HighlightedText);
}

bool showsNormalColours(const QWidget& window) {
    const QPalette& field = lineEdit(window, "Edit16")->palette();
    return field.color(QPalette::Base) == window.palette().color(QPalette::Base) &&
           field.color(QPalette::Text) == window.palette().color(QPalette::Text);
}

// One connection per sheet field. Each captures the field pointer and a copy of note, and appends
// note's result to seen on every change. Qt calls slots in connection order, so these run after
// any handlers the window made earlier.
SheetTextChanges::SheetTextChanges(const QWidget& window,
                                   std::function<std::string(const QLineEdit&)> note) {
    for (const SheetFieldInfo& info : sheetFields()) {
        const QLineEdit* field = sheetEdit(window, info.field);
        // The lambda captures this, so the object must outlive the connection; the destructor
        // guarantees that.
        connections_.push_back(QObject::connect(
            field, &QLineEdit::textChanged, [this, field, note] { seen.push_back(note(*field)); }));
    }
}

// Each connection is dropped here, so a later text change cannot call into a destroyed object.
SheetTextChanges::~SheetTextChanges() {
    for (const QMetaObject::Connection& connection : connections_) {
        QObject::disconnect(connection);
    }
}

// The window is destroyed first, so boxes shown during its destruction are also collected. Any box
// the test did not take is reported.
void WindowTest::TearDown() {
    form.reset();
    for (const ShownBox& box : takeShownBoxes()) {
        ADD_FAILURE() << "unexpected message box: " << box.text.toStdString();
    }
}

}  // namespace welkor::testing_ui
