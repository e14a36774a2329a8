#pragma once

#include "app/storage_hub/maintenance_status_rows.h"

#include <QWidget>

class QLabel;
class QTimer;
class QVBoxLayout;

namespace vlx {

class Clock;
class SettingsStore;

// "Maintenance" of the Corvanta hub: one row per housekeeping job, those
// whose last run failed first (with the error and "Run again"), each with what
// it is for, what it last did, when it runs next and "Run now". Redrawn
// whenever a job starts or ends, and every 5 seconds while one runs, inside
// the kit's MaintenancePageFrame (title, status line, explanation).
class MaintenanceStatusPage : public QWidget {
    Q_OBJECT
public:
    MaintenanceStatusPage(BackgroundMaintenanceScheduler& scheduler, const SettingsStore& settings, const Clock& clock,
                          QWidget* parent = nullptr);

    void refresh();

private:
    QWidget* jobRow(const MaintenanceJobStatus& job);

    BackgroundMaintenanceScheduler& scheduler_;
    const SettingsStore& settings_;
    const Clock& clock_;
    QVBoxLayout* rows_;
    QTimer* poll_;
};

}  // namespace vlx
