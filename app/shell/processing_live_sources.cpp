#include "app/shell/processing_live_sources.h"

#include "app/automation/pipelines/pipeline_provider.h"
#include "app/automation/pipelines/pipeline_run_queue.h"
#include "app/automation/processing/live_job_entries.h"
#include "app/automation/processing/processing_jobs_state.h"
#include "app/catalog/scan/library_scan_state.h"
#include "app/core/guarded_continuation.h"
#include "app/db/db_provider.h"
#include "app/home_media/library_provider.h"
#include "app/match_audit/match_checker.h"
#include "app/match_audit/match_checker_parts.h"
#include "app/media/transcode/queue/transcode_queue_service.h"
#include "app/media/transcode/transcode_analysis_controller.h"
#include "app/media/transcode/transcode_provider.h"
#include "app/shell/app_providers.h"
#include "app/shell/shell_provider.h"
#include "app/subtitles/generation/subtitle_generation_queue.h"
#include "app/subtitles/sync/batch/subtitle_sync_batch.h"
#include "app/yard/enrichment_progress.h"
#include "app/yard/rename_provider.h"
#include "app/yard/switching_yard_state.h"

#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

namespace vlx {
namespace {

std::vector<ProcessingJob> transcodeEntries(const TranscodeQueueService& queue) {
    std::vector<ProcessingJob> entries;
    for (const TranscodeJob& transcode : queue.snapshot()) {
        const bool waiting = transcode.status == TranscodeStatus::queued ||
                             transcode.status == TranscodeStatus::pending ||
                             transcode.status == TranscodeStatus::analyzing;
        if (!waiting && transcode.status != TranscodeStatus::running) continue;
        ProcessingJob job;
        job.id = QStringLiteral("transcode:%1").arg(transcode.jobNumber);
        job.title = QStringLiteral("Transcode · ") + transcode.profileName;
        job.step = QFileInfo(transcode.inputPath).fileName();
        if (waiting) {
            job.state = ProcessingState::Queued;
        } else {
            job.state = ProcessingState::Running;
            job.done = std::llround(std::clamp(transcode.progress, 0.0, 1.0) * 100.0);
            job.total = 100;
            job.percent = true;
        }
        entries.push_back(std::move(job));
    }
    return entries;
}

// Made on first use: read only while there, and followed once made, whether
// its screen or the post-index job started the work.
void addShrinkConvertSource(ProcessingJobsState& jobs, TranscodeAnalysisController& analysis) {
    jobs.addLiveSource(
        [analysis = QPointer(&analysis)] {
            if (!analysis) return std::vector<ProcessingJob>();
            const TranscodeAnalysisState& state = analysis->state();
            return shrinkConvertEntries({state.isScanning, {}, state.scannedCount, 0, std::nullopt},
                                        {state.isSampling, {}, state.samplesDone, state.samplesTotal, std::nullopt});
        },
        &analysis, &TranscodeAnalysisController::stateChanged);
}

// The batch tells its watchers on the thread that changed it; the job list
// hears it queued.
void addSubtitleSyncSource(ProcessingJobsState& jobs, SubtitleSyncBatch& batch) {
    jobs.addLiveSource(
        [batch = QPointer(&batch)] {
            if (!batch) return std::vector<ProcessingJob>();
            const SharedSyncBatchState state = batch->state();
            return subtitleSyncEntries(
                {state->running, state->currentLabel, state->done, state->total, state->startedAt});
        },
        &batch, &SubtitleSyncBatch::stateChanged);
}

void addMatchCheckSource(ProcessingJobsState& jobs, match_audit::MatchChecker& checker) {
    jobs.addLiveSource(
        [checker = QPointer(&checker)] {
            if (!checker) return std::vector<ProcessingJob>();
            const match_audit::MatchCheckerState state = checker->state();
            return matchCheckEntries(
                {state.scanning, state.progressLabel, state.progressDone, state.progressTotal, std::nullopt});
        },
        &checker, &match_audit::MatchChecker::stateChanged);
}

// The pipeline run queue tells its listeners on whichever thread changed it;
// one read of the job list is posted at a time and takes every change made
// until it runs.
void addPipelineRunSource(ProcessingJobsState& jobs, PipelineRunQueue& queue) {
    jobs.addLiveSource([&queue] { return pipelineRunEntries(queue.summary()); });
    auto posted = std::make_shared<std::atomic_bool>(false);
    queue.listen([post = GuardedPost(&jobs), posted, &jobs] {
        if (posted->exchange(true)) return;
        post([&jobs, posted] {
            posted->store(false);
            jobs.refreshLiveEntries();
        });
    });
}

std::vector<SubtitleGenerationFacts> generationFacts(const std::vector<SubtitleGenQueueRow>& rows) {
    std::vector<SubtitleGenerationFacts> facts;
    for (const SubtitleGenQueueRow& row : rows) {
        SubtitleGenerationFacts generation;
        generation.id = row.jobId ? QString::number(*row.jobId) : row.key;
        generation.running = row.status == SubtitleGenJobStatus::running;
        generation.stage = row.phaseText.value_or(QString());
        generation.videoName =
            row.request.displayTitle.isEmpty() ? QFileInfo(row.request.videoPath).fileName() : row.request.displayTitle;
        generation.cancelling = row.cancelRequested;
        generation.chunksDone = row.chunksDone;
        generation.chunks = row.totalChunks;
        facts.push_back(std::move(generation));
    }
    return facts;
}

// The queue is made on first use and ended with its provider: the source
// reads it only while it is there.
void addSubtitleGenerationSource(ProcessingJobsState& jobs, SubtitleGenerationQueue& queue) {
    jobs.addLiveSource(
        [queue = QPointer(&queue)] {
            return queue ? subtitleGenerationEntries(generationFacts(queue->rows())) : std::vector<ProcessingJob>();
        },
        &queue, &SubtitleGenerationQueue::rowsChanged);
}

// Hands `add` a service that its provider makes on first use: at once when it
// is made already, else once the provider says it made it, which it may say
// on another thread. Listening starts before the first look, so that a
// service made in between is not missed; whichever comes first adds it, once
// (both run on the thread of `jobs`).
template <class Provider, class Service, class Add>
void whenMade(ProcessingJobsState& jobs, Provider& provider, Service* (Provider::*ifMade)() const,
              void (Provider::*madeSignal)(), Add add) {
    const auto added = std::make_shared<bool>(false);
    const auto addOnce = [&provider, ifMade, add, added] {
        Service* made = (provider.*ifMade)();
        if (made == nullptr || *added) return;
        *added = true;
        add(*made);
    };
    QObject::connect(&provider, madeSignal, &jobs, addOnce, Qt::SingleShotConnection);
    addOnce();
}

}  // namespace

void addLiveProcessingSources(ProcessingJobsState& jobs, AppProviders& providers) {
    LibraryScanState& scans = libraryScanState();
    jobs.addLiveSource([&scans] { return scanEntries(scans); }, &scans, &LibraryScanState::changed);
    SwitchingYardState& yard = providers.rename().switchingYard();
    jobs.addLiveSource([&yard] { return renameEntries(yard); }, &yard, &SwitchingYardState::renameProgressChanged);
    EnrichmentProgress& lookups = yard.enrichmentProgress();
    jobs.addLiveSource([&yard, &lookups] { return yardLookupEntries(yard, lookups); }, &lookups,
                       &EnrichmentProgress::changed);
    // The count of items waiting comes with the items.
    jobs.recomputeOn(&yard, &SwitchingYardState::itemsChanged);
    TranscodeQueueService& transcodes = providers.transcode().transcodeQueue();
    jobs.addLiveSource([&transcodes] { return transcodeEntries(transcodes); }, &transcodes,
                       &TranscodeQueueService::jobsChanged);
    jobs.addLiveSource([&transcodes] { return transcodeSetupEntries(transcodes.pathsBeingSetUp()); }, &transcodes,
                       &TranscodeQueueService::jobsChanged);
    TranscodeProvider& transcode = providers.transcode();
    whenMade(jobs, transcode, &TranscodeProvider::analysisIfMade, &TranscodeProvider::analysisMade,
             [&jobs](TranscodeAnalysisController& analysis) { addShrinkConvertSource(jobs, analysis); });
    LibraryProvider& library = providers.library();
    whenMade(jobs, library, &LibraryProvider::matchCheckerIfMade, &LibraryProvider::matchCheckerMade,
             [&jobs](match_audit::MatchCheckerParts& parts) { addMatchCheckSource(jobs, parts.checker()); });
    // Without a library there is no pipeline engine.
    if (providers.db().databaseHandle()) addPipelineRunSource(jobs, providers.pipelines().runQueue());
    addSubtitleSyncSource(jobs, providers.shell().subtitleSyncBatch());
    ShellProvider& shell = providers.shell();
    whenMade(jobs, shell, &ShellProvider::subtitleGenerationIfMade, &ShellProvider::subtitleGenerationMade,
             [&jobs](SubtitleGenerationQueue& queue) { addSubtitleGenerationSource(jobs, queue); });
}

}  // namespace vlx
