#pragma once
// Helpers for the widget tests: typing and clicking as a user would, the
// colours of the ratio field, and message boxes closed by a watchdog so that
// a test never hangs on one.

#include <QMessageBox>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mainwindow.h"

class QLineEdit;

namespace welkor::testing_ui {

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
void clickTab(TForm1& form, int index);

// Whether N/Q shows the window's highlight pair or its normal pair.
bool showsHighlightColours(const TForm1& form);
bool showsNormalColours(const TForm1& form);

inline QString qs(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Each test gets a fresh main window; a message box that the test did not
// take is a failure.
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override { form = std::make_unique<TForm1>(); }
    void TearDown() override;

    std::unique_ptr<TForm1> form;
};

}  // namespace welkor::testing_ui
