// Shows the main window as start-up does (centred, the "Pojazd" page), for
// the check in a real X window and for looking at the pages:
//   ui_window_demo [--page 0..3] [--run] [--preset 412Za-P|412Za-L|111A]
// --page selects a tab as a user's click would, --run presses Test once,
// --preset presses a preset button. The window stays until it is closed.

#include <QApplication>
#include <QPushButton>
#include <QStringList>

#include <clocale>
#include <cstdio>

#include "mainwindow.h"
#include "tabstrip.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    welkor::TForm1 form;
    const QStringList args = QApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--page") && i + 1 < args.size()) {
            form.TabControl1->setCurrentIndex(args[++i].toInt());
        } else if (args[i] == QLatin1String("--run")) {
            form.Button1->click();
        } else if (args[i] == QLatin1String("--preset") && i + 1 < args.size()) {
            const QString key = args[++i];
            QPushButton* button = key == QLatin1String("412Za-P")   ? form.Button2
                                  : key == QLatin1String("412Za-L") ? form.Button3
                                                                    : form.Button33;
            button->click();
        } else {
            std::fprintf(stderr, "usage: %s [--page N] [--run] [--preset KEY]\n", argv[0]);
            return 2;
        }
    }
    form.show();
    return QApplication::exec();
}
