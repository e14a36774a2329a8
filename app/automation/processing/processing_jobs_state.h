#pragma once

#include "app/core/processing_center.h"

#include <QObject>

#include <functional>
#include <map>
#include <vector>

namespace vlx {

// The merged job list every screen shows: the live entries of the services
// that report the work they do right now, then the Processing Center's
// registered jobs (a live entry hides a registered job of its id), running
// first, then queued, then finished newest first. Recomputed, once per turn
// of the event loop, whenever the registry or a live source changes. Lives
// on the UI thread; the sources are read there.
class ProcessingJobsState : public QObject {
    Q_OBJECT
public:
    explicit ProcessingJobsState(ProcessingCenter& center, QObject* parent = nullptr);

    // A service's live entries, read again whenever `notifier` emits `signal`.
    template <typename Sender, typename Signal>
    void addLiveSource(LiveJobSource source, const Sender* notifier, Signal signal) {
        sources_.push_back(std::move(source));
        connect(notifier, signal, this, &ProcessingJobsState::scheduleRecompute, Qt::QueuedConnection);
        scheduleRecompute();
    }

    // A source that is not a QObject: its owner calls `refreshLiveEntries`
    // (on this object's thread) whenever its entries may have changed.
    void addLiveSource(LiveJobSource source) {
        sources_.push_back(std::move(source));
        scheduleRecompute();
    }
    void refreshLiveEntries() { scheduleRecompute(); }

    // Reads the live sources again whenever `notifier` emits `signal` too.
    template <typename Sender, typename Signal>
    void recomputeOn(const Sender* notifier, Signal signal) {
        connect(notifier, signal, this, &ProcessingJobsState::scheduleRecompute, Qt::QueuedConnection);
    }

    std::vector<ProcessingJob> jobs() const { return jobs_; }
    int runningJobCount() const;

Q_SIGNALS:
    void changed();

private:
    void scheduleRecompute();
    void recompute();

    ProcessingCenter& center_;
    std::vector<LiveJobSource> sources_;
    std::vector<ProcessingJob> jobs_;
    bool pending_ = false;
};

}  // namespace vlx
