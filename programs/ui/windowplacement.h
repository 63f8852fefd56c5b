#pragma once

class QSize;
class QWidget;

namespace welkor {

// Moves a top-level window, frame included (as far as the frame is known
// before the window is mapped), to the centre of the desktop.
void centreOnDesktop(QWidget& window);

// Gives a top-level window `defaultSize`, and at its first showing the size
// and place it had when last hidden (QSettings, under `key`). Either is held
// within the available area of the screen it lies on (a place saved on a
// screen that is gone goes to one that is there). Each time the window
// hides, its size and place are kept again.
void keepPlacement(QWidget& window, const char* key, const QSize& defaultSize);

}  // namespace welkor
