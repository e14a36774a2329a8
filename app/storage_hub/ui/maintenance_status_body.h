#pragma once

#include "app/storage_hub/maintenance_status_rows.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace vlx {

// What the Dashboard's Maintenance card opens into: a row per job whose last
// run failed (with its error and run button), then "Last run", "Running now"
// (only while jobs run) and "Next" (only when a job may start), and the way
// to the hub's Maintenance page with how many jobs it lists.
QWidget* maintenanceStatusBody(BackgroundMaintenanceScheduler& scheduler, const std::vector<MaintenanceJobStatus>& jobs,
                               const QDateTime& now, std::function<void()> openMaintenance);

// One labelled line: the label in a fixed column, the value beside it.
QWidget* statusLine(const QString& label, const QString& value);

}  // namespace vlx
