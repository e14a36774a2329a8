#pragma once

#include "app/media/transcode/queue/transcode_job.h"

#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace vlx {

// The queue's jobs by identity: the service, its runs and the screens' look-ups
// share these, never a job found by equal fields.
using TranscodeJobPtr = std::shared_ptr<TranscodeJob>;

// The key two paths of the queue are compared by: absolute, "." and ".."
// resolved, letter case kept (on Linux two names that differ in case are
// two files).
QString transcodePathKey(const QString& path);

// queued, pending, analyzing, running and paused; the others are finished.
bool isActiveTranscodeStatus(TranscodeStatus status);

// What the queue shows for a job: "Queued" (also pending and analysing),
// "Converting · 40%" (the percentage limited to 0..100, no decimals),
// "Paused"; none once it has finished.
std::optional<QString> transcodeJobStateLabel(const TranscodeJob& job);

// The state of a file in the queue: the label of the first active job whose
// input is that file; "Starting…" while the file is being added; otherwise none.
std::optional<QString> transcodeStateLabel(std::span<const TranscodeJob> jobs, const QSet<QString>& startingKeys,
                                           const QString& path);

// The phase of a job as a pipeline step follows it.
enum class TranscodeRunPhase { queued, running, completed, failed, cancelled };
struct TranscodeRunStatus {
    TranscodeRunPhase phase = TranscodeRunPhase::queued;
    std::optional<QString> message;     // failed: why
    std::optional<QString> outputPath;  // completed: where the result is
};
TranscodeRunStatus runPhaseOf(const TranscodeJob& job);
bool isTerminal(const TranscodeRunStatus& status);

// The paths a job reads or writes: its input, its output and the work file
// its run writes first.
QStringList transcodeJobPaths(const TranscodeJob& job);

// The first queued job none of whose paths is a path of a running job; none
// when there is none. Jobs in any other status, pending included, are never
// picked.
TranscodeJobPtr pickNextQueuedJob(std::span<const TranscodeJobPtr> jobs, std::span<const TranscodeJobPtr> running);

// Whether a restored job should start the queue by itself: queued within the
// 72 hours before `now`.
bool isRecentQueuedJob(const TranscodeJob& job, const QDateTime& now);

}  // namespace vlx
