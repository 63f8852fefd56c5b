// Shows the main window as start-up does (centred, the "Pojazd" page), for
// the check in a real X window and for looking at the pages:
//   ui_window_demo [--page 0..3] [--run] [--preset 412Za-P|412Za-L|111A]
//                  [--set NAME TEXT] [--tolerance FIELD AMOUNT] [--press NAME] ...
//                  [--assess [FILE,FILE...] [--assess-tab 0..3]]
// --page selects a tab as a user's click would, --run presses Test once,
// --preset presses a preset button, --set types a text into a line edit or
// chooses a list's item by its text, --tolerance types an amount into the
// design window's tolerance table in the row of that field's caption,
// --press clicks any button (also of the
// windows the main window opens), all by their object names, in the order
// given; --assess presses "Ocena hamulca…" and adds the vehicle files
// given, --assess-tab shows that tab of the assessment window. The windows
// stay until they are closed.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

#include <clocale>
#include <cstdio>

#include "assessmentwindow.h"
#include "mainwindow.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    welkor::MainWindow form;
    // The controls by their design names, as automation finds them.
    const auto press = [&form](const char* name) {
        form.findChild<QPushButton*>(QString::fromLatin1(name))->click();
    };
    const QStringList args = QApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--page") && i + 1 < args.size()) {
            form.findChild<QTabBar*>(QStringLiteral("TabControl1"))
                ->setCurrentIndex(args[++i].toInt());
        } else if (args[i] == QLatin1String("--run")) {
            press("Button1");
        } else if (args[i] == QLatin1String("--preset") && i + 1 < args.size()) {
            const QString key = args[++i];
            press(key == QLatin1String("412Za-P")   ? "Button2"
                  : key == QLatin1String("412Za-L") ? "Button3"
                                                    : "Button33");
        } else if (args[i] == QLatin1String("--assess")) {
            form.show();
            press("ButtonAssess");
            if (i + 1 < args.size() && !args[i + 1].startsWith(u'-')) {
                form.assessmentWindow()->addVehicles(args[++i].split(u','));
            }
        } else if (args[i] == QLatin1String("--assess-tab") && i + 1 < args.size()) {
            form.assessmentWindow()
                ->findChild<QTabWidget*>(QStringLiteral("ResultsTabs"))
                ->setCurrentIndex(args[++i].toInt());
        } else if (args[i] == QLatin1String("--press") && i + 1 < args.size()) {
            press(args[++i].toLatin1().constData());
        } else if (args[i] == QLatin1String("--set") && i + 2 < args.size()) {
            const QString name = args[++i];
            const QString text = args[++i];
            if (auto* list = form.findChild<QComboBox*>(name)) {
                list->setCurrentIndex(list->findText(text));
            } else {
                form.findChild<QLineEdit*>(name)->setText(text);
            }
        } else if (args[i] == QLatin1String("--tolerance") && i + 2 < args.size()) {
            const QString field = args[++i];
            const QString amount = args[++i];
            auto* table = form.findChild<QTableWidget*>(QStringLiteral("ToleranceTable"));
            for (int row = 0; table != nullptr && row < table->rowCount(); ++row) {
                if (table->item(row, 0)->text() == field) {
                    table->item(row, 1)->setText(amount);
                }
            }
        } else {
            std::fprintf(stderr,
                         "usage: %s [--page N] [--run] [--preset KEY] [--set NAME TEXT] "
                         "[--tolerance FIELD AMOUNT] [--press NAME] [--assess [FILES]] "
                         "[--assess-tab N] ...\n",
                         argv[0]);
            return 2;
        }
    }
    form.show();
    return QApplication::exec();
}
