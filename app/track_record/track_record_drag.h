#pragma once

// Drag selection over the Track Record list, as plain arithmetic: the list
// widget reports the press, each move and the release, with the row under the
// pointer when there is one, and applies what comes back (a new selection, a
// row to remember, an auto-scroll step). Positions are in the list's own
// coordinates, its top edge at 0.

#include "app/track_record/track_record_view.h"

#include <QPointF>
#include <QSet>

#include <optional>
#include <vector>

namespace vlx {

class TrackRecordDrag {
public:
    // A move shorter than this from the press does not start a drag.
    static constexpr double kStartDistance = 8.0;
    // Within this distance of the top or bottom edge the list scrolls...
    static constexpr int kAutoScrollMargin = 50;
    // ...by this many pixels...
    static constexpr int kAutoScrollStep = 15;
    // ...every this many milliseconds.
    static constexpr int kAutoScrollIntervalMs = 50;

    // What one move asks of the list.
    struct Move {
        enum class Outcome {
            ignored,  // nothing changes
            ended,    // the button is up: the drag is over (as after `end`)
            selected  // the pointer is over a row of the range
        };
        Outcome outcome = Outcome::ignored;
        bool started = false;  // this move started the drag
        int currentRow = -1;   // the row the range reaches; becomes the last clicked row
        QSet<qint64> selection;
        int scrollStep = 0;  // −15, 0 or +15
    };

    // The primary button went down over `anchorRow` (none: not on a row).
    // `base` is what stays selected whatever the range covers: the selection
    // at the press when Ctrl is held, else nothing.
    void press(std::optional<int> anchorRow, QPointF position, QSet<qint64> base);

    // The pointer moved to `position` over a list `listHeight` high, with
    // `rowUnderPointer` the row it is over, if any.
    Move move(QPointF position, bool primaryDown, std::optional<int> rowUnderPointer, int listHeight,
              const std::vector<TrackRecordListRow>& rows);

    // Release or cancel: back to idle. Says whether a drag had started.
    bool end();

    bool isPressed() const { return anchor_.has_value(); }
    bool isDragging() const { return dragging_; }

private:
    std::optional<int> anchor_;
    std::optional<QPointF> pressedAt_;
    QSet<qint64> base_;
    bool dragging_ = false;
};

// The auto-scroll step for a pointer `y` below the top of a list `height`
// high: up near the top, down near the bottom, else none.
int dragAutoScrollStep(double y, int height);

// The scroll position after one step, kept within 0 and `maximum`.
int steppedScrollPosition(int current, int step, int maximum);

}  // namespace vlx
