/*
 * Turns the current state of background work into entries for a list of running jobs. Each
 * function takes a state object or plain facts, keeps nothing between calls, and returns an empty
 * list when its kind of work is idle. Ids are built from a fixed word, plus a key where several
 * entries of a kind can exist at once, so the same work has the same id from one call to the next.
 * A total is left unset where the amount of work is not known.
 */
#include "app/automation/processing/live_job_entries.h"

#include "app/automation/pipelines/pipeline_run_queue.h"

#include "app/catalog/scan/library_scan_state.h"
#include "app/yard/enrichment_progress.h"
#include "app/yard/switching_yard_state.h"

#include <QFileInfo>

#include <algorithm>

namespace vlx {

namespace {

// Shared by the kinds of work that have at most one run at a time, which is why the id is a
// constant. A total below 1 means unknown and stays unset, so nobody divides by zero or shows "3
// of 0".
std::vector<ProcessingJob> countedRunEntry(const char* id, const char* title, const QString& step,
                                           const CountedRunFacts& run) {
    if (!run.running) return {};
    ProcessingJob job;
    job.id = QString::fromLatin1(id);
    job.title = QString::fromUtf8(title);
    job.state = ProcessingState::Running;
    job.step = step;
    job.done = run.done;
    if (run.total >= 1) job.total = run.total;
    job.startedAt = run.startedAt;
    return {job};
}

}  // namespace

std::vector<ProcessingJob> scanEntries(const LibraryScanState& scans) {
    QList<qint64> roots = scans.scanningRoots().values();
    // Sorted by id so that the entries keep their order from one call to the next, whatever order
    // the roots come in.
    std::sort(roots.begin(), roots.end());
    std::vector<ProcessingJob> entries;
    for (const qint64 root : roots) {
        const std::optional<RootScanProgress> progress = scans.progress(root);
        // A root can be listed as scanning without having progress to show; it gets no entry.
        if (!progress) continue;
        ProcessingJob job;
        job.id = QStringLiteral("index:%1").arg(root);
        job.title = QStringLiteral("Indexing folder");
        job.state = ProcessingState::Running;
        // Before a current file is known the step shows the count, such as "12 found"; after that
        // it shows the bare file name without its folder.
        job.step = progress->currentPath.isEmpty() ? QStringLiteral("%1 found").arg(progress->found)
                                                   : QFileInfo(progress->currentPath).fileName();
        job.done = progress->processed;
        if (progress->total) job.total = *progress->total;
        job.startedAt = progress->startedAt;
        entries.push_back(std::move(job));
    }
    return entries;
}

std::vector<ProcessingJob> renameEntries(const SwitchingYardState& yard) {
    const RenameProgress progress = yard.renameProgress();
    // A finished rename still holds its last numbers, so 5 of 5 gives no entry, just like a total
    // of 0.
    if (progress.total <= 0 || progress.current >= progress.total) return {};
    ProcessingJob job;
    job.id = QStringLiteral("rename");
    job.title = QStringLiteral("Renaming files");
    job.state = ProcessingState::Running;
    job.step = progress.fileName.value_or(progress.message);
    job.done = progress.current;
    job.total = progress.total;
    return {job};
}

std::vector<ProcessingJob> yardLookupEntries(const SwitchingYardState& yard, const EnrichmentProgress& progress) {
    std::vector<ProcessingJob> entries;
    // One snapshot serves both the items and the running flag, so the two belong to the same
    // moment.
    const EnrichmentProgress::Snapshot lookups = progress.snapshot();
    for (const auto& [id, name, stage] : lookups.items) {
        ProcessingJob job;
        job.id = QStringLiteral("sy:%1").arg(id);
        job.title = QStringLiteral("Switching Yard lookup");
        job.state = ProcessingState::Running;
        job.step = name + QStringLiteral(" — ") + stage;
        entries.push_back(std::move(job));
    }
    // Items a finished, stopped or abandoned run left "Pending" wait for no
    // one: without a run on, the queue is no job of its own.
    const int pending = yard.pendingCount();
    if (pending < 1 || !lookups.running) return entries;
    ProcessingJob queue;
    queue.id = QStringLiteral("switching_yard");
    queue.title = QStringLiteral("Switching Yard lookups");
    queue.state = ProcessingState::Running;
    const int batch = yard.batchTotal();
    // While titles are being looked up, the numbers count titles and not files, and no start time
    // is given.
    if (const auto titles = yard.prefetchProgress()) {
        queue.step = QStringLiteral("looking up titles: %1 of %2").arg(titles->first).arg(titles->second);
        queue.done = titles->first;
        queue.total = titles->second;
    } else {
        // With a batch of 10 and 7 pending, 3 are done and the step reads "file 4 of 10". When
        // pending is not below the batch, the difference would be zero or negative, so the step
        // gives only the waiting count and done stays 0.
        queue.step = pending < batch ? QStringLiteral("file %1 of %2").arg(batch - pending + 1).arg(batch)
                                     : QStringLiteral("%1 waiting").arg(pending);
        queue.done = pending < batch ? batch - pending : 0;
        if (batch >= 1) queue.total = batch;
        queue.startedAt = yard.lookupPassStartedAt();
    }
    entries.push_back(std::move(queue));
    return entries;
}

std::vector<ProcessingJob> pipelineRunEntries(const RunQueueSummary& queue) {
    const QStringList& underWay = queue.running;
    const int pending = queue.pending;
    // Waiting runs alone still make an entry, shown as queued; only an empty queue has none.
    if (underWay.isEmpty() && pending < 1) return {};
    ProcessingJob job;
    job.id = QStringLiteral("pipeline_run");
    job.title = QStringLiteral("Pipeline run");
    job.state = underWay.isEmpty() ? ProcessingState::Queued : ProcessingState::Running;
    if (underWay.isEmpty()) {
        job.step = QStringLiteral("%1 waiting").arg(pending);
    } else if (underWay.size() == 1) {
        job.step = underWay.first();
    } else {
        // Three running names give the first one "and 2 more".
        job.step = QStringLiteral("%1 and %2 more").arg(underWay.first()).arg(underWay.size() - 1);
    }
    // Clean successes leave the list; their count comes with the counters.
    job.done = queue.counters.done + queue.counters.failed + queue.counters.handled;
    // The successes are added back because they are no longer among the items. With 5 done, 1
    // failed, 0 handled and 4 items, the entry shows 6 of 9.
    job.total = queue.counters.done + static_cast<qint64>(queue.items);
    return {job};
}

std::vector<ProcessingJob> subtitleGenerationEntries(const std::vector<SubtitleGenerationFacts>& generations) {
    std::vector<ProcessingJob> entries;
    for (const SubtitleGenerationFacts& generation : generations) {
        if (!generation.running) continue;
        ProcessingJob job;
        job.id = QStringLiteral("subtitle_gen:") + generation.id;
        job.title = QStringLiteral("Subtitle generation");
        job.state = ProcessingState::Running;
        // Cancelling hides the stage, because the generation is still running and would otherwise
        // look as if the request had been ignored.
        if (generation.cancelling) {
            job.step = QStringLiteral("Cancelling %1…").arg(generation.videoName);
        } else {
            job.step = generation.stage.isEmpty() ? generation.videoName : generation.stage;
        }
        job.done = generation.chunksDone;
        if (generation.chunks >= 1) job.total = generation.chunks;
        entries.push_back(std::move(job));
    }
    return entries;
}

std::vector<ProcessingJob> transcodeSetupEntries(const QStringList& paths) {
    std::vector<ProcessingJob> entries;
    for (const QString& path : paths) {
        ProcessingJob job;
        // The path is the key, since these entries have no job number to use; they carry no
        // progress either.
        job.id = QStringLiteral("transcode_setup:") + path;
        job.title = QStringLiteral("Transcode");
        job.state = ProcessingState::Running;
        job.step = QStringLiteral("Starting… ") + QFileInfo(path).fileName();
        entries.push_back(std::move(job));
    }
    return entries;
}

std::vector<ProcessingJob> shrinkConvertEntries(const CountedRunFacts& estimating, const CountedRunFacts& sampling) {
    // Estimating goes first: if both are running, only the estimate is shown. The facts are
    // rebuilt with a total of 0, which leaves the entry's total unset.
    if (estimating.running) {
        // The count of files to estimate is not known ahead.
        return countedRunEntry("transcode_analysis", "Shrink & Convert analysis",
                               QStringLiteral("Estimating file %1").arg(estimating.done + 1),
                               {true, {}, estimating.done, 0, std::nullopt});
    }
    // Needs no check of its own, since countedRunEntry returns nothing when sampling is not
    // running. The step names the sample under way, so 2 done of 8 reads "Sample 3 of 8".
    return countedRunEntry("transcode_measure", "Measuring savings",
                           QStringLiteral("Sample %1 of %2").arg(sampling.done + 1).arg(sampling.total), sampling);
}

std::vector<ProcessingJob> subtitleSyncEntries(const CountedRunFacts& pass) {
    return countedRunEntry("subtitle_sync", "Subtitle audio sync", pass.detail, pass);
}

std::vector<ProcessingJob> matchCheckEntries(const CountedRunFacts& check) {
    return countedRunEntry("match_check", "Match check", check.detail, check);
}

}  // namespace vlx
