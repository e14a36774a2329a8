#pragma once

#include "app/automation/notifications/notification_events.h"

#include <QWidget>

#include <map>

class QCheckBox;

namespace vlx {

class SettingsStore;

// "In-app notices": the master switch and one switch per event. Each change
// is stored at once and counts from the next event on; the event switches
// keep their ticks, disabled, while the master switch is off.
class InAppNoticesSection : public QWidget {
    Q_OBJECT

public:
    explicit InAppNoticesSection(SettingsStore& settings, QWidget* parent = nullptr);

    QCheckBox* masterSwitch() const { return master_; }
    QCheckBox* eventSwitch(NotificationEvent event) const { return events_.at(event); }

private:
    SettingsStore& settings_;
    QCheckBox* master_;
    std::map<NotificationEvent, QCheckBox*> events_;
};

}  // namespace vlx
