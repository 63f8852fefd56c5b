#include "windowtesting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "tabstrip.h"

namespace welkor::testing_ui {

namespace {

std::vector<ShownBox>& shownBoxes() {
    static std::vector<ShownBox> boxes;
    return boxes;
}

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
    ShownBox shown{box->windowTitle(), box->text(), box->icon(), {}};
    for (QAbstractButton* button : box->buttons()) {
        shown.buttons.push_back(box->standardButton(button));
    }
    shownBoxes().push_back(shown);
    box->buttons().front()->click();
}

}  // namespace

void startMessageBoxWatchdog() {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, closeModal);
    timer->start();
}

std::vector<ShownBox> takeShownBoxes() {
    std::vector<ShownBox> boxes;
    boxes.swap(shownBoxes());
    return boxes;
}

void typeInto(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

void replaceByTyping(QLineEdit* edit, const QString& text) {
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    typeInto(edit, text);
}

void clickTab(TForm1& form, int index) {
    QTest::mouseClick(form.TabControl1, Qt::LeftButton, Qt::NoModifier,
                      form.TabControl1->tabRect(index).center());
}

bool showsHighlightColours(const TForm1& form) {
    const QPalette& field = form.Edit16->palette();
    return field.color(QPalette::Base) == form.palette().color(QPalette::Highlight) &&
           field.color(QPalette::Text) == form.palette().color(QPalette::HighlightedText);
}

bool showsNormalColours(const TForm1& form) {
    const QPalette& field = form.Edit16->palette();
    return field.color(QPalette::Base) == form.palette().color(QPalette::Base) &&
           field.color(QPalette::Text) == form.palette().color(QPalette::Text);
}

void WindowTest::TearDown() {
    form.reset();
    for (const ShownBox& box : takeShownBoxes()) {
        ADD_FAILURE() << "unexpected message box: " << box.text.toStdString();
    }
}

}  // namespace welkor::testing_ui
