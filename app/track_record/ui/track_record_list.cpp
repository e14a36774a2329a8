#include "app/track_record/ui/track_record_list.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace vlx {

TrackRecordList::TrackRecordList(RowFactory makeRow, Gestures gestures, QWidget* parent)
    : LazyRowList(std::move(makeRow), parent), gestures_(std::move(gestures)) {
    autoScroll_.setInterval(TrackRecordDrag::kAutoScrollIntervalMs);
    connect(&autoScroll_, &QTimer::timeout, this, [this] {
        // The timer reads the drag each tick, so it stops once the drag is over.
        if (!drag_.isDragging()) {
            autoScroll_.stop();
            return;
        }
        QScrollBar* bar = verticalScrollBar();
        const int next = steppedScrollPosition(bar->value(), scrollStep_, bar->maximum());
        if (next == bar->value()) return;
        bar->setValue(next);
        // Rows pass under a pointer that stays still: the range follows them
        // as it would follow a move.
        if (lastPointer_) dragTo(*lastPointer_, true);
    });
}

TrackRecordList::~TrackRecordList() {
    autoScroll_.stop();
}

std::optional<int> TrackRecordList::rowAt(const QPoint& position) const {
    // Only the rows in view count: a pointer above or below the list is
    // outside them even where the scrolled-away rows would be.
    if (!viewport()->rect().contains(position)) return std::nullopt;
    const QModelIndex index = indexAt(position);
    if (!index.isValid()) return std::nullopt;
    return index.row();
}

void TrackRecordList::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressedRow_ = rowAt(event->position().toPoint());
    const bool control = event->modifiers().testFlag(Qt::ControlModifier);
    drag_.press(pressedRow_, event->position(), control ? gestures_.selection() : QSet<qint64>());
    event->accept();
}

void TrackRecordList::mouseMoveEvent(QMouseEvent* event) {
    if (dragTo(event->position(), event->buttons().testFlag(Qt::LeftButton))) event->accept();
}

bool TrackRecordList::dragTo(QPointF position, bool primaryDown) {
    const TrackRecordDrag::Move move =
        drag_.move(position, primaryDown, rowAt(position.toPoint()), viewport()->height(), gestures_.rows());
    switch (move.outcome) {
        case TrackRecordDrag::Move::Outcome::ignored:
            return false;
        case TrackRecordDrag::Move::Outcome::ended:
            endDrag();
            return false;
        case TrackRecordDrag::Move::Outcome::selected:
            break;
    }
    lastPointer_ = position;
    if (move.started) gestures_.draggingChanged(true);
    if (move.scrollStep != scrollStep_ || !autoScroll_.isActive()) startAutoScroll(move.scrollStep);
    gestures_.dragSelect(move.currentRow, move.selection);
    return true;
}

void TrackRecordList::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const bool dragged = drag_.isDragging();
    const std::optional<int> tapped = pressedRow_;
    endDrag();
    // A press and release without a drag is the row's tap.
    if (!dragged && tapped && rowAt(event->position().toPoint()) == tapped) gestures_.tap(*tapped, event->modifiers());
    event->accept();
}

void TrackRecordList::mouseDoubleClickEvent(QMouseEvent* event) {
    // A second click in quick succession is one more tap, as on a file list.
    mousePressEvent(event);
}

void TrackRecordList::contextMenuEvent(QContextMenuEvent* event) {
    const std::optional<int> row = rowAt(event->pos());
    if (!row) return;
    gestures_.contextMenu(*row, event->globalPos());
    event->accept();
}

void TrackRecordList::startAutoScroll(int step) {
    autoScroll_.stop();
    scrollStep_ = step;
    if (step != 0 && verticalScrollBar()->maximum() > 0) autoScroll_.start();
}

void TrackRecordList::cancelDrag() {
    endDrag();
}

void TrackRecordList::endDrag() {
    autoScroll_.stop();
    pressedRow_.reset();
    lastPointer_.reset();
    if (drag_.end()) gestures_.draggingChanged(false);
}

}  // namespace vlx
