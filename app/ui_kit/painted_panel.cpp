/*
 * Stores fill, border and radius through setters that each schedule a repaint, and paintEvent()
 * draws the box from them.
 */
#include "app/ui_kit/painted_panel.h"

#include <QPainter>

namespace vlx {

PaintedPanel::PaintedPanel(QWidget* parent) : QWidget(parent) {}

void PaintedPanel::setFill(const QColor& fill) {
    fill_ = fill;
    update();
}

void PaintedPanel::setBorder(const QColor& colour, qreal width) {
    border_ = colour;
    borderWidth_ = width;
    update();
}

void PaintedPanel::setRadius(qreal radius) {
    radius_ = radius;
    update();
}

void PaintedPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half of a pen's width falls outside the outline, so a border of 2 on a 100x40 panel moves
    // the outline in by 1, to 98x38.
    const qreal inset = borderWidth_ / 2.0;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(borderWidth_ > 0 && border_.alpha() > 0 ? QPen(border_, borderWidth_) : QPen(Qt::NoPen));
    painter.setBrush(fill_);
    painter.drawRoundedRect(box, radius_, radius_);
}

}  // namespace vlx
