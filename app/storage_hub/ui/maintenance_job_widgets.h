#pragma once

#include "app/storage_hub/maintenance_status_rows.h"

class QLabel;
class QPushButton;

namespace vlx {

// How a job's row looks: amber while it runs, red after a failed run, green
// after a good one and muted before the first.
enum class JobLook { running, neverRan, failed, ranFine };

JobLook lookOf(const MaintenanceJobStatus& job);

// The row's symbol in the colour of its look, following the theme on its own.
QLabel* maintenanceStatusSymbol(JobLook look);

// "Run now" ("Run again" after a failed run, "Running…" and disabled while it
// runs) that starts the job at once.
QPushButton* maintenanceRunButton(BackgroundMaintenanceScheduler& scheduler, const MaintenanceJobStatus& job);

}  // namespace vlx
