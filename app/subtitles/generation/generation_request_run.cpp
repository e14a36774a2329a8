/*
 * Takes one request through picking a profile, waiting for its model file and running the service,
 * and sums up the end in one GenerationRunOutcome. The service reports through a callback that
 * saves the subtitle when the text is complete and records the outcome in `ended`; what follows
 * the call handles runs that ended without such an event. A cancel marks the stored job cancelled,
 * while a shutdown returns "stopped" without marking the job here.
 */
#include "app/subtitles/generation/generation_request_run.h"

#include "app/subtitles/generation/future_wait.h"

namespace vlx {
namespace {

GenerationRunOutcome failedWith(const QString& detail, std::optional<qint64> jobId) {
    return {GenerationRunStatus::failed, detail, std::nullopt, jobId};
}

}  // namespace

SubtitleGenSettings settingsForRequest(const ModelProfile& profile, const SubtitleGenRequest& request,
                                       const GenerationDefaults& defaults) {
    SubtitleGenSettings settings;
    settings.modelProfileId = profile.profileId;
    settings.transcribe = transcribeOptionsFor(request);
    settings.cueTiming = defaults.cueTiming();
    return settings;
}

// A failed lookup and a failed update end in the same warning. A job that is not there, or is
// already finished, leaves `marked` at its default success, so nothing is written or logged.
void markJobCancelled(const SubtitleGenJobStore& store, qint64 jobId) {
    const auto job = store.jobById(jobId);
    DbResult<void> marked;
    if (!job) {
        marked = tl::make_unexpected(job.error());
    } else if (*job && isUnfinishedSubtitleJobStatus((*job)->status.value())) {
        marked = store.cancelGenerationJob(jobId);
    }
    if (!marked) {
        qWarning().noquote()
            << QStringLiteral("[subtitle-queue] could not mark job %1 cancelled: %2").arg(jobId).arg(marked.error().message);
    }
}

GenerationRunOutcome runGenerationRequest(const GenerationContext& context, const SubtitleGenRequest& request,
                                          std::optional<qint64> jobId,
                                          const std::function<void(const SubtitleGenEvent&)>& onEvent,
                                          ModelDownloadProgress downloadProgress,
                                          const std::function<bool()>& cancelRequested, std::stop_token shutdown) {
    SubtitleGenService& service = *context.service;
    const SubtitleGenJobStore& store = service.store();
    const std::optional<ModelProfile> profile = pickAsrProfile(context.asrProfiles(), request.modelProfileId);
    if (!profile) {
        const QString text = QStringLiteral("No ASR profile available in the catalog.");
        store.failPendingJob(jobId, text);
        return failedWith(text, jobId);
    }
    const QFuture<Result<QString>> modelFile = context.modelPath(*profile, std::move(downloadProgress));
    // A future that is already finished needs no download notice. The event carries 0 when the
    // request has no job id yet.
    if (!modelFile.isFinished()) {
        onEvent({SubtitleGenEventKind::modelDownloading, jobId.value_or(0), {}, 0});
    }
    const std::optional<Result<QString>> fetched = awaitFuture(modelFile, shutdown);
    // Only a missing answer counts as stopped here; a model that arrived just as the shutdown
    // began goes on to the steps below.
    if (!fetched && shutdown.stop_requested()) return {GenerationRunStatus::stopped, {}, std::nullopt, jobId};
    // A cancel asked for while the model downloaded wins over how the download ended.
    if (cancelRequested()) {
        if (jobId) markJobCancelled(store, *jobId);
        return {GenerationRunStatus::cancelled, {}, std::nullopt, jobId};
    }
    if (!fetched) return failedWith(QStringLiteral("The speech model download ended before the model arrived."), jobId);
    const Result<QString>& modelPath = *fetched;
    if (!modelPath) {
        store.failPendingJob(jobId, modelPath.error());
        return failedWith(modelPath.error(), jobId);
    }
    // The defaults are read only now, after the wait for the model, so a pace changed during a
    // long download still applies to this run.
    const SubtitleGenRun run{request.videoPath, request.mediaItemId, *modelPath, *profile,
                             settingsForRequest(*profile, request, context.defaults()), jobId};

    // Set by the callback on an event that ends the run; still empty afterwards when no such event
    // came.
    std::optional<GenerationRunOutcome> ended;
    const Result<void> road = service.generate(
        run,
        [&](const SubtitleGenEvent& event) {
            // Taken from each event, so the outcome names the job even when the caller passed no
            // id.
            jobId = event.jobId;
            switch (event.kind) {
                case SubtitleGenEventKind::completed: {
                    // The last look at the cancel before anything is saved. Listeners then hear
                    // "cancelled" in place of the completed event.
                    if (cancelRequested()) {
                        markJobCancelled(store, event.jobId);
                        onEvent({SubtitleGenEventKind::cancelled, event.jobId, {}, 0});
                        ended = GenerationRunOutcome{GenerationRunStatus::cancelled, {}, std::nullopt, jobId};
                        return false;
                    }
                    auto saved = saveGeneratedSubtitle(service.database(), store, request, event.jobId, event.text,
                                                       context.registration);
                    if (!saved) {
                        const QString text = saveFailureText(saved.error());
                        (void)store.failJob(event.jobId, text);
                        ended = failedWith(text, jobId);
                        // Tells a subtitle that could not be kept from a failure of the engine,
                        // which ends in the failed case below without this flag.
                        ended->sidecarRefused = true;
                        return false;
                    }
                    // The subtitle is already saved at this point, so a job that cannot be marked
                    // is only logged and the run still counts as completed.
                    if (auto completed = service.markCompleted(event.jobId); !completed) {
                        qWarning().noquote() << QStringLiteral("[subtitle-queue] job %1 saved but not marked: %2")
                                                    .arg(event.jobId)
                                                    .arg(completed.error().message);
                    }
                    onEvent(event);
                    ended = GenerationRunOutcome{GenerationRunStatus::completed, {}, *saved, jobId};
                    return false;
                }
                case SubtitleGenEventKind::failed:
                    onEvent(event);
                    ended = failedWith(event.text, jobId);
                    return false;
                case SubtitleGenEventKind::cancelled:
                    onEvent(event);
                    ended = GenerationRunOutcome{GenerationRunStatus::cancelled, {}, std::nullopt, jobId};
                    return false;
                // Every other kind is progress: it is passed on, and true is returned because the
                // run has not ended.
                default:
                    onEvent(event);
                    return true;
            }
        },
        shutdown, cancelRequested);
    // An outcome set by an event wins over a later cancel or shutdown: a cancel that comes after
    // the save still reports the completed subtitle.
    if (ended) return *ended;
    // Asked before the shutdown, so when both were requested the job is marked cancelled rather
    // than left as it was.
    if (cancelRequested()) {
        if (jobId) markJobCancelled(store, *jobId);
        return {GenerationRunStatus::cancelled, {}, std::nullopt, jobId};
    }
    if (shutdown.stop_requested()) return {GenerationRunStatus::stopped, {}, std::nullopt, jobId};
    // The service can return success without any closing event; that case gets a text of its own,
    // otherwise its error is used.
    const QString text = road ? QStringLiteral("The generation ended without a subtitle.") : road.error();
    store.failPendingJob(jobId, text);
    return failedWith(text, jobId);
}

}  // namespace vlx
