#pragma once

#include "app/views/dashboard/next_steps_maintenance.h"

#include <QFrame>

#include <functional>

class QLabel;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace vlx {

class Clock;
struct DashboardSectionContext;

// "Maintenance": how the housekeeping jobs are doing in one line, opening
// into the job details that `details` builds (none: nothing to open). It
// follows the scheduler and reads the job records again, and builds the
// details anew, whenever a job starts or ends, and every 5 seconds while a
// job runs, so its times ("failed 14 minutes ago") stay true.
class MaintenanceSection : public QFrame {
    Q_OBJECT
public:
    MaintenanceSection(BackgroundMaintenanceScheduler* scheduler, const SettingsStore* settings, const Clock* clock,
                       std::function<QWidget*()> details, bool* expanded, QWidget* parent = nullptr);

    QLabel* headlineLabel() const { return headline_; }
    QLabel* summaryLabel() const { return summary_; }

private:
    void refresh();
    void rebuildDetails();

    BackgroundMaintenanceScheduler* scheduler_;
    const SettingsStore* settings_;
    const Clock* clock_;
    std::function<QWidget*()> details_;
    bool* expanded_;
    MaintenanceJobs jobs_;
    QLabel* icon_;
    QLabel* headline_;
    QLabel* summary_;
    QToolButton* toggle_;
    QWidget* detailsPanel_;
    QVBoxLayout* detailsLayout_;
    QTimer* rereadWhileRunning_;
};

QWidget* buildMaintenanceSection(DashboardSectionContext& context);

}  // namespace vlx
