/*
 * Keeps the merged job list current. Registry changes and live sources only request a recompute;
 * the first request starts a zero-delay timer and later ones are absorbed until it fires, after
 * which listeners get changed().
 */
#include "app/automation/processing/processing_jobs_state.h"

#include <QTimer>

#include <algorithm>

namespace vlx {

ProcessingJobsState::ProcessingJobsState(ProcessingCenter& center, QObject* parent)
    : QObject(parent), center_(center) {
    connect(&center_, &ProcessingCenter::changed, this, &ProcessingJobsState::scheduleRecompute,
            Qt::QueuedConnection);
    recompute();
}

int ProcessingJobsState::runningJobCount() const {
    return static_cast<int>(std::count_if(jobs_.begin(), jobs_.end(), [](const ProcessingJob& job) {
        return job.state == ProcessingState::Running;
    }));
}

void ProcessingJobsState::scheduleRecompute() {
    if (pending_) return;
    pending_ = true;
    QTimer::singleShot(0, this, &ProcessingJobsState::recompute);
}

void ProcessingJobsState::recompute() {
    // Cleared before the sources are read, so a request made while they run books another pass
    // instead of being lost.
    pending_ = false;
    std::vector<ProcessingJob> live;
    for (const LiveJobSource& source : sources_) {
        std::vector<ProcessingJob> entries = source();
        live.insert(live.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
    }
    jobs_ = mergeProcessingJobs(live, center_.jobs());
    Q_EMIT changed();
}

}  // namespace vlx
