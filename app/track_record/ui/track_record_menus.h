#pragma once

#include "app/track_record/track_record_view.h"
#include "app/track_record/ui/track_record_screen_services.h"

#include <QPoint>

#include <functional>

class QMenu;

namespace vlx {

// The right-click menu of an entry row: the copy of selected text, the
// entry's own undo when it is offered, and "Copy" with the entry's names and
// paths. Opened at `globalPosition`; it deletes itself once closed.
QMenu* showTrackRecordEntryMenu(QWidget* screen, const TrackRecordScreenServices& services,
                                const TrackRecordEntry& entry, const QPoint& globalPosition);

// The right-click menu of a group row: show or hide its files and, while some
// of them are not undone, undo the whole group.
struct TrackRecordGroupMenuActions {
    std::function<void()> toggleExpanded;
    std::function<void()> undoGroup;
};
QMenu* showTrackRecordGroupMenu(QWidget* screen, const TrackRecordListRow& group, TrackRecordGroupMenuActions actions,
                                const QPoint& globalPosition);

}  // namespace vlx
