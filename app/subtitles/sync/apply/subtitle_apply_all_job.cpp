/*
 * Ties one apply-all run to one Processing Center entry. The entry is opened before anything is
 * queued, so it exists when the run's callback reports progress. A continuation on the lane's
 * thread then closes the entry and hands the tally on, so whoever waits on the returned future
 * finds the job already finished.
 */
#include "app/subtitles/sync/apply/subtitle_apply_all_job.h"

#include "app/core/processing_center.h"

#include <QPromise>

#include <memory>

namespace vlx {
namespace {

const QString kApplyAllJobId = QStringLiteral("subtitle_sync_apply_all");
constexpr int kErrorLinesShown = 3;

// A second run replaces the first one's entry, and a job the user cleared
// is not brought back by the progress of a run still going.
bool applyAllJobRunning(const ProcessingCenter& center) {
    const std::optional<ProcessingJob> job = center.findProcessingJob(kApplyAllJobId);
    return job && job->state == ProcessingState::Running;
}

}  // namespace

QFuture<OffsetRunTally> runApplyAllFixes(SubtitleOffsetLane& lane, ProcessingCenter& center,
                                         std::vector<OffsetRunItem> candidates) {
    // Counted before the candidates are moved into the run; the closing progress needs the number
    // afterwards.
    const qint64 total = static_cast<qint64>(candidates.size());
    center.startProcessingJob(kApplyAllJobId, QStringLiteral("Subtitle timing fixes"));
    const QFuture<OffsetRunTally> run = runOffsetsInTurn(
        lane, OffsetRunKind::applyAll, std::move(candidates),
        [&center](int done, int all, const QString& fileName) {
            if (applyAllJobRunning(center)) center.updateProcessingJob(kApplyAllJobId, fileName, done, all);
        });
    auto promise = std::make_shared<QPromise<OffsetRunTally>>();
    promise->start();
    QFuture<OffsetRunTally> future = promise->future();
    continueOnThreadOf(&lane, run, [&center, promise, total](const OffsetRunTally& tally) {
        center.updateProcessingJob(kApplyAllJobId, QStringLiteral("done"), total, total);
        std::optional<QString> error;
        // With five failed files the job shows the first three lines, while the tally keeps all
        // five. Stale or skipped items add no line and leave the job without an error.
        if (!tally.errorLines.isEmpty()) error = tally.errorLines.mid(0, kErrorLinesShown).join(QStringLiteral(" · "));
        center.finishProcessingJob(kApplyAllJobId, error);
        promise->addResult(tally);
        promise->finish();
    });
    return future;
}

}  // namespace vlx
