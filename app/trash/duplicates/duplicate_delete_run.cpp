/*
 * Runs a list of duplicate deletes one copy at a time and reports what became of each.
 * executeDeleteRun drives the loop and the processing job; deleteOneCopy makes the checks and
 * saves subtitles, and removeCopy then deletes the file and its row. Both write into one
 * DuplicateDeleteTally, whose stoppedGroups and touchedGroups carry decisions from one copy to
 * later copies of the same group, so the jobs run in sequence. tallyToResult turns the tally into
 * the result, from which the title and the job summary are worded. A copy that fails a check is
 * kept and the run goes on.
 */
#include "app/trash/duplicates/duplicate_delete_run.h"

#include "app/catalog/scan/scan_storage.h"
#include "app/core/error_handlers.h"
#include "app/core/processing_center.h"
#include "app/core/reason_summary.h"
#include "app/core/small_helpers.h"
#include "app/db/audit_log.h"
#include "app/db/library_database.h"
#include "app/trash/cleanup/library_file_deletes.h"
#include "app/trash/duplicates/duplicate_detection.h"
#include "app/trash/duplicates/duplicate_group.h"
#include "app/trash/duplicates/duplicate_result_texts.h"
#include "app/trash/duplicates/duplicate_subtitle_picks.h"
#include "app/trash/duplicates/same_file_checks.h"
#include "app/trash/library_delete/library_entry_deletes.h"
#include "app/trash/trash_service.h"

#include <nlohmann/json.hpp>

#include <QDebug>
#include <QFileInfo>

#include <exception>

