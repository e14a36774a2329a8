#pragma once

#include <QWidget>

class QLabel;

namespace vlx {

class BackgroundMaintenanceScheduler;
class SettingsStore;

// The frame of the Maintenance settings page: the title, the status line of
// the housekeeping jobs (red while a job needs attention), the explanation and
// the job list, which the scheduler's own view supplies.
class MaintenancePageFrame : public QWidget {
    Q_OBJECT
public:
    MaintenancePageFrame(BackgroundMaintenanceScheduler& scheduler, const SettingsStore& settings, QWidget* jobList,
                         QWidget* parent = nullptr);

    QLabel* statusLabel() const { return status_; }

private:
    void restyle();

    BackgroundMaintenanceScheduler& scheduler_;
    const SettingsStore& settings_;
    QLabel* title_;
    QLabel* status_;
    QLabel* intro_;
    QWidget* gap_;
    QWidget* content_;
};

}  // namespace vlx
