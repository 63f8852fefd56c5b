/*
 * keepPlacement gives a window its default size and a PlacementKeeper, owned by the window, that
 * keeps its geometry in QSettings under "windows/<key>". The keeper restores the saved geometry on
 * the first Show event it sees and saves it again on every Hide after that. After restoring,
 * holdWithinScreen shrinks and moves the frame into the available area of a screen.
 * centreOnDesktop is separate and places the frame at the centre of the virtual desktop.
 */
#include "windowplacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace welkor {

namespace {

QSettings settings() {
    return QSettings(QStringLiteral("Welkor"), QStringLiteral("Welkor"));
}

// Shrinks and moves a window, frame included, into the available area of
// the screen its centre lies on (or of its own screen).
void holdWithinScreen(QWidget& window) {
    QScreen* screen = QGuiApplication::screenAt(window.frameGeometry().center());
    if (screen == nullptr) {
        screen = window.screen();
    }
    const QRect area = screen->availableGeometry();
    const QMargins frame =
        window.windowHandle() != nullptr ? window.windowHandle()->frameMargins() : QMargins();
    // The room is the area less the frame margins, so the whole frame fits: an area 1000 high with
    // margins 30 and 8 leaves 962 for the window. expandedTo comes last, so the minimum size wins
    // on a screen smaller than it.
    const QSize room = area.size().shrunkBy(frame);
    const QSize size = window.size().boundedTo(room).expandedTo(window.minimumSize());
    if (size != window.size()) {
        window.resize(size);
    }
    QRect placed = window.frameGeometry();
    // Clamps the left edge between area.left() and area.right() - width + 1: with an area from 0
    // to 1919 and a frame 800 wide at 1500, the left edge moves to 1120.
    placed.moveLeft(
        std::max(area.left(), std::min(placed.left(), area.right() - placed.width() + 1)));
    placed.moveTop(
        std::max(area.top(), std::min(placed.top(), area.bottom() - placed.height() + 1)));
    if (placed.topLeft() != window.frameGeometry().topLeft()) {
        window.move(placed.topLeft());
    }
}

class PlacementKeeper : public QObject {
  public:
    PlacementKeeper(QWidget& window, const char* key)
        : QObject(&window),
          window_(window),
          key_(QStringLiteral("windows/%1").arg(QLatin1String(key))) {
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // shown_ limits the restore to the first showing, and lets a Hide save only after the
        // window has been shown.
        if (watched == &window_ && event->type() == QEvent::Show && !shown_) {
            shown_ = true;
            const QByteArray saved = settings().value(key_).toByteArray();
            if (!saved.isEmpty()) {
                // The toolkit puts a place on a screen that is gone onto one
                // that is there.
                window_.restoreGeometry(saved);
            }
            holdWithinScreen(window_);
        } else if (watched == &window_ && event->type() == QEvent::Hide && shown_) {
            settings().setValue(key_, window_.saveGeometry());
        }
        // Never consumes the event, so the window still handles its own show and hide.
        return false;
    }

  private:
    QWidget& window_;
    QString key_;
    bool shown_ = false;
};

}  // namespace

void centreOnDesktop(QWidget& window) {
    const QMargins frame =
        window.windowHandle() != nullptr ? window.windowHandle()->frameMargins() : QMargins();
    // grownBy adds the frame margins, so the rectangle that is centred is the whole outer frame.
    QRect placed(QPoint(), window.size().grownBy(frame));
    placed.moveCenter(window.screen()->virtualGeometry().center());
    // A top-level widget's position is that of its frame.
    window.move(placed.topLeft());
}

void keepPlacement(QWidget& window, const char* key, const QSize& defaultSize) {
    window.resize(defaultSize);
    // Parented to the window, so the keeper is deleted with it.
    new PlacementKeeper(window, key);
}

}  // namespace welkor
