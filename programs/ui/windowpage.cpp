/*
 * Gives every page the same frame: its objectName, a one-pixel sunken box, a filled background and
 * one fixed rectangle.
 */
#include "windowpage.h"

namespace welkor {

WindowPage::WindowPage(QWidget* window, const char* name) : QFrame(window) {
    setObjectName(QString::fromLatin1(name));
    setFrameStyle(QFrame::Box | QFrame::Sunken);
    setLineWidth(1);
    setMidLineWidth(0);
    setAutoFillBackground(true);
    setGeometry(8, 40, 401, 193);
}

}  // namespace welkor
