/*
 * Carries out the user's choice for an original that was set aside during a replacement, and
 * reports where it ended up. The delete route leaves the file aside when it fails; the trash route
 * first falls back to the originals folder, and leaves it aside only when that fails too. An empty
 * result means the file was already gone. The caller updates the replacement's entry from this
 * outcome, so it has to match what happened on disk.
 */
#include "app/media/transcode/originals/set_aside_disposal.h"

#include "app/db/library_database.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/media/transcode/originals/transcode_records.h"
#include "app/trash/originals/preserved_originals_service.h"
#include "app/trash/permanent_delete.h"
#include "app/trash/trash_records.h"
#include "app/trash/trash_service.h"

#include <QDebug>
#include <QFileInfo>

namespace vlx {
namespace {

void logDisposal(const QString& text) {
    qWarning().noquote() << QStringLiteral("TranscodeQueueService: ") + text;
}

// The entry names the original's own path, not the set-aside name that was really removed, and
// gives it as both paths because a deleted file has no new place.
OriginalOutcome recordDeleted(LibraryDatabase& database, const TranscodeJob& job, const QString& original) {
    writeTranscodeRecord(database, kTranscodeDeleteOriginal, jobSourceLabel(job), original, original);
    return OriginalOutcome{KeptIn::deleted, std::nullopt};
}

std::optional<OriginalOutcome> deleteSetAside(LibraryDatabase& database, const TranscodeJob& job,
                                              const SetAsideOriginal& file) {
    const FileChangeOrigin origin{jobSourceLabel(job), std::nullopt, std::nullopt};
    // The replacement is recorded: a kill before the delete leaves it to the next start.
    DeleteStepFacts facts;
    facts.finishAfterKill = true;
    const PermanentDeleteResult deleted = deleteForGood(database, file.aside, facts, origin);
    switch (deleted.removal.outcome) {
        case RemovalOutcome::Removed:
            return recordDeleted(database, job, file.original);
        case RemovalOutcome::Absent:
            // Nothing was removed here, so no delete entry is written and no place is claimed for
            // the original.
            return std::nullopt;
        case RemovalOutcome::NotAFile:
        case RemovalOutcome::Failed:
            break;
    }
    // Still there: its entry goes on saying so, and undo can put it back.
    logDisposal(QStringLiteral("could not delete %1 (%2)").arg(file.aside, deleted.removal.message));
    return OriginalOutcome{KeptIn::aside, file.aside};
}

// The trash would not take it: it is kept in `_originals` beside it.
OriginalOutcome keepInOriginalsFolder(LibraryDatabase& database, const SettingsStore& settings,
                                      const TranscodeJob& job, const SetAsideOriginal& file) {
    const QString label = jobSourceLabel(job);
    JournalledFileOp keep(database, FileChangeOrigin{label, std::nullopt, std::nullopt});
    // The file is moved from its set-aside name but filed under the original's:
    // "film.mkv.vlx_replaced" goes in as "film.mkv".
    auto archived = moveIntoOriginalsFolder(keep, file.aside, QFileInfo(file.original).fileName());
    if (!archived) {
        logDisposal(QStringLiteral("could not keep %1 either (%2)").arg(file.aside, archived.error()));
        return OriginalOutcome{KeptIn::aside, file.aside};
    }
    const QDateTime now = QDateTime::currentDateTime();
    FileChangeRecord record{now, std::nullopt, {}, false};
    record.also = [&](DbSession& session, std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
        // The archive entry below stands in for the plain entries of the move. It is saved before
        // the original is registered, because the register row takes its id, and an error from
        // either is passed back to `record`.
        entries.clear();
        TrackRecordEntry archive =
            transcodeRecordEntry(kTranscodeArchiveOriginal, label, file.original, *archived, std::nullopt, now);
        if (auto saved = saveTrackRecordEntry(session, archive); !saved) return tl::make_unexpected(saved.error());
        return registerTranscodeOriginalIn(session, settings, job, file.original, *archived, archive.id);
    };
    // The move has already happened by now, so a failed record is only logged and the outcome
    // still gives the archived path.
    if (auto written = keep.record(record); !written)
        logDisposal(QStringLiteral("track-record insert failed: %1").arg(written.error().message));
    return OriginalOutcome{KeptIn::archive, *archived};
}

std::optional<OriginalOutcome> trashSetAside(LibraryDatabase& database, const SettingsStore& settings,
                                             const TranscodeJob& job, const SetAsideOriginal& file) {
    TrashMoveOptions options;
    // The file on disk carries the set-aside name, so the trash is told separately which path it
    // stands for.
    options.originalPath = file.original;
    options.source = jobSourceLabel(job);
    options.finishAfterKill = true;
    const auto trashed = trashOrDelete(database, settings, file.aside, options);
    if (!trashed) {
        logDisposal(QStringLiteral("the trash could not take %1 (%2); keeping it in _originals instead")
                        .arg(file.original, trashed.error().reason));
        return keepInOriginalsFolder(database, settings, job, file);
    }
    // Success has three forms: empty when the file was no longer there, permanent when it was
    // deleted instead of trashed, and otherwise the path it has in the trash. The permanent case
    // gets the same entry as the delete route.
    if (!*trashed) return std::nullopt;
    if ((*trashed)->mode == FileDeleteMode::permanent) return recordDeleted(database, job, file.original);
    return OriginalOutcome{KeptIn::trash, (*trashed)->path};
}

}  // namespace

std::optional<OriginalOutcome> disposeOfSetAside(LibraryDatabase& database, const SettingsStore& settings,
                                                 const TranscodeJob& job, const SetAsideOriginal& file) {
    // Every kind other than `trash` ends in a permanent delete, so a job that archives its
    // original must not come here; `replaceOriginalWithConverted` sends only the delete and trash
    // choices this way.
    if (job.originalHandling.kind == OriginalHandling::trash) return trashSetAside(database, settings, job, file);
    return deleteSetAside(database, job, file);
}

}  // namespace vlx
