/*
 * Turns a track surgery plan into a queued job that replaces its input. A worker looks at the file
 * first; the rest continues on the service's thread, where the output name is chosen, the job
 * joins the list and its row is written. The caller's future gets its result only after that
 * write, or earlier with the reason for a refusal.
 */
#include "app/core/guarded_continuation.h"
#include "app/core/path_helpers.h"
#include "app/media/transcode/queue/transcode_queue_service.h"
#include "app/media/transcode/surgery/track_plan_json.h"

#include <QFileInfo>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

namespace vlx {

namespace {

struct SurgerySource {
    QString onDiskPath;
    qint64 sizeBytes = 0;
};

// Blocking: looks at the file and its folder.
Result<SurgerySource, EnqueueError> readSurgerySource(const QString& inputPath) {
    const QFileInfo given(inputPath);
    if (!given.exists() || !given.isFile()) {
        return tl::make_unexpected(
            EnqueueError{EnqueueRefusal::missingInput, u"Input file does not exist: " + inputPath});
    }
    SurgerySource source;
    source.onDiskPath = resolveOnDiskCase(inputPath);
    source.sizeBytes = given.size();
    return source;
}

}  // namespace

QFuture<Result<TranscodeJob, EnqueueError>> TranscodeQueueService::enqueueTrackSurgery(
    const QString& inputPath, const QString& label, const TrackSurgeryPlan& plan,
    const OriginalHandlingChoice& originals) {
    using Outcome = Result<TranscodeJob, EnqueueError>;
    const TranscodeProfile profile = copyPlanFor(inputPath, label);
    // QPromise can't be copied, so the nested continuations share one. Every path through them
    // must add a result and then finish it.
    auto promise = std::make_shared<QPromise<Outcome>>();
    promise->start();
    QFuture<Outcome> result = promise->future();
    // The worker's lambda captures only the path, not the service, so the queue's state stays on
    // its own thread.
    const QFuture<Result<SurgerySource, EnqueueError>> source =
        QtConcurrent::run(deps_.threads, [inputPath] { return readSurgerySource(inputPath); });
    continueOnThreadOf(this, source, [this, inputPath, label, plan, originals, profile, promise](const auto& read) {
        const auto refuse = [promise](const EnqueueError& error) {
            promise->addResult(Outcome(tl::make_unexpected(error)));
            promise->finish();
        };
        if (!read) return refuse(read.error());
        const Result<QString, EnqueueError> output =
            freeOutputFor(read->onDiskPath, profile, TranscodeOutputMode::replaceOriginal, std::nullopt);
        if (!output) return refuse(output.error());
        TranscodeJob made;
        made.jobNumber = store_.takeJobNumber();
        // The job keeps the path as the caller spelled it, while the output name and the display
        // name come from the spelling found on disk.
        made.inputPath = inputPath;
        made.outputPath = *output;
        made.profileId = profile.id;
        made.profileName = label;
        made.status = TranscodeStatus::queued;
        made.outputMode = TranscodeOutputMode::replaceOriginal;
        made.originalHandling = originals;
        made.inputSizeBytes = read->sizeBytes;
        made.kind = TranscodeJobKind::trackSurgery;
        made.surgeryJson = planToJsonText(plan);
        made.displayName = QFileInfo(read->onDiskPath).fileName();
        made.queuedAt = QDateTime::currentDateTime();
        const auto job = std::make_shared<TranscodeJob>(std::move(made));
        // The job joins the list in the same turn that chose its output name. Waiting for the
        // write first would let another add take that name.
        jobs_.push_back(job);
        // Processing begins only after the write has ended.
        continueOnThreadOf(this, persist(job), [this, job, promise] {
            promise->addResult(Outcome(*job));
            promise->finish();
            notifyJobsChanged(job);
            beginProcessing();
        });
    });
    return result;
}

}  // namespace vlx