namespace vlx {

namespace {

QString unexpectedErrorText(const std::exception_ptr& error) {
    return exceptionText(error, QStringLiteral("an unexpected error"));
}

QString folderAwayText() {
    return QStringLiteral("its folder can't be reached, so its library entry was kept");
}

bool isMovie(const DuplicateGroupMember& copy) {
    return copy.kind == u"movie";
}

// The copy as a library delete of its file and row; the trash entry keeps
// the trash's own source, the audit entry names the Duplicates screen. What
// belongs to the video and the kept copy lacks (a subtitle beside the copy
// that goes) follows the kept copy.
LibraryFileDelete deleteOf(const DuplicateDeleteJob& job) {
    const DuplicateGroupMember& copy = job.copy;
    // Holds its own values rather than references into the job, because the lambda below captures
    // it and is called later with a session.
    const LibraryFileToDelete row{copy.id, !isMovie(copy), copy.path, copy.fileName};
    nlohmann::ordered_json details;
    details["type"] = isMovie(copy) ? "movie" : "episode";
    if (isMovie(copy)) {
        // A missing title is written as a JSON null, so the key is present in the details either
        // way; the show name of an episode is handled the same way.
        details["title"] = copy.title ? nlohmann::ordered_json(copy.title->toStdString()) : nlohmann::ordered_json();
    } else {
        details["showName"] = copy.show ? nlohmann::ordered_json(copy.show->toStdString()) : nlohmann::ordered_json();
    }
    RemovalTarget target{isMovie(copy) ? LibraryItemKind::movie : LibraryItemKind::episode,
                         copy.id,
                         copy.path,
                         copy.fileName,
                         [row](DbSession& session) { return deleteLibraryFileRow(session, row); },
                         QString::fromStdString(details.dump())};
    // One batch for the copy and what follows it, so the Track Record shows
    // them as one change.
    return {std::move(target),
            newOperationId(),
            copy.id,
            TrashMoveOptions{}.source,
            QStringLiteral("Duplicates"),
            job.referenceCopy ? job.referenceCopy->path : QString()};
}

// Copies were grouped as identical by a hash of a few samples of each file,
// which two different recordings of one size can share.
bool groupedAsIdentical(const DuplicateGroup& group) {
    return group.type == DuplicateGroupType::contentDuplicate || group.type == DuplicateGroupType::both;
}

// "Drive not connected" as "drive not connected"; "NAS offline" stays.
QString asMidSentence(QString label) {
    // The second letter tells a word from an abbreviation. The length check comes first so that
    // at(1) stays in range; a label of one letter or none comes back unchanged.
    if (label.size() > 1 && label.at(1).isLower()) label[0] = label.at(0).toLower();
    return label;
}

bool isRegularFile(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

// Removes the copy: the file, then its library row, then its audit entry.
void removeCopy(const DuplicateDeleteJob& job, const DuplicateDeleteServices& services, DuplicateDeleteTally& tally) {
    const DuplicateGroupMember& copy = job.copy;
    const LibraryDeleteServices deletes{services.database, services.settings, &services.audit, {}};
    // Filled in by the delete as it goes and declared outside the try block, so that after an
    // exception it still tells how far the delete came.
    LibraryFileDeleteSteps steps;
    std::optional<QString> unfinished;
    try {
        deleteLibraryFileWithRow(deletes, deleteOf(job), steps);
    } catch (...) {
        const QString error = unexpectedErrorText(std::current_exception());
        qWarning().noquote() << QStringLiteral("DuplicatesController: %1: %2").arg(copy.path, error);
        // An exception alone does not decide the outcome. With the file still in place the copy
        // counts as kept and nothing else is tallied; once the file has left, the code goes on
        // below to count the removal and adds the error as a note.
        if (!steps.fileLeft) {
            tally.keptCopies.push_back({copy.fileName, QStringLiteral("it was kept (%1)").arg(error)});
            return;
        }
        unfinished = error;
    }
    // The kept cases must return before the counting below, which treats an empty `removed` as a
    // file that was already gone from disk.
    if (steps.kept == LibraryFileKept::rowUnreadable) {
        tally.keptCopies.push_back(
            {copy.fileName, QStringLiteral("it could not be deleted (%1)").arg(steps.keptBecause)});
        return;
    }
    if (steps.kept == LibraryFileKept::driveAway) {
        tally.keptCopies.push_back({copy.fileName, folderAwayText()});
        return;
    }
    if (steps.kept) {
        tally.keptCopies.push_back({copy.fileName, steps.keptBecause});
        return;
    }

    const std::optional<TrashedFile>& removed = steps.removed;
    const QString outcome = copyOutcomeText(removed ? std::optional(removed->path) : std::nullopt, copy);
    const auto notFullyRecorded = [&](const QString& what) {
        tally.notFullyRecorded.push_back({copy.fileName, outcome + QStringLiteral(", but ") + what});
    };
    // From here on the group counts as touched, even when the file was already gone. deleteOneCopy
    // uses this to choose between "Stopped deleting copies of" and "Kept every copy of".
    tally.touchedGroups.insert(job.group.key);
    if (!removed) {
        ++tally.alreadyGone;
    } else {
        if (removed->mode == FileDeleteMode::permanent) {
            ++tally.deletedPermanently;
        } else {
            ++tally.trashed;
            if (!removed->recorded)
                notFullyRecorded(QStringLiteral("the Track Record could not record it, so it cannot be undone there"));
        }
        // Size is added only when this run removed a file, so a copy that was already gone frees
        // nothing; a copy without a stored size adds 0.
        tally.bytesFreed += copy.size.value_or(0);
    }
    // These failures do not undo the removal: the copy stays counted above and gets one note for
    // each step that failed, so a single copy can have several notes.
    if (steps.rowFailure)
        notFullyRecorded(QStringLiteral("its library entry could not be removed (%1)").arg(*steps.rowFailure));
    if (steps.auditFailure)
        notFullyRecorded(QStringLiteral("the audit log could not record it (%1)").arg(*steps.auditFailure));
    if (steps.followFailure) {
        notFullyRecorded(QStringLiteral("its sidecars now beside the kept copy could not be recorded (%1); the next "
                                        "start records them")
                             .arg(*steps.followFailure));
    }
    if (unfinished) notFullyRecorded(QStringLiteral("VLX could not finish recording it (%1)").arg(*unfinished));
}

}  // namespace

QString deleteRunId(int runNumber) {
    return QStringLiteral("duplicate_delete-%1").arg(runNumber);
}

QString deleteRunTitle(int jobCount) {
    return jobCount == 1 ? QStringLiteral("Deleting a duplicate")
                         : QStringLiteral("Deleting %1 duplicates").arg(jobCount);
}

QString resultTitle(const DuplicateDeleteResult& result) {
    // A run that was refused is answered first, because its counts say nothing about the copies.
    if (result.wrongCredential) return QStringLiteral("That PIN or password is not right");
    if (result.credentialCheckFailed) return QStringLiteral("VLX could not check your PIN or password");
    if (result.alreadyRunning) return QStringLiteral("Those copies are already being deleted");
    const int removed = result.removed();
    const auto duplicates = [](int count) { return countWithNoun(count, QStringLiteral("duplicate")); };
    if (removed == 0) return QStringLiteral("Nothing was deleted");
    // The title names the trash or a permanent delete only when that accounts for all removals. A
    // mix reads "Removed 3 duplicates", and the last line is for a run that found no file to
    // remove, just library entries.
    if (result.trashed == removed) return QStringLiteral("Moved %1 to the trash").arg(duplicates(removed));
    if (result.deletedPermanently == removed) return QStringLiteral("Deleted %1 permanently").arg(duplicates(removed));
    if (result.trashed + result.deletedPermanently > 0) return QStringLiteral("Removed %1").arg(duplicates(removed));
    return QStringLiteral("Removed %1")
        .arg(countWithNoun(result.alreadyGone, QStringLiteral("library entry"), QStringLiteral("library entries")));
}

QString deleteStepText(const QString& fileName, bool trashOn) {
    return trashOn ? QStringLiteral("Moving %1 to the trash").arg(fileName)
                   : QStringLiteral("Deleting %1 permanently").arg(fileName);
}

QString subtitleCopyStepText(int trackCount, const QString& fileName) {
    return QStringLiteral("Copying %1 out of %2")
        .arg(countWithNoun(trackCount, QStringLiteral("subtitle track")), fileName);
}

std::optional<QString> keepReason(const DuplicateDeleteJob& job, const ScanStorageHealth& storage,
                                  std::stop_token stop) {
    // The checks run from cheap to costly, and the first one that fails gives the reason. Storage
    // already known to be away is ruled out before the disk is asked about the reference, and the
    // contents are compared last.
    if (!job.referenceCopy) return QStringLiteral("there is no other copy to keep");
    const QString& reference = job.referenceCopy->path;
    const QString& copy = job.copy.path;
    // Two different paths can name one file, and deleting the copy would then take the kept one
    // with it.
    if (pathsNameSameFile(reference, copy)) return QStringLiteral("the copy it would keep is this same file");
    if (const auto problem = storage.knownProblem(reference)) {
        return QStringLiteral("the copy it would keep is in %1, which can't be reached (%2)")
            .arg(problem->folder, asMidSentence(problem->label));
    }
    if (!isRegularFile(reference)) return QStringLiteral("the copy it would keep is no longer there");
    // A copy that is no longer on disk cannot be compared and passes here, so that its library
    // entry can still be removed. Groups formed in other ways are not compared, as their copies
    // are not expected to have the same content.
    if (groupedAsIdentical(job.group) && isRegularFile(copy)) {
        const auto same = filesHaveSameContent(copy, reference, stop);
        // An error while comparing is kept apart from a difference found, but both keep the copy.
        if (!same) return QStringLiteral("the copies could not be compared (%1)").arg(same.error());
        if (!*same) return QStringLiteral("the copies differ inside");
    }
    return std::nullopt;
}

std::optional<QString> rescueSubtitlesFirst(const SubtitleRescue& rescue, const DuplicateDeleteJob& job) {
    QStringList failures;
    const auto failureOf = [](const MediaTrack& track, const QString& why) {
        return QStringLiteral("%1: %2").arg(subtitleLanguageName(track.language), why);
    };
    // Without a rescue function or a copy to save beside, each track is listed as a failure, so a
    // job with tracks to save is not deleted without them. A job with no tracks yields no failure.
    if (!rescue || !job.referenceCopy) {
        for (const MediaTrack& track : job.tracksToSave)
            failures << failureOf(track, QStringLiteral("subtitles cannot be saved here"));
    } else {
        for (const SubtitleRescueOutcome& outcome : rescue(job.copy.path, job.referenceCopy->path, job.tracksToSave)) {
            if (!outcome.savedPath) failures << failureOf(outcome.track, outcome.failure);
        }
    }
    // One failed track is enough to keep the copy; the text names each failure by language, joined
    // with semicolons.
    if (failures.isEmpty()) return std::nullopt;
    return failures.join(QStringLiteral("; "));
}

void deleteOneCopy(const DuplicateDeleteJob& job, const DuplicateDeleteServices& services, DuplicateDeleteTally& tally,
                   bool trashOn, const std::function<void(const QString&)>& reportStep, std::stop_token stop) {
    const QString& key = job.group.key;
    try {
        // The reason was given when the group was stopped, so later copies are only counted. If
        // the first of three jobs of a group fails keepReason, the group gets one message and
        // keptWhole grows by 3.
        if (tally.stoppedGroups.contains(key)) {
            ++tally.keptWhole;
            return;
        }
        // Read for each copy: a group marked as intentional during the run keeps its remaining copies.
        if (loadDuplicateAcks(services.settings).contains(key) && isResolutionVariant(job.group)) {
            ++tally.leftAsIntentional;
            return;
        }
        // A copy on storage known to be away is counted before anything
        // reads it, so no comparison waits on a drive that is gone.
        if (const auto problem = services.storage.knownProblem(job.copy.path)) {
            tally.unreachable.add(*problem);
            return;
        }
        // A reason here stops the whole group, not just this copy, because it puts in doubt the
        // copy that would stay or the match between the copies.
        if (const auto reason = keepReason(job, services.storage, stop)) {
            const QString title = services.groupTitle ? services.groupTitle(job.group) : key;
            tally.groupMessages << (tally.touchedGroups.contains(key)
                                        ? QStringLiteral("Stopped deleting copies of %1: %2.")
                                        : QStringLiteral("Kept every copy of %1: %2."))
                                       .arg(title, *reason);
            tally.stoppedGroups.insert(key);
            ++tally.keptWhole;
            return;
        }
        // Unlike a reason above, an unreachable folder of the copy itself keeps this copy alone;
        // other copies of the group are still tried.
        if (fileAwayWithItsDrive(job.copy.path, {})) {
            tally.keptCopies.push_back({job.copy.fileName, folderAwayText()});
            return;
        }
        // Subtitles are saved before the delete because they are read out of the copy that is
        // about to go. If a track cannot be saved, the copy stays.
        if (!job.tracksToSave.empty()) {
            const int count = int(job.tracksToSave.size());
            reportStep(subtitleCopyStepText(count, job.copy.fileName));
            if (const auto failure = rescueSubtitlesFirst(services.rescueSubtitles, job)) {
                tally.keptCopies.push_back(
                    {job.copy.fileName,
                     QStringLiteral("the subtitle could not be saved, so it was kept (%1)").arg(*failure)});
                return;
            }
            // Counted before the delete, so the saved tracks are reported even if the copy is then
            // kept.
            tally.subtitlesSaved += count;
            reportStep(deleteStepText(job.copy.fileName, trashOn));
        }
    } catch (...) {
        // An exception thrown up to this point comes before the delete has begun, so the copy can
        // be reported as kept and the run can go on to the next one.
        const QString error = unexpectedErrorText(std::current_exception());
        qWarning().noquote() << QStringLiteral("DuplicatesController: %1: %2").arg(job.copy.path, error);
        tally.keptCopies.push_back({job.copy.fileName, QStringLiteral("it was kept (%1)").arg(error)});
        return;
    }
    // Stands outside the try block because an error during the delete may come after the file has
    // left; removeCopy sorts that out itself.
    removeCopy(job, services, tally);
}

DuplicateDeleteResult tallyToResult(const DuplicateDeleteTally& tally, const std::optional<QString>& error) {
    DuplicateDeleteResult result;
    result.trashed = tally.trashed;
    result.deletedPermanently = tally.deletedPermanently;
    result.alreadyGone = tally.alreadyGone;
    result.leftAsIntentional = tally.leftAsIntentional;
    result.subtitlesSaved = tally.subtitlesSaved;
    result.bytesFreed = tally.bytesFreed;
    result.keptCopies = tally.keptCopies;
    result.groupMessages = tally.groupMessages;
    result.keptWhole = tally.keptWhole;
    result.unreachable = totalSkipped(tally.unreachable);
    result.unreachableText =
        describeUnreachableFolders(tally.unreachable, QStringLiteral("touched"), QStringLiteral("copy"));
    result.notFullyRecorded = tally.notFullyRecorded;
    result.error = error;
    return result;
}

QString copyOutcomeText(const std::optional<QString>& removedPath, const DuplicateGroupMember& copy) {
    if (!removedPath) return QStringLiteral("it was already gone from disk");
    // A permanent delete reports the copy's own path, while a move to the trash reports the new
    // one; the comparison tells them apart.
    if (*removedPath == copy.path) return QStringLiteral("it was deleted");
    return QStringLiteral("it went to the trash");
}

DuplicateDeleteResult executeDeleteRun(int runNumber, const std::vector<DuplicateDeleteJob>& jobs,
                                       const DuplicateDeleteServices& services, const DuplicateDeleteProgress& progress,
                                       std::stop_token stop) {
    const int total = int(jobs.size());
    const QString runId = deleteRunId(runNumber);
    DuplicateDeleteTally tally;
    std::optional<QString> stopText;
    try {
        if (progress.copyStarted) progress.copyStarted(0, total, {});
        services.processing.startProcessingJob(runId, deleteRunTitle(total));
        // Read once and used for the wording of the steps. The counts in the result follow the
        // mode that each removal reports.
        const bool trashOn = isTrashEnabled(services.settings);
        services.storage.checkStorageIfStale();
        for (int i = 0; i < total; ++i) {
            // Checked between copies, so a stop request does not break off a delete halfway at
            // this point. The token is also handed down to the comparison of file contents, which
            // can take long.
            if (stop.stop_requested()) {
                stopText = QStringLiteral("VLX is closing");
                break;
            }
            const DuplicateDeleteJob& job = jobs[std::size_t(i)];
            const auto reportStep = [&](const QString& step) {
                // The text counts from 1 while the progress value is the number of copies already
                // dealt with: the first of three shows "1 of 3" with progress 0.
                services.processing.updateProcessingJob(
                    runId, QStringLiteral("%1 of %2: %3").arg(i + 1).arg(total).arg(step), i, total);
                if (progress.stepReported) progress.stepReported(job.group.key, step);
            };
            reportStep(deleteStepText(job.copy.fileName, trashOn));
            if (progress.copyStarted) progress.copyStarted(i, total, job.copy.fileName);
            deleteOneCopy(job, services, tally, trashOn, reportStep, stop);
            // Called for kept copies as well, since deleteOneCopy returns normally for them.
            if (progress.copyFinished) progress.copyFinished(job);
        }
    } catch (...) {
        // An error that reaches this point ends the loop, but the tally so far is still turned
        // into a result and the job is still finished below.
        stopText = unexpectedErrorText(std::current_exception());
        qWarning().noquote() << QStringLiteral("DuplicatesController: delete run stopped: %1").arg(*stopText);
    }

    const DuplicateDeleteResult result = tallyToResult(tally, stopText);
    QString summary = resultTitle(result);
    if (result.keptTotal() > 0) summary += QStringLiteral(" · %1 kept").arg(result.keptTotal());
    std::optional<QString> error;
    if (stopText) {
        error = QStringLiteral("The delete stopped before the end: %1").arg(*stopText);
    } else if (result.removed() == 0 && result.keptTotal() > 0) {
        // A run that kept copies and removed none ends as an error that sums up the reasons. If at
        // least one copy was removed, the job finishes without an error and the kept ones show in
        // the summary, as in "Moved 2 duplicates to the trash · 1 kept".
        QStringList reasons;
        for (const DuplicateCopyNote& note : result.keptCopies) reasons << note.reason;
        reasons << result.groupMessages;
        if (result.unreachableText) reasons << *result.unreachableText;
        error = summarizeReasons(reasons);
    }
    services.processing.finishProcessingJob(runId, error, false, summary);
    return result;
}

}  // namespace vlx
