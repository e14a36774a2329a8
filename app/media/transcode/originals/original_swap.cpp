#include "app/media/transcode/originals/original_swap.h"

#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/file_changes/journalled/carried_entry.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/file_changes/journalled/left_file_stamp.h"
#include "app/media/replacement/set_aside_swap.h"
#include "app/media/transcode/originals/archive_place.h"
#include "app/media/transcode/originals/set_aside_disposal.h"
#include "app/media/transcode/originals/transcode_records.h"
#include "app/platform/crash_points.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/trash/aside_disposal.h"
#include "app/trash/originals/originals_restore_step.h"
#include "app/trash/originals/preserved_originals_service.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace vlx {
namespace {

void logSwap(const QString& text) {
    qWarning().noquote() << QStringLiteral("TranscodeQueueService: ") + text;
}

// One replacement under way.
struct OriginalSwap {
    LibraryDatabase& database;
    const SettingsStore& settings;
    const TranscodeJob& job;
    const ReplacementFiles& files;
    JournalledFileOp change;

    OriginalSwap(LibraryDatabase& db, const SettingsStore& store, const TranscodeJob& j, const ReplacementFiles& f)
        : database(db), settings(store), job(j), files(f),
          change(db, FileChangeOrigin{jobSourceLabel(j), std::nullopt, std::nullopt}) {}

    // The converted file takes the target's name, never replacing anything.
    // The step carries the conversion's entry, with the original where
    // `kept` says: the start after a kill before the record writes that
    // entry, so that its undo puts the original back.
    std::optional<QString> placeConverted(const OriginalOutcome& kept) {
        const TrackRecordEntry entry =
            transcodeRecordEntry(kTranscodeReplace, jobSourceLabel(job), files.original, files.target,
                                 transcodeReplaceDetails(job, kept), QDateTime::currentDateTime());
        const RenameResult placed =
            change.rename(kFileOpRename, files.converted, files.target, stepDetailsCarrying(entry));
        if (placed.outcome == RenameOutcome::Done) return std::nullopt;
        const QString why = renameFailureText(placed, files.target);
        logSwap(QStringLiteral("the converted copy could not take %1 (%2)")
                    .arg(QFileInfo(files.target).fileName(), why));
        return why;
    }
};

// What one transaction records for the steps taken.
struct SwapRecord {
    std::optional<QString> archived;  // the original's archived path, with its entry and register row
    std::optional<OriginalOutcome> replaced;  // the outcome of a finished swap, for its "transcode-replace" entry
};

struct RecordedSwap {
    bool committed = false;
    std::optional<TrackRecordEntry> replaceEntry;
    ConvertedRow row;
};

// The conversion's own entries instead of the plain rename entries, the
// library row following the converted file and an archived original
// registered, in the transaction that records the taken steps.
DbResult<void> recordSwapIn(DbSession& session, OriginalSwap& swap, const SwapRecord& what, RecordedSwap& recorded) {
    recorded = {};
    const QString label = jobSourceLabel(swap.job);
    const QString& original = swap.files.original;
    const QDateTime now = QDateTime::currentDateTime();
    if (what.archived) {
        TrackRecordEntry archive =
            transcodeRecordEntry(kTranscodeArchiveOriginal, label, original, *what.archived, std::nullopt, now);
        if (auto saved = saveTrackRecordEntry(session, archive); !saved) return tl::make_unexpected(saved.error());
        if (auto registered =
                registerTranscodeOriginalIn(session, swap.settings, swap.job, original, *what.archived, archive.id);
            !registered)
            return registered;
    }
    if (!what.replaced) return {};
    if (auto completed = markJobCompletedIn(session, swap.job); !completed) return completed;
    auto row = moveRowsToConvertedFileIn(session, swap.job.inputPath, swap.files.target, swap.job.outputSizeBytes);
    if (!row) return tl::make_unexpected(row.error());
    recorded.row = std::move(*row);
    QString details = transcodeReplaceDetails(swap.job, what.replaced);
    // Set aside, the original still waits for the trash or the delete the
    // user chose: the entry holds that choice until it is carried out.
    if (what.replaced->keptIn == KeptIn::aside && what.replaced->kept) {
        const AsideDisposal disposal = swap.job.originalHandling.kind == OriginalHandling::trash
                                           ? AsideDisposal::trash
                                           : AsideDisposal::deleteForGood;
        details = detailsAwaitingDisposal(details, *what.replaced->kept, original, disposal);
    }
    TrackRecordEntry replace = transcodeRecordEntry(kTranscodeReplace, label, original, swap.files.target, details, now);
    stampLeftFile(replace);
    if (auto saved = saveTrackRecordEntry(session, replace); !saved) return tl::make_unexpected(saved.error());
    recorded.replaceEntry = replace;
    return {};
}

// Closes the taken steps with `recordSwapIn` in one transaction. A failure
// leaves the steps open for the next start and is logged.
RecordedSwap recordSwap(OriginalSwap& swap, const SwapRecord& what) {
    RecordedSwap recorded;
    FileChangeRecord record{QDateTime::currentDateTime(), std::nullopt, {}, false};
    record.also = [&](DbSession& session, std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
        entries.clear();
        return recordSwapIn(session, swap, what, recorded);
    };
    if (auto written = swap.change.record(record); !written) {
        logSwap(QStringLiteral("track-record insert failed: %1").arg(written.error().message));
        return {};
    }
    crashPoint("transcode-after-record");
    recorded.committed = true;
    return recorded;
}

// The replacement's entry once the set-aside original went elsewhere: it is
// written again after the entry that moved the original (the trash's, the
// delete's or the archive's), so that entry is found as the one holding the
// original of this replacement, which is always older than it.
DbResult<void> rewriteReplaceEntry(LibraryDatabase& database, TrackRecordEntry& entry, const QString& details) {
    return database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<void> {
            const std::vector<TableChange> changes{TableChange{QStringLiteral("track_record_entries")}};
            if (auto dropped = session.execute("DELETE FROM track_record_entries WHERE id = ?", {entry.id}, changes);
                !dropped)
                return dropped;
            entry.id = 0;
            entry.details = details;
            stampLeftFile(entry);
            if (auto saved = saveTrackRecordEntry(session, entry); !saved) return tl::make_unexpected(saved.error());
            return {};
        });
    });
}

