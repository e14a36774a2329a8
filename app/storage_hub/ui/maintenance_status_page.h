#pragma once

#include "app/storage_hub/maintenance_status_rows.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace vlx {

class Clock;
class SettingsStore;

// "Maintenance" of the Corvanta hub: the housekeeping jobs that need
// attention (each failed one with its error and "Run again"), what ran last,
// what runs now and what comes next, then every job with what it last did and
// "Run now". Redrawn whenever a job starts or ends.
class MaintenanceStatusPage : public QWidget {
    Q_OBJECT
public:
    MaintenanceStatusPage(BackgroundMaintenanceScheduler& scheduler, const SettingsStore& settings, const Clock& clock,
                          QWidget* parent = nullptr);

    void refresh();

private:
    QWidget* failingRow(const MaintenanceJobStatus& job);
    QWidget* jobRow(const MaintenanceJobStatus& job);
    QWidget* runButton(const MaintenanceJobStatus& job);

    BackgroundMaintenanceScheduler& scheduler_;
    const SettingsStore& settings_;
    const Clock& clock_;
    QLabel* summary_ = nullptr;
    QVBoxLayout* rows_;
};

}  // namespace vlx
