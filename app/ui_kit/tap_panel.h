#pragma once

#include "app/ui_kit/painted_panel.h"

#include <functional>

namespace vlx {

// A framed panel that opens something: a click, Space or Return runs its
// action. Such a panel takes the keyboard, and while it has it its frame is
// drawn in the accent colour; a frame in the accent colour already (a chosen
// card) is drawn one unit wider instead, so the focus shows on it too, and a
// panel without a frame at rest gets one `kFocusFrameWidth` wide.
// Without an action it is a framed panel only: no focus, no hand cursor. The
// owner lays out the content and sets the frame at rest (`setFrame`), again
// at each restyle.
class TapPanel : public PaintedPanel {
    Q_OBJECT
public:
    static constexpr qreal kFocusFrameWidth = 1.5;

    explicit TapPanel(std::function<void()> onTap, QWidget* parent = nullptr);

    bool opensSomething() const { return static_cast<bool>(onTap_); }
    // The fill and frame at rest; `fill()`, `borderColour()` and
    // `borderWidth()` give what is drawn now.
    void setFrame(const QColor& fill, const QColor& border, qreal width);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void drawFrame();

    std::function<void()> onTap_;
    QColor restingBorder_ = Qt::transparent;
    qreal restingWidth_ = 0;
};

}  // namespace vlx