ReplacementResult replacementResultOf(const RecordedSwap& recorded, std::optional<OriginalOutcome> outcome) {
    return ReplacementResult{std::move(outcome),
                             recorded.replaceEntry ? std::optional(recorded.replaceEntry->id) : std::nullopt,
                             recorded.row};
}

// Delete and trash: aside, swap, then the set-aside original goes.
Result<ReplacementResult, TranscodeUserError> replaceWithSetAside(OriginalSwap& swap) {
    RecordedSwap recorded;
    std::optional<OriginalOutcome> outcome;
    SetAsideSwapSteps steps;
    steps.crashPrefix = "transcode";
    steps.replacement = swap.files.converted;
    steps.placeNew = [&](JournalledFileOp&, const QString& aside) -> Result<QString> {
        if (const std::optional<QString> why = swap.placeConverted(OriginalOutcome{KeptIn::aside, aside}))
            return tl::make_unexpected(*why);
        return swap.files.target;
    };
    steps.recordIn = [&](DbSession& session, const SwappedFiles& swapped) {
        return recordSwapIn(session, swap, SwapRecord{std::nullopt, OriginalOutcome{KeptIn::aside, swapped.aside}},
                            recorded);
    };
    steps.disposeOf = [&](const SwappedFiles& swapped) {
        outcome = disposeOfSetAside(swap.database, swap.settings, swap.job,
                                    SetAsideOriginal{swapped.original, swapped.aside});
        if (!recorded.replaceEntry) return;
        if (outcome == OriginalOutcome{KeptIn::aside, swapped.aside}) {
            // The disposal failed and the original stays aside, as its entry says.
            markDisposalDone(swap.database, recorded.replaceEntry->id);
            return;
        }
        if (auto rewritten = rewriteReplaceEntry(swap.database, *recorded.replaceEntry,
                                                 transcodeReplaceDetails(swap.job, outcome));
            !rewritten)
            logSwap(QStringLiteral("track-record insert failed: %1").arg(rewritten.error().message));
    };
    auto swapped = swapInPlaceOfSetAside(swap.change, swap.files.original, steps);
    if (!swapped) {
        const SwapError& error = swapped.error();
        switch (error.failure) {
            case SwapFailure::originalGone:
            case SwapFailure::notSetAside:
                return tl::make_unexpected(TranscodeUserError{
                    QStringLiteral("Kept your original: it could not be set aside (%1).").arg(error.reason)});
            case SwapFailure::notPutBack:
                return tl::make_unexpected(TranscodeUserError{
                    QStringLiteral("The converted copy could not be put in place of the original, and the original "
                                   "could not be renamed back: it is at \"%1\" (%2).")
                        .arg(error.aside, error.reason)});
            case SwapFailure::notPlaced:
                break;
        }
        return tl::make_unexpected(TranscodeUserError{convertedCopyNotPlacedSentence()});
    }
    // Unrecorded, the set-aside step stays open and the next start gives the
    // original its name back (or sends it to the trash when the name is the
    // converted file's): it must still be there then.
    if (!swapped->recorded) {
        logSwap(QStringLiteral("track-record insert failed: %1").arg(swapped->recordError));
        return replacementResultOf(RecordedSwap{}, OriginalOutcome{KeptIn::aside, swapped->files.aside});
    }
    return replacementResultOf(recorded, outcome);
}

