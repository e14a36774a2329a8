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

const ProcessingJobsState::Source* ProcessingJobsState::liveSourceOf(const QString& id) const {
    const auto found = liveIds_.find(id);
    return found == liveIds_.end() ? nullptr : &sources_[found->second];
}

bool ProcessingJobsState::canCancel(const QString& id) const {
    const auto job = std::find_if(jobs_.begin(), jobs_.end(), [&](const ProcessingJob& j) { return j.id == id; });
    if (job == jobs_.end() || !job->isActive()) return false;
    if (const Source* source = liveSourceOf(id)) return static_cast<bool>(source->cancel);
    return center_.isCancellable(id);
}

void ProcessingJobsState::cancel(const QString& id) {
    if (!canCancel(id)) return;
    if (const Source* source = liveSourceOf(id)) {
        source->cancel(id);
    } else {
        center_.cancelProcessingJob(id);
    }
    scheduleRecompute();
}

void ProcessingJobsState::scheduleRecompute() {
    if (pending_) return;
    pending_ = true;
    QTimer::singleShot(0, this, &ProcessingJobsState::recompute);
}

void ProcessingJobsState::recompute() {
    pending_ = false;
    std::vector<ProcessingJob> live;
    liveIds_.clear();
    for (size_t index = 0; index < sources_.size(); ++index) {
        std::vector<ProcessingJob> entries = sources_[index].entries();
        for (const ProcessingJob& entry : entries) liveIds_[entry.id] = index;
        live.insert(live.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
    }
    std::vector<ProcessingJob> merged = mergeProcessingJobs(live, center_.jobs());
    // Announced even when the list is the same: which jobs can be stopped may have changed.
    jobs_ = std::move(merged);
    Q_EMIT changed();
}

}  // namespace vlx
