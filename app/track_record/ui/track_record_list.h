#pragma once

#include "app/catalog/ui/lazy_row_list.h"
#include "app/track_record/track_record_drag.h"

#include <QTimer>

#include <functional>
#include <optional>

namespace vlx {

// The list area of the Track Record: rows made as they scroll into view, a
// tap on a row, a right click, and drag selection with the primary button
// (scrolling by itself near the top and bottom edges). It keeps no selection:
// it reports each gesture to the screen.
class TrackRecordList : public LazyRowList {
    Q_OBJECT
public:
    struct Gestures {
        // The rows as last built, for hit-testing ranges.
        std::function<const std::vector<TrackRecordListRow>&()> rows;
        // The selection at a press, the base of a Ctrl drag.
        std::function<QSet<qint64>()> selection;
        // A press and release on a row without a drag.
        std::function<void(int row, Qt::KeyboardModifiers modifiers)> tap;
        // A drag reached `row`; `selection` is what it selects now.
        std::function<void(int row, const QSet<qint64>& selection)> dragSelect;
        // The drag started or ended.
        std::function<void(bool dragging)> draggingChanged;
        // A right click on a row, at a global position.
        std::function<void(int row, const QPoint& globalPosition)> contextMenu;
    };

    TrackRecordList(RowFactory makeRow, Gestures gestures, QWidget* parent = nullptr);
    ~TrackRecordList() override;

    bool isDragging() const { return drag_.isDragging(); }
    bool isAutoScrolling() const { return autoScroll_.isActive(); }
    // Cancels a drag under way (the screen closes or rebuilds from scratch).
    void cancelDrag();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::optional<int> rowAt(const QPoint& position) const;
    // One step of a drag to `position`; false when the drag ignored it or ended.
    bool dragTo(QPointF position, bool primaryDown);
    void startAutoScroll(int step);
    void endDrag();

    Gestures gestures_;
    TrackRecordDrag drag_;
    std::optional<int> pressedRow_;
    std::optional<QPointF> lastPointer_;
    QTimer autoScroll_;
    int scrollStep_ = 0;
};

}  // namespace vlx