// Moves the original to its archive place as a step of the swap; the path it
// now has.
Result<QString, TranscodeUserError> archiveOriginal(OriginalSwap& swap, const ArchivePlace& place) {
    const QString& original = swap.files.original;
    const QString name = QFileInfo(original).fileName();
    // Named in the step, the converted file lets the start after a kill tell
    // whether it took the original's place: while it has not, the original
    // is moved back.
    const QString details = archivedForReplacementStepDetails(swap.files.converted);
    if (place.kind == ArchiveKind::originalsFolder) {
        auto moved = moveIntoOriginalsFolder(swap.change, original, name, details);
        if (!moved) return tl::make_unexpected(TranscodeUserError{moved.error()});
        return *moved;
    }
    const QString archived = findFreeFileName(QDir(place.folder).filePath(name));
    MoveStepFacts facts;
    facts.videoDetails = details;
    auto moved = swap.change.move(original, archived, facts, false);
    if (moved) return archived;
    if (place.kind == ArchiveKind::remoteSource) return tl::make_unexpected(TranscodeUserError{moved.error().message});
    logSwap(QStringLiteral("could not archive %1 to %2 (%3)").arg(swap.job.inputPath, archived, moved.error().message));
    return tl::make_unexpected(TranscodeUserError{originalNotArchivedSentence(QFileInfo(archived).path())});
}

// The converted file could not take the target after the original was
// archived: the original goes back. The sentence for the user.
QString rollBackArchivedOriginal(OriginalSwap& swap, const QString& archived) {
    const QString& original = swap.files.original;
    if (!fileIdentity(archived)) {
        recordSwap(swap, SwapRecord{});
        return fileIdentity(original) ? convertedCopyNotPlacedSentence() : originalWhereTrackRecordSaysSentence();
    }
    MoveStepFacts facts;
    facts.videoDetails = putBackStepDetails();
    auto back = swap.change.move(archived, original, facts, false);
    if (!back) {
        logSwap(QStringLiteral("could not move %1 back (%2)").arg(archived, back.error().message));
        // The original stays archived, with its entry and register row.
        recordSwap(swap, SwapRecord{archived, std::nullopt});
        return originalNotMovedBackSentence(archived);
    }
    recordSwap(swap, SwapRecord{});
    return convertedCopyNotPlacedSentence();
}

Result<ReplacementResult, TranscodeUserError> replaceWithArchive(OriginalSwap& swap) {
    const ArchivePlace place = archivePlaceFor(swap.database, swap.job.originalHandling, swap.files.original);
    auto archived = archiveOriginal(swap, place);
    if (!archived) return tl::make_unexpected(archived.error());
    crashPoint("transcode-after-original-moved");
    if (swap.placeConverted(OriginalOutcome{KeptIn::archive, *archived}))
        return tl::make_unexpected(TranscodeUserError{rollBackArchivedOriginal(swap, *archived)});
    crashPoint("transcode-after-swap");
    const OriginalOutcome outcome{KeptIn::archive, *archived};
    return replacementResultOf(recordSwap(swap, SwapRecord{*archived, outcome}), outcome);
}

}  // namespace

QString convertedCopyNotPlacedSentence() {
    return QStringLiteral("The converted copy could not be put in place of the original, so the original was left "
                          "where it was. Nothing was replaced. The converted copy is kept so you can look at it.");
}

QString originalNotMovedBackSentence(const QString& archived) {
    return QStringLiteral("The converted copy could not be put in place of the original, and the original could not "
                          "be moved back from \"%1\". It is safe there, and Track Record can put it back. The "
                          "converted copy is kept.")
        .arg(archived);
}

QString originalWhereTrackRecordSaysSentence() {
    return QStringLiteral("The converted copy could not be put in place of the original. Track Record shows where "
                          "the original went, and can put it back. The converted copy is kept.");
}

QString originalNotArchivedSentence(const QString& folder) {
    return QStringLiteral("Your original could not be moved to \"%1\", so the converted copy was not put in its "
                          "place. Check that the folder is reachable and has room. The original is unchanged, and "
                          "the converted copy is kept.")
        .arg(folder);
}

Result<ReplacementResult, TranscodeUserError> replaceOriginalWithConverted(LibraryDatabase& database,
                                                                           const SettingsStore& settings,
                                                                           const TranscodeJob& job,
                                                                           const ReplacementFiles& files) {
    OriginalSwap swap(database, settings, job, files);
    const OriginalHandling handling = job.originalHandling.kind;
    if (handling == OriginalHandling::deleteOriginal || handling == OriginalHandling::trash)
        return replaceWithSetAside(swap);
    return replaceWithArchive(swap);
}

}  // namespace vlx
