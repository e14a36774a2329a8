/*
 * Derives labels, phases and the next runnable job from the job data alone. The functions change
 * no job and keep no state, so the caller's list, its order and its timing decide the result.
 * Files are compared through one key function, both when a file's label is looked up and when a
 * job is tested against the running ones, so both agree on what counts as the same file.
 */
#include "app/media/transcode/queue/transcode_queue_state.h"

#include "app/db/tables/transcode_queue_items.h"
#include "app/platform/file_ops/target_path_registry.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace vlx {

QString transcodePathKey(const QString& path) {
    return TargetPathRegistry::keyOf(path);
}

bool isActiveTranscodeStatus(TranscodeStatus status) {
    switch (status) {
        case TranscodeStatus::queued:
        case TranscodeStatus::pending:
        case TranscodeStatus::analyzing:
        case TranscodeStatus::running:
        case TranscodeStatus::paused:
            return true;
        case TranscodeStatus::completed:
        case TranscodeStatus::failed:
        case TranscodeStatus::cancelled:
            return false;
    }
    // The switch has no default, so a compiler with switch warnings on can point here when a
    // status is added.
    return false;
}

std::optional<QString> transcodeJobStateLabel(const TranscodeJob& job) {
    switch (job.status) {
        case TranscodeStatus::queued:
        case TranscodeStatus::pending:
        case TranscodeStatus::analyzing:
            return QStringLiteral("Queued");
        case TranscodeStatus::running: {
            // Limited before rounding: a progress of 0.404 shows 40, 0.996 already shows 100 while
            // the job still runs.
            const long percent = std::lround(std::clamp(job.progress * 100.0, 0.0, 100.0));
            return QStringLiteral("Converting · %1%").arg(percent);
        }
        case TranscodeStatus::paused:
            return QStringLiteral("Paused");
        case TranscodeStatus::completed:
        case TranscodeStatus::failed:
        case TranscodeStatus::cancelled:
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> transcodeStateLabel(std::span<const TranscodeJob> jobs, const QSet<QString>& startingKeys,
                                           const QString& path) {
    const QString key = transcodePathKey(path);
    for (const TranscodeJob& job : jobs) {
        if (transcodePathKey(job.inputPath) != key) continue;
        // A finished job gives no label and the search goes on, so a file converted once and
        // queued again shows the state of its later job.
        if (std::optional<QString> label = transcodeJobStateLabel(job)) return label;
    }
    // The set must hold keys made by transcodePathKey; a raw path in it may not match.
    if (startingKeys.contains(key)) return QStringLiteral("Starting…");
    return std::nullopt;
}

TranscodeRunStatus runPhaseOf(const TranscodeJob& job) {
    switch (job.status) {
        case TranscodeStatus::queued:
        case TranscodeStatus::pending:
        case TranscodeStatus::analyzing:
        case TranscodeStatus::paused:
            // There is no paused phase. A paused job counts as queued, which isTerminal does not
            // treat as an end, so whoever follows it keeps waiting.
            return {TranscodeRunPhase::queued, std::nullopt, std::nullopt};
        case TranscodeStatus::running:
            return {TranscodeRunPhase::running, std::nullopt, std::nullopt};
        case TranscodeStatus::completed:
            return {TranscodeRunPhase::completed, std::nullopt, job.outputPath};
        case TranscodeStatus::failed:
            return {TranscodeRunPhase::failed, job.errorMessage.value_or(QStringLiteral("Transcode failed")),
                    std::nullopt};
        case TranscodeStatus::cancelled:
            return {TranscodeRunPhase::cancelled, std::nullopt, std::nullopt};
    }
    return {};
}

bool isTerminal(const TranscodeRunStatus& status) {
    return status.phase == TranscodeRunPhase::completed || status.phase == TranscodeRunPhase::failed ||
           status.phase == TranscodeRunPhase::cancelled;
}

QStringList transcodeJobPaths(const TranscodeJob& job) {
    // The work path is derived from the output path, so two jobs with the same output also collide
    // on their work file.
    return {job.inputPath, job.outputPath, transcodeWorkPathFor(job.outputPath)};
}

TranscodeJobPtr pickNextQueuedJob(std::span<const TranscodeJobPtr> jobs, std::span<const TranscodeJobPtr> running) {
    QSet<QString> busy;
    for (const TranscodeJobPtr& job : running) {
        for (const QString& path : transcodeJobPaths(*job)) busy.insert(transcodePathKey(path));
    }
    for (const TranscodeJobPtr& job : jobs) {
        if (job->status != TranscodeStatus::queued) continue;
        const QStringList paths = transcodeJobPaths(*job);
        const bool collides =
            std::any_of(paths.begin(), paths.end(), [&](const QString& p) { return busy.contains(transcodePathKey(p)); });
        // A colliding job is passed over but keeps its place. If the first job reads a file that a
        // running job writes, the second may start ahead of it.
        if (!collides) return job;
    }
    return nullptr;
}

bool isRecentQueuedJob(const TranscodeJob& job, const QDateTime& now) {
    // The comparison is strict: a job queued exactly 72 hours ago is no longer recent.
    return job.status == TranscodeStatus::queued && job.queuedAt > now.addSecs(-72 * 3600);
}

}  // namespace vlx
