/*
 * Decides when a table stream reads again. A change notice leads to schedule(), which sets the
 * timer for what is left of the interval; the timer runs load(), and loadFinished() must follow
 * before another read can be planned. Changes that arrive during a read are gathered into one
 * later read.
 */
#include "app/db/streams/throttled_table_stream.h"

#include "app/core/background_work_gate.h"
#include "app/core/clock.h"
#include "app/db/library_database.h"

namespace vlx {

TableStreamThrottle::TableStreamThrottle(TableStreamOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)), timer_(std::move(options_.timer)) {
    if (!options_.clock) options_.clock = &SystemClock::instance();
    if (!options_.gate) options_.gate = &BackgroundWorkGate::instance();
    if (!timer_) timer_ = std::make_unique<QtStreamTimer>();
}

TableStreamThrottle::~TableStreamThrottle() {
    dispose();
}

void TableStreamThrottle::begin() {
    if (options_.changes) {
        changesConnection_ =
            connect(options_.changes, &DatabaseChangeFeed::tablesChanged, this, &TableStreamThrottle::tablesChanged);
    }
    scanWasRunning_ = options_.scanRunning && options_.scanRunning();
    if (options_.scanStateChanges) scanConnection_ = options_.scanStateChanges(this, [this] { scanStateChanged(); });
    load();
}

void TableStreamThrottle::dispose() {
    if (disposed_) return;
    disposed_ = true;
    timer_->cancel();
    disconnect(changesConnection_);
    disconnect(scanConnection_);
}

void TableStreamThrottle::scanStateChanged() {
    const bool running = options_.scanRunning && options_.scanRunning();
    const bool ended = scanWasRunning_ && !running;
    scanWasRunning_ = running;
    if (disposed_ || !timer_->isPending() || !ended) return;
    // A wait set during the scan may use the slow interval. It is cancelled first because
    // schedule() does nothing while the timer is pending.
    timer_->cancel();
    schedule();
}

void TableStreamThrottle::tablesChanged(const QStringList& tables) {
    for (const QString& table : tables) {
        if (options_.tables.contains(table)) {
            schedule();
            return;
        }
    }
}

std::chrono::milliseconds TableStreamThrottle::interval() const {
    const bool busy = options_.gate->runSlotsInUse() > 0 || (options_.scanRunning && options_.scanRunning());
    return busy ? options_.slowInterval : options_.fastInterval;
}

void TableStreamThrottle::schedule() {
    if (disposed_ || timer_->isPending()) return;
    if (loading_) {
        dirty_ = true;
        return;
    }
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(options_.clock->steadyNow() - lastLoadStart_);
    const std::chrono::milliseconds wait = interval();
    // The interval counts from the start of the last read. With 400 ms and a read started 150 ms
    // ago the wait is 250 ms; after 400 ms or more it is 0.
    timer_->start(elapsed < wait ? wait - elapsed : std::chrono::milliseconds{0}, [this] { load(); });
}

void TableStreamThrottle::load() {
    if (disposed_) return;
    loading_ = true;
    dirty_ = false;
    lastLoadStart_ = options_.clock->steadyNow();
    startLoad();
}

void TableStreamThrottle::loadFinished() {
    loading_ = false;
    // The finished read may have missed a change made while it ran, so another is planned.
    if (dirty_ && !disposed_) schedule();
}

}  // namespace vlx
