/*
 * Runs probe batches one after another under a stored flag that outlives the process.
 * drainProbeBacklog sets the flag before the first batch and removes it only after a loop that
 * ended without a stop request or an exception; resumeIfPending reads it later to start the drain
 * again.
 */
#include "app/catalog/scan/probe_backlog_drain.h"

#include "app/core/settings_store.h"

#include <QDebug>

#include <condition_variable>
#include <mutex>

namespace vlx {
namespace {

const QString kProbeDrainPending = QStringLiteral("probe_drain_pending");

}  // namespace

ProbeBacklogDrain::ProbeBacklogDrain(SettingsStore& settings, CountPending countPending, RunBatch runBatch,
                                     std::function<bool()> setupComplete)
    : settings_(settings),
      countPending_(std::move(countPending)),
      runBatch_(std::move(runBatch)),
      setupComplete_(std::move(setupComplete)) {}

void ProbeBacklogDrain::resumeIfPending(std::chrono::milliseconds delay, std::stop_token stop) {
    if (!shouldResume()) return;
    std::mutex mutex;
    std::condition_variable_any woken;
    std::unique_lock lock(mutex);
    // The predicate stays false, so the wait ends only when the delay has passed or `stop` fires.
    // The mutex guards no data; the wait merely needs one.
    woken.wait_for(lock, stop, delay, [] { return false; });
    if (stop.stop_requested()) return;
    qInfo().noquote() << QStringLiteral("Resuming the probe backlog a restore started");
    drainProbeBacklog(stop);
}

bool ProbeBacklogDrain::shouldResume() const {
    return settings_.getBool(kProbeDrainPending).value_or(false) && setupComplete_();
}

void ProbeBacklogDrain::drainProbeBacklog(std::stop_token stop) {
    if (running_.exchange(true)) return;
    settings_.setBool(kProbeDrainPending, true);
    try {
        qint64 pending = countPending_();
        for (int round = 0; round < 500 && !stop.stop_requested(); ++round) {
            // With 100 pending and 80 after a batch the loop goes on; still 80 after the next one
            // ends it.
            if (runBatch_() == 0) break;
            const qint64 now = countPending_();
            if (now >= pending) break;
            pending = now;
        }
        if (!stop.stop_requested()) settings_.remove(kProbeDrainPending);
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("drainProbeBacklog stopped: ") + QString::fromUtf8(error.what());
    }
    running_ = false;
}

}  // namespace vlx
