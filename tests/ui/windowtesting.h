#pragma once
// Helpers for the widget tests: the window's controls found by their
// objectName, typing and clicking as a user would, the colours of the ratio
// field, the lines of the results log, and message boxes closed by a
// watchdog so that a test never hangs on one.

#include <QMessageBox>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "mainwindow.h"
#include "sheet.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
QT_BEGIN_NAMESPACE
class QChartView;
QT_END_NAMESPACE

namespace welkor {
class ChartWindow;
class NeedleGauge;
}  // namespace welkor

namespace welkor::testing_ui {

using Strings = std::vector<std::string>;

inline QString qs(const char* utf8) {
    return QString::fromUtf8(utf8);
}

inline std::string text(const QString& s) {
    return s.toStdString();
}
std::string text(const QLineEdit* edit);

// The control named `name` (its objectName, the design's name) inside
// `parent`, of the given kind. A missing one fails the test at once (by an
// exception), so that no test goes on with a null control.
template <typename Control = QWidget>
Control* control(const QObject& parent, const char* name) {
    Control* found = parent.findChild<Control*>(QString::fromLatin1(name));
    if (found == nullptr) {
        ADD_FAILURE() << "no control named " << name << " of the kind asked for";
        throw std::runtime_error(std::string("no control named ") + name);
    }
    return found;
}

// The window's controls by kind.
QLineEdit* lineEdit(const QWidget& window, const char* name);
QLineEdit* sheetEdit(const QWidget& window, SheetField field);
QPushButton* button(const QWidget& window, const char* name);
QCheckBox* checkBox(const QWidget& window, const char* name);
QComboBox* comboBox(const QWidget& window, const char* name);
QLabel* label(const QWidget& window, const char* name);
QProgressBar* progressBar(const QWidget& window, const char* name);
NeedleGauge* gauge(const QWidget& window, const char* name);
QPlainTextEdit* resultsLog(const QWidget& window);
QChartView* chartView(const ChartWindow& window);

// The lines of the results log; none when it is empty.
Strings logLines(const QWidget& window);

// A message box that appeared and was closed with its first button.
struct ShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    std::vector<QMessageBox::StandardButton> buttons;
};

// Starts the watchdog: while a modal box is up (its event loop runs), it is
// recorded and closed. Called once by the test program's main.
void startMessageBoxWatchdog();
// The boxes shown since the last call, in order.
std::vector<ShownBox> takeShownBoxes();

// One key event per character, so any letter can be typed.
void typeInto(QWidget* widget, const QString& text);
// Ctrl+A, then the text: the field's text is replaced by typing.
void replaceByTyping(QLineEdit* edit, const QString& text);
// A left click at the middle of the tab, as the user selects it.
void clickTab(QWidget& window, int index);
// A left click on the button of that name.
void clickButton(QWidget& window, const char* name);

// Whether N/Q shows the window's highlight pair or its normal pair.
bool showsHighlightColours(const QWidget& window);
bool showsNormalColours(const QWidget& window);

// Every change of a sheet field's text, noted by the given function as it
// happens. Connected after the window's own handler, so that the note sees
// the results that handler left.
class SheetTextChanges {
  public:
    SheetTextChanges(const QWidget& window, std::function<std::string(const QLineEdit&)> note);
    ~SheetTextChanges();
    SheetTextChanges(const SheetTextChanges&) = delete;
    SheetTextChanges& operator=(const SheetTextChanges&) = delete;

    Strings seen;

  private:
    std::vector<QMetaObject::Connection> connections_;
};

// Each test gets a fresh main window; a message box that the test did not
// take is a failure.
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override { form = std::make_unique<MainWindow>(); }
    void TearDown() override;

    QLineEdit* edit(const char* name) const { return lineEdit(*form, name); }
    QLineEdit* field(SheetField f) const { return sheetEdit(*form, f); }
    QPushButton* button(const char* name) const { return testing_ui::button(*form, name); }
    QCheckBox* checkBox(const char* name) const { return testing_ui::checkBox(*form, name); }
    QComboBox* comboBox(const char* name) const { return testing_ui::comboBox(*form, name); }
    QLabel* label(const char* name) const { return testing_ui::label(*form, name); }
    QWidget* page(const char* name) const { return control(*form, name); }
    QPlainTextEdit* log() const { return resultsLog(*form); }
    void click(const char* name) const { clickButton(*form, name); }

    std::unique_ptr<MainWindow> form;
};

}  // namespace welkor::testing_ui
