/*
 * Draws a vertical strip of short labels and turns a click on one into a jump to its group.
 * shownEntries works out from the current height which entries fit, and slotRect and slotAt build
 * on it, so painting, hovering and clicking agree after a resize with no stored layout. hovered_
 * and the slot numbers count within the shown entries, not within entries_.
 */
#include "app/home_media/ui/home_media_jump_bar.h"

#include <QMouseEvent>
#include <QPainter>

namespace vlx {

HomeMediaJumpBar::HomeMediaJumpBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("homeMediaJumpBar"));
    setFixedWidth(barWidth);
    // Without tracking, move events would arrive only while a button is held, and hovering would
    // not highlight.
    setMouseTracking(true);
}

void HomeMediaJumpBar::setEntries(std::vector<HomeMediaJumpEntry> entries) {
    entries_ = std::move(entries);
    // The old number could point at a different label in the new list.
    hovered_ = -1;
    update();
}

std::vector<HomeMediaJumpEntry> HomeMediaJumpBar::shownEntries() const {
    std::vector<HomeMediaJumpEntry> shown;
    // A height of 100 gives 100 / 18 = 5 slots; the numbers that come back are indexes into
    // entries_.
    for (const int i : jumpBarEntriesShown(static_cast<int>(entries_.size()), height() / slotHeight))
        shown.push_back(entries_[static_cast<size_t>(i)]);
    return shown;
}

// Ten entries in a height of 400 take 180, so the stack starts at 110 and slot 2 at 146. The left
// edge is 1 to keep clear of the line at 0.
QRect HomeMediaJumpBar::slotRect(int shown) const {
    const int count = static_cast<int>(shownEntries().size());
    const int top = (height() - count * slotHeight) / 2;
    return {1, top + shown * slotHeight, width() - 1, slotHeight};
}

int HomeMediaJumpBar::slotAt(const QPoint& at) const {
    const int count = static_cast<int>(shownEntries().size());
    for (int i = 0; i < count; ++i)
        if (slotRect(i).contains(at)) return i;
    return -1;
}

void HomeMediaJumpBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, 0, 0, height());
    const std::vector<HomeMediaJumpEntry> shown = shownEntries();
    const QColor accent = palette().color(QPalette::Highlight);
    for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
        const QRect slot = slotRect(i);
        const QString& label = shown[static_cast<size_t>(i)].label;
        QFont font = this->font();
        font.setPixelSize(label.size() <= 2 ? 11 : 9);
        painter.setFont(font);
        if (i == hovered_) {
            QColor under = accent;
            under.setAlphaF(0.18F);
            painter.setPen(Qt::NoPen);
            painter.setBrush(under);
            painter.drawRoundedRect(QRectF(slot).adjusted(2, 0, -2, 0), 3, 3);
            painter.setPen(accent);
        } else {
            painter.setPen(palette().color(QPalette::PlaceholderText));
        }
        painter.drawText(slot, Qt::AlignCenter, painter.fontMetrics().elidedText(label, Qt::ElideNone, slot.width()));
    }
}

void HomeMediaJumpBar::mouseMoveEvent(QMouseEvent* event) {
    const int slot = slotAt(event->position().toPoint());
    // Moves within one slot cause no repaint.
    if (slot == hovered_) return;
    hovered_ = slot;
    update();
}

void HomeMediaJumpBar::leaveEvent(QEvent*) {
    hovered_ = -1;
    update();
}

void HomeMediaJumpBar::mouseReleaseEvent(QMouseEvent* event) {
    const int slot = slotAt(event->position().toPoint());
    // Clicks above or below the stack hit no slot and are ignored.
    if (slot < 0) return;
    Q_EMIT jumpRequested(shownEntries()[static_cast<size_t>(slot)].group);
}

}  // namespace vlx
