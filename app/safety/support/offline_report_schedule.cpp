/*
 * Sends queued reports at intervals: a timer tick or a start leads to a pass, whose work goes to
 * the runner and whose count comes back through `passEnded`.
 */
#include "app/safety/support/offline_report_schedule.h"

#include "app/db/library_database.h"
#include "app/safety/support/bug_reports.h"

namespace vlx::support {

OfflineReportSchedule::OfflineReportSchedule(Config config, QObject* parent)
    : QObject(parent), config_(std::move(config)), calls_(this, config_.runner) {
    timer_.setInterval(config_.interval);
    connect(&timer_, &QTimer::timeout, this, &OfflineReportSchedule::runPass);
}

void OfflineReportSchedule::start() {
    timer_.start();
    runPass();
}

void OfflineReportSchedule::stop() { timer_.stop(); }

void OfflineReportSchedule::runPass() {
    calls_.run<int>(
        [service = config_.service, database = config_.database](std::stop_token) {
            // Asked for inside the pass, so it gets the library open by then; holding the pointer
            // keeps the database alive until the sync ends.
            const std::shared_ptr<LibraryDatabase> open = database();
            return open ? service->sync(*open) : 0;
        },
        [this](int delivered) { Q_EMIT passEnded(delivered); });
}

}  // namespace vlx::support
