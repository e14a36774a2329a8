#pragma once

#include "app/core/guarded_continuation.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

namespace vlx {
class LibraryDatabase;
}

namespace vlx::support {

class OfflineReportService;

// When the queued bug reports are sent: a pass at once when started, then one
// every five minutes until stopped, each pass on the runner (the pass itself
// keeps two from overlapping). It follows the user's crash-reporting choice:
// started while it is on, stopped when it is turned off. UI thread.
class OfflineReportSchedule : public QObject {
    Q_OBJECT
public:
    struct Config {
        // Shared with the pass under way, which may end after the schedule.
        std::shared_ptr<OfflineReportService> service;
        // The open library database; none while no library is open.
        std::function<std::shared_ptr<LibraryDatabase>()> database;
        BackgroundRunner runner;
        std::chrono::milliseconds interval = std::chrono::minutes(5);
    };

    explicit OfflineReportSchedule(Config config, QObject* parent = nullptr);

    // Restarts the rhythm and sends what waits now.
    void start();
    // No pass starts any more; one under way finishes.
    void stop();
    bool started() const { return timer_.isActive(); }

Q_SIGNALS:
    // A pass ended with this many reports delivered.
    void passEnded(int delivered);

private:
    void runPass();

    Config config_;
    BackgroundCalls calls_;
    QTimer timer_;
};

}  // namespace vlx::support
