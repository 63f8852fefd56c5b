#pragma once

class QWidget;

namespace welkor {

// Moves a top-level window, frame included (as far as the frame is known
// before the window is mapped), to the centre of the desktop.
void centreOnDesktop(QWidget& window);

}  // namespace welkor
