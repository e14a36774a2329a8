/*
 * Keeps the resting frame apart from the frame drawn now. setFrame stores the resting one, and
 * drawFrame derives the drawn one from it and the focus; both focus events end there too, so
 * losing the focus brings the resting frame back. With an empty action, mouse and key events go on
 * to PaintedPanel.
 */
#include "app/ui_kit/tap_panel.h"

#include "app/ui_kit/ui_scope.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace vlx {

TapPanel::TapPanel(std::function<void()> onTap, QWidget* parent) : PaintedPanel(parent), onTap_(std::move(onTap)) {
    if (!onTap_) return;
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void TapPanel::setFrame(const QColor& fill, const QColor& border, qreal width) {
    setFill(fill);
    restingBorder_ = border;
    restingWidth_ = width;
    drawFrame();
}

void TapPanel::drawFrame() {
    const QColor accent = paletteOf(this).accentColor();
    if (!hasFocus()) {
        setBorder(restingBorder_, restingWidth_);
    } else if (restingWidth_ <= 0) {
        setBorder(accent, kFocusFrameWidth);
    } else {
        // A chosen card with an accent frame of 1 is drawn 2 wide in focus; a grey frame of 1
        // stays 1 wide and turns accent.
        setBorder(accent, restingBorder_ == accent ? restingWidth_ + 1 : restingWidth_);
    }
}

void TapPanel::mouseReleaseEvent(QMouseEvent* event) {
    // A release after dragging off the panel is no tap.
    if (onTap_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        onTap_();
        return;
    }
    PaintedPanel::mouseReleaseEvent(event);
}

void TapPanel::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (onTap_ && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        onTap_();
        return;
    }
    PaintedPanel::keyPressEvent(event);
}

void TapPanel::focusInEvent(QFocusEvent* event) {
    PaintedPanel::focusInEvent(event);
    drawFrame();
}

void TapPanel::focusOutEvent(QFocusEvent* event) {
    PaintedPanel::focusOutEvent(event);
    drawFrame();
}

}  // namespace vlx
