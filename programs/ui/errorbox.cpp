/*
 * Builds the program's caption from its file name and shows an error in a modal critical box over
 * the active window. showErrorBox takes its caption from applicationTitle, which uses the first
 * command-line argument when Qt gives no file path.
 */
#include "errorbox.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

#include "errors.h"

namespace welkor {

// A name with no dot is left whole, and its first character is never changed: "/usr/bin/welkor"
// stays "welkor". A one-character or empty name is returned as it is.
QString applicationTitleFor(const QString& programPath) {
    QString name = QFileInfo(programPath).fileName();
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0) {
        name.truncate(dot);
    }
    if (name.size() > 1) {
        name = name.front() + name.mid(1).toLower();
    }
    return name;
}

QString applicationTitle() {
    // Before an application object exists the caption is empty, so the box can still be shown at
    // start-up.
    if (QCoreApplication::instance() == nullptr) {
        return {};
    }
    QString path = QCoreApplication::applicationFilePath();
    if (path.isEmpty() && !QCoreApplication::arguments().isEmpty()) {
        path = QCoreApplication::arguments().front();
    }
    return applicationTitleFor(path);
}

void showErrorBox(const QString& message) {
    QMessageBox box(QMessageBox::Critical, applicationTitle(),
                    QString::fromStdString(errorBoxMessage(message.toStdString())), QMessageBox::Ok,
                    QApplication::activeWindow());
    // A field's text is part of some messages: never read it as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace welkor
