/*
 * Turns a press, its moves and the release into a selected row range and a scroll step. `press`
 * stores the anchor and base that `move` builds each range from, and `end` clears them, so moves
 * without an anchor are ignored.
 */
#include "app/track_record/track_record_drag.h"

#include <QLineF>

#include <algorithm>

namespace vlx {

void TrackRecordDrag::press(std::optional<int> anchorRow, QPointF position, QSet<qint64> base) {
    anchor_ = anchorRow;
    pressedAt_ = position;
    base_ = std::move(base);
    dragging_ = false;
}

TrackRecordDrag::Move TrackRecordDrag::move(QPointF position, bool primaryDown, std::optional<int> rowUnderPointer,
                                            int listHeight, const std::vector<TrackRecordListRow>& rows) {
    Move result;
    if (!anchor_) return result;
    if (!primaryDown) {
        end();
        result.outcome = Move::Outcome::ended;
        return result;
    }
    // From the press, a move by (3, 4) covers 5 and is ignored, while (6, 8) covers 10 and starts
    // the drag. Once dragging, returning near the press still selects.
    if (!dragging_ && pressedAt_ && QLineF(*pressedAt_, position).length() < kStartDistance) return result;
    if (rows.empty()) return result;

    int current = 0;
    // An index outside `rows` is treated as no row, and the pointer's height decides instead.
    if (rowUnderPointer && *rowUnderPointer >= 0 && *rowUnderPointer < int(rows.size())) {
        current = *rowUnderPointer;
    } else if (position.y() <= 0) {
        current = 0;
    } else if (position.y() >= listHeight) {
        current = int(rows.size()) - 1;
    } else {
        // Between rows' ends and the edges (the space below the last row).
        return result;
    }

    result.started = !dragging_;
    dragging_ = true;
    result.outcome = Move::Outcome::selected;
    result.currentRow = current;
    result.scrollStep = dragAutoScrollStep(position.y(), listHeight);
    // Each move starts again from the base, so rows the pointer has left
    // behind on its way back toward the anchor drop out of the range.
    result.selection = base_ + rowRangeIds(rows, *anchor_, current);
    return result;
}

bool TrackRecordDrag::end() {
    const bool wasDragging = dragging_;
    anchor_.reset();
    pressedAt_.reset();
    base_.clear();
    dragging_ = false;
    return wasDragging;
}

int dragAutoScrollStep(double y, int height) {
    // The top is tested first, so it wins where both margins overlap in a list under 100 high.
    if (y < TrackRecordDrag::kAutoScrollMargin) return -TrackRecordDrag::kAutoScrollStep;
    if (y > height - TrackRecordDrag::kAutoScrollMargin) return TrackRecordDrag::kAutoScrollStep;
    return 0;
}

int steppedScrollPosition(int current, int step, int maximum) {
    // A negative maximum becomes 0, as `std::clamp` needs ordered bounds. From 5, a step of −15
    // gives 0.
    return std::clamp(current + step, 0, std::max(maximum, 0));
}

}  // namespace vlx
