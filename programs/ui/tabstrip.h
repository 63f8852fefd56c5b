#pragma once
// A strip of flat tab buttons of one fixed width: the selected tab looks
// pressed in, the one under the mouse raised, the others flat, with a groove
// between neighbours. The strip only selects; it holds no pages.

#include <QTabBar>

namespace welkor {

class TabStrip : public QTabBar {
    Q_OBJECT
  public:
    explicit TabStrip(int tabWidth, QWidget* parent = nullptr);

  protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // A tab strip is changed by a click or the keyboard, never by the wheel.
    void wheelEvent(QWheelEvent* event) override;

  private:
    int tabWidth_;
    int hovered_ = -1;
};

}  // namespace welkor
