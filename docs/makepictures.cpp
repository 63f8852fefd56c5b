// Draws the README's pictures with the program's own windows, offscreen at
// 96 dpi and under the Polish regional settings:
//   main-window.png  the main window on its test page after the reference
//                    stop from 100 km/h on the default sheet
//   sweep-chart.png  the chart window after a sweep to 120 km/h
//
//   welkor_pictures FOLDER

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabBar>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "chartwindow.h"
#include "mainwindow.h"

using namespace welkor;

namespace {

bool save(QWidget* widget, const QString& path) {
    const QPixmap picture = widget->grab();
    if (!picture.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s: %d x %d\n", qPrintable(path), picture.width(), picture.height());
    return true;
}

template <typename Control>
Control* find(const QWidget& window, const char* name) {
    Control* found = window.findChild<Control*>(QString::fromLatin1(name));
    if (found == nullptr) {
        std::fprintf(stderr, "the window has no control %s\n", name);
        std::exit(1);
    }
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: welkor_pictures FOLDER\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "pl_PL.UTF-8");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const QString folder = QString::fromLocal8Bit(argv[1]);

    // The window driven through its controls, found by their design names.
    MainWindow form;
    form.show();
    find<QTabBar>(form, "TabControl1")->setCurrentIndex(1);
    find<QPushButton>(form, "Button1")->click();
    if (!save(&form, folder + QStringLiteral("/main-window.png"))) {
        return 1;
    }

    find<QPushButton>(form, "ButtonChart")->click();
    ChartWindow* chart = form.chartWindow();
    chart->resize(960, 640);
    find<QLineEdit>(form, "Edit2")->setText(QStringLiteral("120"));
    find<QCheckBox>(form, "CheckBox1")->setChecked(true);
    find<QPushButton>(form, "Button1")->click();
    return save(chart, folder + QStringLiteral("/sweep-chart.png")) ? 0 : 1;
}
