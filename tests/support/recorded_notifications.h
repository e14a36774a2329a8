#pragma once

#include "app/core/notification_hook.h"

#include <QString>

#include <mutex>
#include <utility>
#include <vector>

namespace vlx::test {

// Installs a notification sender that keeps every raised event, and removes
// it again when it goes.
class RecordedNotifications {
public:
    using Event = std::pair<QString, nlohmann::ordered_json>;

    RecordedNotifications() {
        installNotificationSender([this](const QString& name, const nlohmann::ordered_json& details) {
            std::lock_guard lock(mutex_);
            events_.emplace_back(name, details);
        });
    }
    ~RecordedNotifications() { removeNotificationSender(); }
    RecordedNotifications(const RecordedNotifications&) = delete;
    RecordedNotifications& operator=(const RecordedNotifications&) = delete;

    std::vector<Event> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Event> events_;
};

}  // namespace vlx::test
