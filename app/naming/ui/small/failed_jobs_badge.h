#pragma once

#include <QLabel>

namespace vlx {

class BackgroundMaintenanceScheduler;
class SettingsStore;

// The number of housekeeping jobs whose last recorded run failed, as a small
// red badge beside whatever leads to the maintenance jobs. With no failed
// job it is hidden and takes no space. Follows the scheduler: every job that
// starts or ends counts again. Made with its parent (alone it would open as
// a window once a job failed). UI thread only.
class FailedJobsBadge : public QLabel {
    Q_OBJECT
public:
    FailedJobsBadge(BackgroundMaintenanceScheduler& scheduler, const SettingsStore& settings,
                    QWidget* parent = nullptr);

    // Reads the run records again.
    void refresh();

private:
    void restyle();

    BackgroundMaintenanceScheduler& scheduler_;
    const SettingsStore& settings_;
};

}  // namespace vlx
