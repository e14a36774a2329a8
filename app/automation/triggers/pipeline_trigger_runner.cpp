/*
 * Decides which stored triggers are due and feeds their files, one at a time, to the pipeline
 * sink. Control runs from requestTriggerCheck, which lets one pass through at a time, to
 * checkAllTriggers, then to a schedule or new-files handler that gathers paths, and last to
 * runTriggerBatch. Outcomes go back to the store as text, with the time the next due check counts
 * from. Errors are contained in layers: one thrown by a file's run fails that file, one thrown by
 * a trigger ends that trigger. The mutex guards the pass and migration flags and is not held while
 * files run.
 */
#include "app/automation/triggers/pipeline_trigger_runner.h"

#include "app/automation/triggers/pipeline_run_sink.h"
#include "app/automation/triggers/pipeline_trigger_store.h"
#include "app/automation/triggers/trigger_file_selection.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/catalog/scan/scan_file_system.h"
#include "app/core/clock.h"
#include "app/core/processing_center.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <exception>

namespace vlx {
namespace {

const QString kStoppedByError =
    QStringLiteral("Stopped by an unexpected error. Nothing more was run; it tries again at the next check.");
// runNewFilesTrigger looks for "no longer" in the last result to see that this text is already
// stored, so a new wording must keep those words or change that test too.
const QString kTemplateGone = QStringLiteral("Skipped: the pipeline this trigger starts no longer exists.");
// The words "too many files" are matched in the same way.
const QString kTooManyFiles = QStringLiteral(
    "Skipped: the folder holds too many files to check every 15 minutes. Use a schedule for a folder this large.");

// The local date-time of `day` at the trigger's daily minute.
QDateTime dailySlotOf(const PipelineTrigger& trigger, const QDate& day) {
    // QTime is invalid past 23:59, so the minutes are held in one day: 1439 gives 23:59, and 1500
    // gives the same.
    const int minutes = std::clamp(trigger.dailyAtMinutes, 0, 1439);
    return QDateTime(day, QTime(minutes / 60, minutes % 60));
}

// Files not reached after a stop are in none of these, and a handled run is in both `done` and
// `fallback`, so the fields need not add up to the batch size.
struct BatchCounts {
    int done = 0;
    int fallback = 0;
    int failed = 0;
    int review = 0;
    int cancelled = 0;
};

// Parts with a zero count are left out. Five files with two succeeded, one handled and two failed
// give "3 of 5 done · 1 with a fallback · 2 failed".
QString batchSummary(const BatchCounts& counts, int total) {
    QString summary = QStringLiteral("%1 of %2 done").arg(counts.done).arg(total);
    const std::pair<int, const char*> parts[] = {{counts.fallback, " with a fallback"},
                                                 {counts.failed, " failed"},
                                                 {counts.review, " need review"},
                                                 {counts.cancelled, " cancelled"}};
    for (const auto& [count, words] : parts) {
        if (count > 0) summary += QStringLiteral(" · %1").arg(count) + QString::fromLatin1(words);
    }
    return summary;
}

}  // namespace

bool isScheduleDue(const PipelineTrigger& trigger, const QDateTime& now) {
    // A trigger that has not fired counts from its creation: a 03:00 schedule made at 10:00 is not
    // due that day, as the slot lies before the base.
    const QDateTime base = trigger.lastFiredAt.value_or(trigger.createdAt);
    if (trigger.cadence == ScheduleCadence::IntervalHours) {
        // Widened before multiplying so the seconds are computed in 64 bits. An interval of zero
        // or less is never due.
        return trigger.intervalHours > 0 && now >= base.addSecs(qint64(trigger.intervalHours) * 3600);
    }
    QDateTime slot = dailySlotOf(trigger, now.date());
    // Before today's slot the latest one is yesterday's. At 02:00 on the 5th, a 03:00 schedule is
    // measured against 03:00 on the 4th: last fired on the 3rd it is due, last fired at 03:05 on
    // the 4th it is not. Several missed days give one catch-up run.
    if (slot > now) slot = dailySlotOf(trigger, now.date().addDays(-1));
    return base < slot;
}

// Walks with an explicit stack instead of recursion. Subfolders are taken from its end, so they
// come in reverse name order; a caller that needs path order sorts the result.
std::optional<QStringList> listFolderFiles(const QString& folder, int limit) {
    QStringList files;
    QStringList stack{QDir::cleanPath(folder)};
    while (!stack.isEmpty()) {
        const QString current = stack.takeLast();
        // Any folder that cannot be read fails the whole listing: running the
        // readable half of a tree would look like a complete run.
        auto entries = localFileSystem().listFolder(current);
        if (!entries) {
            qWarning().noquote()
                << QStringLiteral("PipelineTriggerRunner: cannot list %1: %2").arg(folder, entries.error());
            return std::nullopt;
        }
        std::sort(entries->begin(), entries->end(), [](const FsEntry& a, const FsEntry& b) { return a.name < b.name; });
        // Links are neither files nor folders here: one may lead anywhere, back
        // up the tree or out of it, so none is followed.
        for (const FsEntry& entry : *entries) {
            if (isJunkEntryName(entry.name)) continue;
            const QString path = current + QLatin1Char('/') + entry.name;
            if (entry.type == FsEntryType::folder) {
                stack << path;
            } else if (entry.type == FsEntryType::file) {
                files << path;
                // One file over the limit is enough to tell the caller there are too many, so a
                // huge tree is not walked to its end. With a limit of 20 the list stops at 21.
                if (files.size() > limit) return files;
            }
        }
    }
    return files;
}

// A null clock is replaced here, so the other methods use it unchecked. A null guard or settings
// store stays null and is tested where it is used.
PipelineTriggerRunner::PipelineTriggerRunner(Parts parts) : parts_(std::move(parts)) {
    if (!parts_.clock) parts_.clock = &SystemClock::instance();
}

MaintenanceJob PipelineTriggerRunner::maintenanceJob() {
    MaintenanceJob job;
    job.id = QStringLiteral("pipeline_schedules");
    job.title = QStringLiteral("Pipeline triggers");
    job.defaultInterval = std::chrono::minutes(15);
    // The job holds a bare pointer to this runner, which must outlive it. False asks for schedules
    // as well as new-files triggers.
    job.body = [this](std::stop_token stop) -> std::optional<qint64> {
        requestTriggerCheck(false, stop);
        return std::nullopt;
    };
    return job;
}

void PipelineTriggerRunner::moveLegacySchedules() {
    {
        std::lock_guard lock(mutex_);
        if (legacySchedulesMoved_ || !parts_.settings) return;
        // Set before the work starts, so a second thread does not move the same schedules while
        // the lock is released for the store call.
        legacySchedulesMoved_ = true;
    }
    auto moved = parts_.store->migrateLegacySchedules(*parts_.settings);
    if (moved && *moved > 0) {
        qInfo().noquote() << QStringLiteral("pipeline triggers: moved %1 saved schedules").arg(*moved);
    } else if (!moved) {
        std::lock_guard lock(mutex_);
        // Cleared again so the next check retries the move.
        legacySchedulesMoved_ = false;
        qWarning().noquote() << QStringLiteral("pipeline triggers: moving saved schedules failed: ") + moved.error();
    }
}

void PipelineTriggerRunner::requestTriggerCheck(bool newFilesOnly, std::stop_token stop) {
    moveLegacySchedules();
    {
        std::lock_guard lock(mutex_);
        // The running pass may already be beyond the trigger this request is about, so it leaves a
        // note for another pass. Any number of requests fold into one.
        if (checking_) {
            rerunRequested_ = true;
            // One full request makes the whole extra pass full: new-files-only followed by full
            // gives true, then false.
            rerunNewFilesOnly_ = rerunNewFilesOnly_ && newFilesOnly;
            return;
        }
        checking_ = true;
    }
    bool onlyNew = newFilesOnly;
    for (;;) {
        try {
            checkAllTriggers(onlyNew, stop);
        } catch (...) {
            std::lock_guard lock(mutex_);
            // Without this reset every later request would see a pass under way and return, and no
            // trigger would be checked again.
            checking_ = false;
            throw;
        }
        // The test for a waiting request and the clearing of `checking_` share one lock. A request
        // therefore either arrives in time to be seen here or finds no pass and starts its own.
        std::lock_guard lock(mutex_);
        if (!rerunRequested_ || stop.stop_requested()) {
            checking_ = false;
            rerunRequested_ = false;
            return;
        }
        // Back to true, the neutral value for the "and" that later requests apply.
        onlyNew = std::exchange(rerunNewFilesOnly_, true);
        rerunRequested_ = false;
    }
}

void PipelineTriggerRunner::checkAllTriggers(bool newFilesOnly, std::stop_token stop) {
    auto triggers = parts_.store->loadTriggers();
    if (!triggers) {
        qWarning().noquote() << QStringLiteral("PipelineTriggerRunner: could not read triggers: ") + triggers.error();
        return;
    }
    for (const PipelineTrigger& trigger : *triggers) {
        if (stop.stop_requested()) return;
        // Drive triggers do not belong to a pass; they come in through fireDriveTrigger.
        if (!trigger.enabled || trigger.kind == PipelineTriggerKind::DriveAttached) continue;
        if (newFilesOnly && trigger.kind != PipelineTriggerKind::NewFiles) continue;
        // The clock is read anew for each schedule, since batches run earlier in the pass may have
        // taken long.
        if (trigger.kind == PipelineTriggerKind::Schedule && !isScheduleDue(trigger, parts_.clock->now())) continue;
        try {
            handleTrigger(trigger, stop);
        } catch (const std::exception& error) {
            qWarning().noquote() << QStringLiteral("PipelineTriggerRunner: trigger %1 failed: %2")
                                        .arg(trigger.id)
                                        .arg(QString::fromUtf8(error.what()));
            recordAfterFailure(trigger, kStoppedByError);
        }
    }
}

// Expects no drive trigger, as the else branch would treat it as a new-files one; checkAllTriggers
// filters them out.
void PipelineTriggerRunner::handleTrigger(const PipelineTrigger& trigger, std::stop_token stop) {
    if (trigger.kind == PipelineTriggerKind::Schedule) {
        runScheduleTrigger(trigger, stop);
    } else {
        runNewFilesTrigger(trigger, stop);
    }
}

// Throws when the write fails, which ends the handler and leads to the catch in checkAllTriggers.
void PipelineTriggerRunner::record(const PipelineTrigger& trigger, const QDateTime& at, const QString& text) {
    if (auto recorded = parts_.store->recordTriggerResult(trigger.id, at, text); !recorded) {
        throw std::runtime_error(recorded.error().toStdString());
    }
}

void PipelineTriggerRunner::recordAfterFailure(const PipelineTrigger& trigger, const QString& text) {
    if (auto recorded = parts_.store->recordTriggerResult(trigger.id, parts_.clock->now(), text); !recorded) {
        qWarning().noquote() << QStringLiteral("PipelineTriggerRunner: the outcome of trigger %1 was not saved: %2")
                                    .arg(trigger.id)
                                    .arg(recorded.error());
    }
}

void PipelineTriggerRunner::runScheduleTrigger(const PipelineTrigger& trigger, std::stop_token stop) {
    // Read once, so each record of this firing carries its start time.
    const QDateTime now = parts_.clock->now();
    const auto pipeline = parts_.pipelines->findTemplate(trigger.templateId);
    if (!pipeline) return record(trigger, now, kTemplateGone);
    // Tested before the folder lookup so an unset folder gets its own message instead of "folder
    // not found".
    if (trigger.folder.isEmpty()) return record(trigger, now, QStringLiteral("Skipped: no folder is chosen for this schedule."));
    if (!QFileInfo(trigger.folder).isDir()) {
        return record(trigger, now, QStringLiteral("Skipped: folder not found: ") + trigger.folder);
    }
    auto files = listFolderFiles(trigger.folder, kMaxTriggeredBatch);
    if (!files) {
        return record(trigger, now,
                      QStringLiteral("Skipped: VLX could not read the folder. Check it is reachable and that VLX may "
                                     "open it."));
    }
    if (files->isEmpty()) return record(trigger, now, QStringLiteral("Nothing to do: the folder had no files."));
    files->sort();
    runTriggerBatch(trigger, pipeline->id, pipeline->name, *files, now, stop);
}

void PipelineTriggerRunner::runNewFilesTrigger(const PipelineTrigger& trigger, std::stop_token stop) {
    const QDateTime now = parts_.clock->now();
    const QString last = trigger.lastResult.value_or(QString());
    const auto pipeline = parts_.pipelines->findTemplate(trigger.templateId);
    if (!pipeline) {
        // Written only when the last result does not say so yet; otherwise each check would store
        // the same text again.
        if (!last.contains(QStringLiteral("no longer"))) record(trigger, now, kTemplateGone);
        return;
    }
    // Asks for one more than a batch may hold, so an overfull set shows up as 21 and is refused by
    // runTriggerBatch instead of being quietly cut to 20.
    auto files = newFilesForTrigger(*parts_.database, trigger, *pipeline, kMaxTriggeredBatch + 1);
    if (!files) {
        if (files.error().kind != TriggerFilesError::Kind::tooManyFiles) {
            throw std::runtime_error(files.error().message.toStdString());
        }
        if (!last.contains(QStringLiteral("too many files"))) record(trigger, now, kTooManyFiles);
        return;
    }
    // Nothing new: the last fired time stays, so the next check looks at the same span.
    if (files->isEmpty()) return;
    runTriggerBatch(trigger, pipeline->id, pipeline->name, *files, now, stop);
}

void PipelineTriggerRunner::runTriggerBatch(const PipelineTrigger& trigger, qint64 templateId,
                                            const QString& templateName, QStringList paths, const QDateTime& now,
                                            std::stop_token stop) {
    const int total = static_cast<int>(paths.size());
    // The batch is refused as a whole; no first 20 are run.
    if (total > kMaxTriggeredBatch) {
        return record(trigger, now,
                      QStringLiteral("Skipped: more than 20 files. Triggered runs never process a batch this large "
                                     "without you; drop the files on the run card to run them."));
    }
    // Comes before the job is opened: if this write throws, no file has run and no job is left
    // behind.
    record(trigger, now, QStringLiteral("Running %1 files…").arg(total));
    const QString startedBy = triggerDescription(trigger);
    // The same id serves every firing of a trigger, which works because passes, and so batches of
    // one trigger, do not overlap.
    const QString jobId = QStringLiteral("pipeline_trigger_%1").arg(trigger.id);
    parts_.center->startProcessingJob(jobId, templateName + QStringLiteral(" · Started by: ") + startedBy);

    BatchCounts counts;
    for (int i = 0; i < total; ++i) {
        if (stop.stop_requested()) break;
        const QString& path = paths[i];
        // The file name is filled in last, so a "%1" inside it is not taken for a placeholder.
        // Progress counts finished files: the third of five shows "3 of 5" with a progress of 2.
        parts_.center->updateProcessingJob(
            jobId, QStringLiteral("%1 of %2: %3").arg(i + 1).arg(total).arg(QFileInfo(path).fileName()), i, total);
        // Checked per file, just before its run; a refused path counts as failed and the rest go
        // on.
        if (parts_.guard && !parts_.guard->isPathAccessAllowed(path)) {
            qWarning().noquote() << QStringLiteral("PipelineTriggerRunner: %1 lies outside the allowed folders").arg(path);
            ++counts.failed;
            continue;
        }
        try {
            switch (parts_.pipelines->runTemplateOnFile(templateId, path, startedBy, stop)) {
                case PipelineRunStatus::succeeded:
                    ++counts.done;
                    break;
                case PipelineRunStatus::handled:
                    ++counts.done;
                    ++counts.fallback;
                    break;
                case PipelineRunStatus::review:
                    ++counts.review;
                    break;
                case PipelineRunStatus::cancelled:
                    ++counts.cancelled;
                    break;
                case PipelineRunStatus::failed:
                    ++counts.failed;
                    break;
            }
        } catch (const std::exception& error) {
            qWarning().noquote() << QStringLiteral("PipelineTriggerRunner: run failed for %1: %2")
                                        .arg(path, QString::fromUtf8(error.what()));
            ++counts.failed;
        }
    }
    // A stop during the last file counts too: that file's run was cancelled.
    const bool stopped = stop.stop_requested();
    const QString summary = batchSummary(counts, total);
    const std::optional<QString> error =
        counts.failed > 0 ? std::optional<QString>(QStringLiteral("%1 of %2 failed").arg(counts.failed).arg(total))
                          : std::nullopt;
    // Ended before the outcome is written, which may throw: the job never
    // stays running in the panel.
    parts_.center->finishProcessingJob(jobId, error, stopped, summary);
    // Uses the start time again, so an interval schedule counts from when it fired, not from when
    // its files were finished.
    record(trigger, now, summary);
}

// Logs errors instead of passing them on, so a failed trigger check does not fail the scan that
// called it.
void PipelineTriggerRunner::afterLibraryScan(int added, std::stop_token stop) {
    if (added <= 0) return;
    try {
        requestTriggerCheck(true, stop);
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("pipeline triggers: after-scan check failed: ") +
                                    QString::fromUtf8(error.what());
    }
}

// Goes straight to the store without the pass flags, as it runs no pipeline and may be called
// during a pass.
void PipelineTriggerRunner::fireDriveTrigger(const PipelineTrigger& trigger) {
    const QString skipped = QStringLiteral("Skipped: drive triggers are not available in this build.");
    if (auto recorded = parts_.store->recordTriggerResult(trigger.id, parts_.clock->now(), skipped); !recorded) {
        qWarning().noquote() << QStringLiteral("PipelineTriggerRunner: drive trigger %1 failed: %2")
                                    .arg(trigger.id)
                                    .arg(recorded.error());
        recordAfterFailure(trigger, QStringLiteral("Stopped by an unexpected error. Nothing more was run; it tries "
                                                   "again the next time the drive is attached."));
    }
}

}  // namespace vlx
