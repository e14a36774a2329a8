#pragma once

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <functional>
#include <stop_token>

namespace vlx {

class SettingsStore;

// Probes the files that still lack codec facts, batch by batch, until nothing
// is left or a batch makes no progress. "probe_drain_pending" stays set until a
// drain ends without error, so an interrupted drain resumes at the next start.
class ProbeBacklogDrain {
public:
    using CountPending = std::function<qint64()>;
    using RunBatch = std::function<qint64()>;  // yields how many files it handled

    // `setupComplete` tells whether first-run setup is done.
    ProbeBacklogDrain(SettingsStore& settings, CountPending countPending, RunBatch runBatch,
                      std::function<bool()> setupComplete);

    // Returns at once when a drain is already running in this process.
    void drainProbeBacklog(std::stop_token stop = {});
    // Whether an interrupted drain should resume: a drain was pending and
    // first-run setup is complete.
    bool shouldResume() const;
    // The check the maintenance scheduler starts once, on a worker: when a
    // drain should resume, waits `delay` and then drains, unless `stop` fires
    // first (the scheduler went away).
    void resumeIfPending(std::chrono::milliseconds delay, std::stop_token stop);

private:
    SettingsStore& settings_;
    CountPending countPending_;
    RunBatch runBatch_;
    std::function<bool()> setupComplete_;
    std::atomic<bool> running_{false};
};

}  // namespace vlx
