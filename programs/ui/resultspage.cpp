/*
 * Builds the results page's read-only log and turns a double-click on it into the chartRequested
 * signal. Lines arrive one at a time through appendLine, after clearLog has emptied the log.
 */
#include "resultspage.h"

#include <QEvent>
#include <QPlainTextEdit>

namespace welkor {

ResultsPage::ResultsPage(QWidget* window) : WindowPage(window, "Panel3") {
    log_ = new QPlainTextEdit(this);
    log_->setObjectName(QStringLiteral("Memo1"));
    log_->setGeometry(8, 8, 385, 177);
    log_->setReadOnly(true);
    // Read-only, yet the caret and keyboard selection work as in any edit.
    log_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    log_->setLineWrapMode(QPlainTextEdit::NoWrap);
    log_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    log_->setTabChangesFocus(false);  // a Tab key stays in the log
    // The filter sits on the viewport, not on the edit itself, because a scroll area's mouse
    // events are delivered to its viewport.
    log_->viewport()->installEventFilter(this);
}

void ResultsPage::clearLog() {
    log_->clear();
}

void ResultsPage::appendLine(const QString& line) {
    log_->appendPlainText(line);
}

std::vector<QWidget*> ResultsPage::focusOrder() const {
    return {log_};
}

bool ResultsPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == log_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        emit chartRequested();
    }
    // The double-click is passed on as well, so the edit still selects the word under the pointer.
    return WindowPage::eventFilter(watched, event);
}

}  // namespace welkor
