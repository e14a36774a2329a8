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

    // Stops the live entry with this id; false when it cannot.
    using LiveJobCancel = std::function<bool(const QString& id)>;

    // A service's live entries, read again whenever `notifier` emits `signal`;
    // with `cancel`, the user may stop them.
    template <typename Sender, typename Signal>
    void addLiveSource(LiveJobSource source, const Sender* notifier, Signal signal, LiveJobCancel cancel = {}) {
        sources_.push_back({std::move(source), std::move(cancel)});
        connect(notifier, signal, this, &ProcessingJobsState::scheduleRecompute, Qt::QueuedConnection);
        scheduleRecompute();
    }

    // A source that is not a QObject: its owner calls `refreshLiveEntries`
    // (on this object's thread) whenever its entries may have changed.
    void addLiveSource(LiveJobSource source, LiveJobCancel cancel = {}) {
        sources_.push_back({std::move(source), std::move(cancel)});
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

    // Whether an active job of the list can be stopped by the user, and the stop.
    bool canCancel(const QString& id) const;
    void cancel(const QString& id);

Q_SIGNALS:
    void changed();

private:
    void scheduleRecompute();
    void recompute();

    struct Source {
        LiveJobSource entries;
        LiveJobCancel cancel;
    };
    // The source whose live entries hold `id`.
    const Source* liveSourceOf(const QString& id) const;

    ProcessingCenter& center_;
    std::vector<Source> sources_;
    std::map<QString, size_t> liveIds_;  // id of a live entry -> its source
    std::vector<ProcessingJob> jobs_;
    bool pending_ = false;
};

}  // namespace vlx
