#pragma once

#include "app/core/maintenance_scheduler.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

class SettingsStore;

// The one-line state of the housekeeping jobs that the Maintenance page shows.
struct MaintenanceStatus {
    QString text;
    int jobsNeedingAttention = 0;
};

// From each registered job's latest run (none when it never ran): how many
// last runs failed, or whether any job has run at all.
MaintenanceStatus summarizeMaintenanceStatus(const std::vector<std::optional<MaintenanceRunRecord>>& latestRuns);

// The same, read from the run records kept in the settings.
MaintenanceStatus readMaintenanceStatus(const SettingsStore& settings, const QStringList& jobIds);

}  // namespace vlx
