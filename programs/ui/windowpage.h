#pragma once
// A page of the main window: a raised bevel inside a lowered one, one pixel
// each, at the one place under the tab strip where every page lies; the tab
// strip shows one page at a time. Each page owns its controls and keeps the
// design's name of every control as its objectName.

#include <QFrame>

#include <vector>

namespace welkor {

class WindowPage : public QFrame {
  public:
    // `name` is the page's objectName ("Panel1" ... "Panel4").
    WindowPage(QWidget* window, const char* name);

    // The page's controls in the order the Tab key takes them.
    virtual std::vector<QWidget*> focusOrder() const = 0;
};

}  // namespace welkor
