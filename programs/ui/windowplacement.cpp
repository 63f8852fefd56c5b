#include "windowplacement.h"

#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace welkor {

void centreOnDesktop(QWidget& window) {
    const QMargins frame =
        window.windowHandle() != nullptr ? window.windowHandle()->frameMargins() : QMargins();
    QRect placed(QPoint(), window.size().grownBy(frame));
    placed.moveCenter(window.screen()->virtualGeometry().center());
    // A top-level widget's position is that of its frame.
    window.move(placed.topLeft());
}

}  // namespace welkor
