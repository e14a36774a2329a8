#pragma once

#include "app/db/tables/track_record_audit_log.h"

#include <vector>

class QDialog;
class QWidget;

namespace vlx {

struct DashboardSectionContext;

// The "File activity" section: the Track Record's last 30 days in four
// counters, and its ten newest entries with a "View all" list.
QWidget* buildFileActivitySection(DashboardSectionContext& context);

// The "View all" dialog over `entries` (newest first), opened without waiting;
// it shows the list as it was when opened and deletes itself when closed.
QDialog* openFileActivityDialog(QWidget* parent, std::vector<TrackRecordEntry> entries);

}  // namespace vlx
