#pragma once

#include "app/db/tables/track_record_audit_log.h"
#include "app/ui_kit/app_palette.h"
#include "app/views/dashboard/activity/file_activity.h"

#include <QColor>
#include <QString>

class QWidget;

namespace vlx {

// The mark and colour of a kind of change.
QString activityKindMark(ActivityKind kind);
QColor activityKindColor(ActivityKind kind, const AppPalette& palette);

// One row of "Recent activity": kind mark, title (and the folders of a
// detected move), date and the undo mark of a change put back.
QWidget* recentActivityRow(const TrackRecordEntry& entry);

}  // namespace vlx
